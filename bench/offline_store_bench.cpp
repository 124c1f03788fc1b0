// Cost of the offline store commands, each measured twice: as the page calls
// it (decode, check, the store connection's look at the file and its schema
// version, statements) and as the bare statements on a connection of the
// bench's own. The ratio printed at the end is what the command adds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "bridge/command_table.h"
#include "offline/canonical_json.h"
#include "offline/offline_cache.h"
#include "offline/offline_commands.h"
#include "offline/offline_queue.h"
#include "offline/offline_store.h"

namespace {

using veskar::Json;
namespace fs = std::filesystem;
namespace off = veskar::offline;

// Divides evenly among the four registers fillQueue uses: 2,500 rows each.
constexpr int kQueuedRows = 10000;

// Only picks a path and clears whatever stands there; the folder itself is not created here. The
// random suffix keeps two runs apart.
fs::path freshDir() {
  std::random_device random;
  fs::path dir = fs::temp_directory_path() / ("veskar-offline-bench-" + std::to_string(random()));
  fs::remove_all(dir);
  return dir;
}

// A cash sale of a few lines, about the size the counter queues.
Json salePayload(int n) {
  // Four lines of one unit at 25.50 come to the 102.00 paid in cash, so a change to the line count
  // or price must be carried over to the payment.
  Json lines = Json::array();
  for (int i = 0; i < 4; ++i)
    lines.push_back({{"variantId", "3f2b8c1e-9d4a-4c6b-8e2f-00000000000" + std::to_string(i)},
                     {"quantity", "1.0000"},
                     {"unitPrice", "25.5000"}});
  return {{"operationId", "op-" + std::to_string(n)},
          {"registerId", "register-1"},
          {"lines", lines},
          {"payments", {{{"method", "cash"}, {"amount", "102.0000"}}}},
          {"quoteFingerprint", std::string(64, 'a')}};
}

Json scopeJson(int reg = 1) {
  return {{"organizationId", "org-1"}, {"branchId", "branch-1"}, {"registerId", "register-" + std::to_string(reg)}};
}
off::OfflineScope scopeOf(int reg = 1) { return {"org-1", "branch-1", "register-" + std::to_string(reg)}; }

// The number goes into both the id and the time: n = 42 gives op-42 at 10:00:00.000042Z. Padding
// to six digits keeps the text order of the times equal to the numeric order up to 999999.
off::QueueOperation operation(int n, int reg = 1) {
  char at[40];
  std::snprintf(at, sizeof at, "2026-01-01T10:00:00.%06dZ", n);
  return {"op-" + std::to_string(n), scopeOf(reg), "complete_sale", salePayload(n), at, {}};
}

// The scope is fixed to register 1, so pass only operations built with the default register. The
// empty dependsOn mirrors the empty list that operation() sets.
Json enqueueArgs(const off::QueueOperation& op) {
  return {{"input",
           {{"id", op.id},
            {"scope", scopeJson(1)},
            {"kind", op.kind},
            {"payload", op.payload},
            {"createdAt", op.createdAt},
            {"dependsOn", Json::array()}}}};
}

Json cachePayload() {
  Json items = Json::array();
  for (int i = 0; i < 20; ++i)
    items.push_back({{"id", i}, {"name", "Producto " + std::to_string(i)}, {"price", "9.9000"}});
  return {{"items", items}, {"nextCursor", nullptr}};
}

// Declare a Database after its Store: locals are destroyed in reverse order, so the connection
// goes before the destructor deletes the folder under it.
struct Store {
  fs::path dir = freshDir();
  veskar::CommandTable table;
  Store() { veskar::registerOfflineCommands(table, dir); }
  ~Store() { fs::remove_all(dir); }
  off::Database open() {
    auto db = off::openStore(dir);
    // Nothing in the bench catches this, so a store that will not open ends the whole run.
    if (!db.ok()) throw std::runtime_error(db.error());
    return std::move(db).value();
  }
};

// A failed call marks the benchmark's run as failed, and RatioReporter skips such runs, so their
// times stay out of the ratios.
void check(benchmark::State& state, const veskar::Result<Json>& out) {
  if (!out.ok()) state.SkipWithError(out.error().c_str());
}

// ---- offline_enqueue ----------------------------------------------------

void BM_Enqueue_Command(benchmark::State& state) {
  Store store;
  // Restarts at zero together with a new Store, so no id is queued twice in one store even when
  // the library calls this function again with more iterations.
  int n = 0;
  for (auto _ : state) {
    // Building the sale is kept off the clock; only the command itself is measured.
    state.PauseTiming();
    Json args = enqueueArgs(operation(n++));
    state.ResumeTiming();
    check(state, veskar::invokeNow(store.table, "offline_enqueue", args));
  }
}

void BM_Enqueue_OpenConnection(benchmark::State& state) {
  Store store;
  off::Database db = store.open();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    off::QueueOperation op = operation(n++);
    state.ResumeTiming();
    // Encoding counts as part of the write and stays inside the timing, unlike the building of the
    // operation above.
    auto encoded = off::encodeOperation(op);
    check(state, off::enqueueOn(db, op, encoded.value()));
  }
}

// ---- offline_cache_put / offline_cache_get ------------------------------

