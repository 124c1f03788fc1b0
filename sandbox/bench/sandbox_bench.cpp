// Load client for the sandbox: requests per second and p50/p99 latency of the POS lookup
// and of pricing + completion, over loopback with two connections, each phase bounded in time.
//
//   sandbox_bench [--seconds N]   (default 3 s per phase)
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "seed/demo_users.h"
#include "util/crypto.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

std::string id(const std::string& name) { return veskar::crypto::uuidFromName(name); }
const std::string kOrg = id("org:esperanza");
const std::string kBranch = id("branch:" + kOrg + ":CEN");
const std::string kRegister = id("register:" + kOrg + ":CEN-1");
const std::string kWarehouse = id("warehouse:" + kOrg + ":BOD-CEN");
const std::string kList = id("pricelist:" + kOrg + ":MENUDEO");

// Latencies are kept for successful iterations alone; failures and stale quotes are counted apart,
// so they change neither the percentiles nor the rate.
struct Phase {
  std::vector<double> latenciesMs;
  int failures = 0;
  int stale = 0;
  double seconds = 0;
};

// Sorts the samples in place, since the percentiles need them in order. The rate is iterations
// times requests over wall time: 3000 iterations of 2 requests in 3 s are 2000 req/s.
void report(const char* name, Phase& p, int requestsPerIteration) {
  std::sort(p.latenciesMs.begin(), p.latenciesMs.end());
  // With 100 samples p99 takes index 99, the slowest one. The cap keeps the index within the list,
  // and a phase without successes shows 0.
  auto pct = [&](double q) {
    if (p.latenciesMs.empty()) return 0.0;
    return p.latenciesMs[std::min(p.latenciesMs.size() - 1, static_cast<std::size_t>(q * p.latenciesMs.size()))];
  };
  std::printf("%-34s %8zu iter  %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms  failures %d  stale %d\n", name,
              p.latenciesMs.size(), p.latenciesMs.size() * requestsPerIteration / p.seconds, pct(0.50), pct(0.99),
              p.failures, p.stale);
}

// Repeats step from several threads until the time is up and merges what they measured. The step
// gets its thread's index and runs concurrently with itself, so anything it shares must allow
// that.
template <typename Step>
Phase run(int connections, double seconds, Step step) {
  Phase total;
  std::mutex mu;
  // All threads share this deadline and check it before each step. A step already under way is
  // finished, so a phase may last a little longer than asked.
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  auto started = Clock::now();
  for (int t = 0; t < connections; ++t)
    threads.emplace_back([&, t] {
      // Each thread collects into its own Phase, so the lock is not taken inside the timed loop.
      Phase mine;
      while (Clock::now() < deadline) {
        auto a = Clock::now();
        int outcome = step(t);  // 0 ok, 1 failure, 2 stale
        auto ms = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
        if (outcome == 0)
          mine.latenciesMs.push_back(ms);
        else if (outcome == 2)
          ++mine.stale;
        else
          ++mine.failures;
      }
      // Taken once per thread, after its loop, to add its results to the shared total.
      std::lock_guard lock(mu);
      total.latenciesMs.insert(total.latenciesMs.end(), mine.latenciesMs.begin(), mine.latenciesMs.end());
      total.failures += mine.failures;
      total.stale += mine.stale;
    });
  // The threads use locals of this function by reference, so they must all end before it returns.
  for (auto& th : threads) th.join();
  // Measured after the joins, so the rate counts the time really spent, including steps that ran
  // past the deadline.
  total.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--seconds") seconds = std::stod(argv[i + 1]);

  auto dir = std::filesystem::temp_directory_path() / ("veskar-sandbox-bench-" + veskar::crypto::uuid4());
  std::filesystem::create_directories(dir);
  veskar::Options o;
  o.port = 0;
  o.dbPath = (dir / "bench.sqlite3").string();
  o.quiet = true;
  veskar::App app(o);
  // Creates and seeds the database and settles the port, so the stock update and the clients below
  // have to come after it.
  int port = app.bind();
  std::thread server([&] { app.run(); });

  // Enough stock that the completion phase never runs out.
  {
    sqlite3* db = nullptr;
    sqlite3_open(o.dbPath.c_str(), &db);
    sqlite3_exec(db, "UPDATE stock SET quantity = 1000000000000", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  httplib::Client setup("127.0.0.1", port);
  const auto& owner = veskar::seed::kDemoUsers[0];
  auto login = setup.Post("/v1/auth/login",
                          json{{"email", owner.email}, {"password", owner.password}, {"clientType", "desktop"}}.dump(),
                          "application/json");
  std::string token = json::parse(login->body)["sessionToken"];
  httplib::Headers auth{{"authorization", "Bearer " + token}};
  std::string prefix = "/v1/organizations/" + kOrg;
  // Opens cash on the same register that the sales phase names, before that phase begins.
  setup.Post((prefix + "/cash/open").c_str(), auth,
             json{{"operationId", veskar::crypto::uuid4()},
                  {"branchId", kBranch},
                  {"registerId", kRegister},
                  {"openingAmount", "0"}}
                 .dump(),
             "application/json");

  // One client per thread, indexed by the thread number: the size must match the connection count
  // passed to run().
  std::vector<std::unique_ptr<httplib::Client>> clients;
  for (int t = 0; t < 2; ++t) {
    clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
    // Reusing the connection keeps TCP setup out of the latencies, and disabling Nagle's algorithm
    // keeps small requests from being held back.
    clients.back()->set_keep_alive(true);
    clients.back()->set_tcp_nodelay(true);
  }

  const char* queries[] = {"coca", "leche", "7501055000012", "sabritas", "arroz", "jabon", ""};
  // Shared by both threads, so together they walk through the seven queries in turn instead of
  // each repeating the same one at the same time.
  std::atomic<int> counter{0};
  Phase lookup = run(2, seconds, [&](int t) {
    std::string q = queries[counter++ % 7];
    auto r = clients[static_cast<std::size_t>(t)]->Get(
        (prefix + "/pos/lookup?branchId=" + kBranch + "&warehouseId=" + kWarehouse + "&priceListId=" + kList +
         "&favorites=false&limit=24&query=" + q)
            .c_str(),
        auth);
    return r && r->status == 200 ? 0 : 1;
  });

  // Each connection sells its own product so the two carts do not outdate each other's quotes.
  const char* products[] = {"Bolillo", "Sopa de pasta codo 200 g"};
  // An iteration is two requests: a price preview, then a sale completed with the figures of that
  // preview. The latency covers both.
  Phase sale = run(2, seconds, [&](int t) {
    json input = {{"branchId", kBranch},
                  {"warehouseId", kWarehouse},
                  {"registerId", kRegister},
                  {"priceListId", kList},
                  {"customerId", nullptr},
                  {"loyaltyPointsToRedeem", 0},
                  {"lines", json::array({{{"variantId", id("variant:" + kOrg + ":" + products[t])},
                                          {"priceMode", "retail"},
                                          {"presentationId", nullptr},
                                          {"quantity", "2"}}})}};
    auto& cli = *clients[static_cast<std::size_t>(t)];
    auto q = cli.Post((prefix + "/sales/pricing-preview").c_str(), auth, input.dump(), "application/json");
    if (!q || q->status != 200) return 1;
    json quote = json::parse(q->body)["data"];
    // The preview's input is extended into the completion request, so both describe the same cart.
    // A new operation id makes each iteration a sale of its own.
    input["operationId"] = veskar::crypto::uuid4();
    // The outer braces are the array's list, the next pair the single payment object. It pays
    // exactly the quoted total.
    input["payments"] = json::array({{{"method", "cash"}, {"amount", quote["total"]}}});
    input["offlineExpectedTotal"] = quote["total"];
    input["expectedQuoteFingerprint"] = quote["quoteFingerprint"];
    auto done = cli.Post((prefix + "/sales/complete").c_str(), auth, input.dump(), "application/json");
    // A conflict is reported as stale and kept apart from real failures such as a lost connection
    // or another status.
    if (done && done->status == 409) return 2;
    return done && done->status == 200 ? 0 : 1;
  });

  std::printf("veskar-sandbox en 127.0.0.1:%d, 2 conexiones, %.0f s por fase\n", port, seconds);
  // The last argument is the number of requests per iteration: one for the lookup, two for preview
  // and completion.
  report("lookupPos", lookup, 1);
  report("previewPricing + completeSale", sale, 2);

  app.stop();
  server.join();
  std::error_code ec;
  // The error code overload keeps a failed cleanup from throwing after the results are printed.
  std::filesystem::remove_all(dir, ec);
  return 0;
}