void BM_CachePut_Command(benchmark::State& state) {
  Store store;
  // Built once, outside the loop. The scope and key stay the same, so only the first put meets an
  // empty cache.
  const Json args = {
      {"input", {{"scope", scopeJson()}, {"cacheKey", "products"}, {"payload", cachePayload()}, {"updatedAt", "t"}}}};
  for (auto _ : state) check(state, veskar::invokeNow(store.table, "offline_cache_put", args));
}

void BM_CachePut_OpenConnection(benchmark::State& state) {
  Store store;
  off::Database db = store.open();
  const off::CachePut put{scopeOf(), "products", cachePayload(), "t"};
  for (auto _ : state) {
    // Encoded anew in each iteration, so the cost of turning the payload into text is part of the
    // figure.
    auto text = off::canonicalJson(put.payload);
    check(state, off::cachePutOn(db, put, text.value()));
  }
}

void BM_CacheGet_Command(benchmark::State& state) {
  Store store;
  // Puts the entry in place before the loop, so the timed gets have something to find.
  check(state,
        veskar::invokeNow(
            store.table, "offline_cache_put",
            {{"input",
              {{"scope", scopeJson()}, {"cacheKey", "products"}, {"payload", cachePayload()}, {"updatedAt", "t"}}}}));
  const Json args = {{"scope", scopeJson()}, {"cacheKey", "products"}};
  for (auto _ : state) check(state, veskar::invokeNow(store.table, "offline_cache_get", args));
}

void BM_CacheGet_OpenConnection(benchmark::State& state) {
  Store store;
  off::Database db = store.open();
  check(state,
        off::cachePutOn(db, {scopeOf(), "products", cachePayload(), "t"}, off::canonicalJson(cachePayload()).value()));
  const off::CacheGet get{scopeOf(), "products"};
  for (auto _ : state) check(state, off::cacheGetOn(db, get));
}

// ---- offline_list_ready_all over a full queue ---------------------------

void fillQueue(off::Database& db) {
  (void)db.execute("BEGIN");
  // The loop runs between BEGIN and COMMIT, so the rows are committed together. Results are
  // dropped here; the row count in BM_ListReadyAll_Command shows whether an insert was lost.
  for (int n = 0; n < kQueuedRows; ++n) {
    // Registers go round 1 to 4: n = 5 lands in register-2.
    off::QueueOperation op = operation(n, 1 + n % 4);
    (void)off::enqueueOn(db, op, off::encodeOperation(op).value());
  }
  (void)db.execute("COMMIT");
}

void BM_ListReadyAll_Command(benchmark::State& state) {
  Store store;
  {
    // The inner block ends this connection before the timing starts, so the command does not run
    // beside it.
    off::Database db = store.open();
    fillQueue(db);
  }
  for (auto _ : state) {
    auto out = veskar::invokeNow(store.table, "offline_list_ready_all", Json::object());
    // None of the rows depends on another, so all of them must come back, whatever their register.
    // A failed call has no value to count and is left to check().
    if (out.ok() && out.value().size() != kQueuedRows) state.SkipWithError("not every row was ready");
    check(state, out);
  }
  state.counters["rows"] = kQueuedRows;
}

void BM_ListReadyAll_OpenConnection(benchmark::State& state) {
  Store store;
  off::Database db = store.open();
  fillQueue(db);
  for (auto _ : state) check(state, off::listReadyAllOn(db));
  state.counters["rows"] = kQueuedRows;
}

// RatioReporter finds the pairs by function name, so keep the _Command and _OpenConnection endings
// and the shared prefix. The units affect only the usual table.
BENCHMARK(BM_Enqueue_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enqueue_OpenConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachePut_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachePut_OpenConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheGet_Command)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheGet_OpenConnection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListReadyAll_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListReadyAll_OpenConnection)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each command's time over its open-connection twin.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}  // plain text: the figures end up in notes and logs
  // Keeps seconds per iteration: 0.5 s over 2,000 iterations is stored as 0.00025. Aggregates such
  // as a mean are passed over, and a repeated run replaces the earlier figure of the same name.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
  }
  // Runs after the last benchmark has been reported, when both halves of a pair can be known.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-24s %14s %16s %8s\n", "command", "per call", "open connection", "ratio");
    const std::pair<const char*, const char*> pairs[] = {
        {"offline_enqueue", "BM_Enqueue"},
        {"offline_cache_put", "BM_CachePut"},
        {"offline_cache_get", "BM_CacheGet"},
        {"offline_list_ready_all", "BM_ListReadyAll"},
    };
    for (const auto& [command, prefix] : pairs) {
      auto full = seconds_.find(std::string(prefix) + "_Command");
      auto open = seconds_.find(std::string(prefix) + "_OpenConnection");
      // A filter on the command line or a failed run can leave half a pair missing; that row is
      // then left out.
      if (full == seconds_.end() || open == seconds_.end()) continue;
      // Seconds become microseconds here, for the list too: 0.00003 against 0.00002 prints 30.0
      // us, 20.0 us and 1.50x.
      std::printf("%-24s %11.1f us %13.1f us %7.2fx\n", command, full->second * 1e6, open->second * 1e6,
                  full->second / open->second);
    }
  }

 private:
  // Filled by ReportRuns and read by Finalize, keyed by the full benchmark name.
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken the library's own flags out of argv, so anything left over is a
  // mistyped option.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
