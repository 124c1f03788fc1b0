// The counter and the back-office lists against the store at scale (`veskar-sandbox --scale`:
// 20,000 products, 3,000 customers, a year of about 70,000 sales), through the stand-in's HTTP
// routes with two connections at once; p50/p95/p99 per request kind.
//
//   scale_bench [--db FILE] [--seconds N] [--only TEXT]   (a new database in a temporary folder
//   unless --db names one, seeded at scale when it is not yet; 3 s per request kind; --only asks
//   just the kinds whose name holds TEXT, e.g. "lookupPos")
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "db/db.h"
#include "http/api.h"
#include "seed/demo_users.h"
#include "util/clock.h"
#include "util/crypto.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Ids are derived from names and not read from the database, so the names must match those used
// when it was seeded.
std::string id(const std::string& name) { return veskar::crypto::uuidFromName(name); }
const std::string kOrg = id("org:esperanza");
const std::string kBranch = id("branch:" + kOrg + ":CEN");
// One register per connection: `sell` indexes this by the thread number.
const std::string kRegisters[] = {id("register:" + kOrg + ":CEN-1"), id("register:" + kOrg + ":CEN-2")};
const std::string kWarehouse = id("warehouse:" + kOrg + ":BOD-CEN");
const std::string kList = id("pricelist:" + kOrg + ":MENUDEO");
const std::string kPrefix = "/v1/organizations/" + kOrg;

// What one request kind yielded. `ms` holds only the steps that went well, and `firstFailure`
// keeps one text as an example for the printed row. print() reads percentiles by position, so `ms`
// must be sorted by then.
struct Figures {
  std::vector<double> ms;
  int failures = 0;
  std::string firstFailure;
};

// Runs `step` on two connections for `seconds`; a step answers "" when it went well, else why not.
Figures run(double seconds, const std::function<std::string(httplib::Client&, int, int)>& step,
            std::vector<std::unique_ptr<httplib::Client>>& clients) {
  Figures all;
  std::mutex mu;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      // Each thread gathers its own figures and takes the lock once at the end, so the two do not
      // wait for each other while timing.
      Figures mine;
      // The deadline is checked only between steps: one that has begun runs to its end, so a kind
      // can take longer than `seconds`. `i` counts per thread, and steps combine it with `t` to
      // choose different samples.
      for (int i = 0; Clock::now() < deadline; ++i) {
        const auto started = Clock::now();
        std::string failure = step(*clients[static_cast<std::size_t>(t)], t, i);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (failure.empty()) {
          mine.ms.push_back(ms);
        } else {
          if (!mine.failures) mine.firstFailure = failure;
          ++mine.failures;
        }
      }
      std::lock_guard lock(mu);
      all.ms.insert(all.ms.end(), mine.ms.begin(), mine.ms.end());
      // Must come before the addition below, which would make the count non-zero and lose the
      // text. The thread that merges first with a failure supplies it.
      if (!all.failures) all.firstFailure = mine.firstFailure;
      all.failures += mine.failures;
    });
  // After the joins nothing else touches `all`, so it is sorted without the lock.
  for (auto& th : threads) th.join();
  std::sort(all.ms.begin(), all.ms.end());
  return all;
}

void print(const std::string& name, const Figures& f) {
  // With 200 sorted samples, 0.5 picks index 100, 0.95 index 190 and 0.99 index 198. A kind with
  // no successful step prints zeros.
  auto at = [&](double q) {
    return f.ms.empty() ? 0.0 : f.ms[std::min(f.ms.size() - 1, static_cast<std::size_t>(q * f.ms.size()))];
  };
  std::printf("%-44s %7zu %8.2f %8.2f %8.2f", name.c_str(), f.ms.size(), at(0.5), at(0.95), at(0.99));
  if (f.failures) std::printf("   %d failed: %s", f.failures, f.firstFailure.c_str());
  std::printf("\n");
  std::fflush(stdout);
}

// Turns a reply into the text run() expects: empty only for status 200. Otherwise it gives the
// status and the first 160 bytes of the body, or a fixed text when there was no reply at all.
std::string failureOf(const httplib::Result& r) {
  if (!r) return "sin respuesta";
  if (r->status != 200) return std::to_string(r->status) + " " + r->body.substr(0, 160);
  return "";
}

// Samples to ask for, read from the database: codes of each kind, names to type, products, customers.
struct Samples {
  std::vector<std::string> eans, boxCodes, internalCodes, prefixes, products, customerTexts;
  std::vector<std::pair<std::string, std::string>> variants;  // id, code, for the counter's sales
};

// Draws random samples, so two runs ask for different items. It also writes: the stock raised at
// the end stays in the database, including one named with --db.
Samples samplesOf(const std::string& dbPath) {
  veskar::db::Connection c(dbPath);
  Samples s;
  // Binds the organisation as the single parameter and keeps the first column, so queries passed
  // here need exactly one placeholder.
  auto each = [&](const char* sql, std::vector<std::string>& into) {
    auto st = c.prepare(sql);
    st.bindAll(kOrg);
    while (st.step()) into.push_back(st.text(0));
  };
  each(
      "SELECT code FROM codes WHERE org_id = ? AND code_type = 'ean' AND presentation_id IS NULL ORDER BY "
      "random() LIMIT 500",
      s.eans);
  each("SELECT code FROM codes WHERE org_id = ? AND presentation_id IS NOT NULL ORDER BY random() LIMIT 200",
       s.boxCodes);
  each("SELECT code FROM codes WHERE org_id = ? AND code_type = 'internal' ORDER BY random() LIMIT 200",
       s.internalCodes);
  each("SELECT id FROM products WHERE org_id = ? ORDER BY random() LIMIT 500", s.products);
  // What a cashier types: a product's first word and the start of the second ("galletas do").
  std::vector<std::string> names;
  each("SELECT lower(name) FROM products WHERE org_id = ? ORDER BY random() LIMIT 300", names);
  for (const auto& n : names) {
    auto space = n.find(' ');
    // Keeps the space and two more characters: in "galletas doradas" the space is at 8, so the
    // first 11 characters give "galletas do". A one-word name is used whole.
    s.prefixes.push_back(space == std::string::npos ? n : n.substr(0, std::min(n.size(), space + 3)));
  }
  each("SELECT substr(name, 1, 5) FROM customers WHERE org_id = ? ORDER BY random() LIMIT 100", s.customerTexts);
  // Goods for `sell`: simple products with stock in the warehouse the sales draw from, matched
  // through codes that belong to no presentation, as the sale lines send a null presentationId.
  auto st = c.prepare(
      "SELECT v.id, c.code FROM variants v JOIN products p ON p.id = v.product_id JOIN codes c ON c.variant_id = "
      "v.id AND c.presentation_id IS NULL JOIN stock s ON s.variant_id = v.id AND s.warehouse_id = ? WHERE p.org_id "
      "= ? AND p.product_type = 'simple' AND p.name LIKE '% %' AND s.quantity > 0 ORDER BY random() LIMIT 400");
  st.bindAll(kWarehouse, kOrg);
  while (st.step()) s.variants.emplace_back(st.text(0), st.text(1));
  // Enough stock that the completion phase never runs out.
  c.run("UPDATE stock SET quantity = quantity + 1000000000 WHERE warehouse_id = ?", kWarehouse);
  // Enters the amount added above as an opening movement per stock row, so the movements account
  // for the raised quantities too.
  c.run(
      "INSERT INTO inventory_movements SELECT lower(hex(randomblob(16))), ?, warehouse_id, variant_id, 1000000000, "
      "'opening', NULL, ? FROM stock WHERE warehouse_id = ?",
      kOrg, veskar::clock::nowIso(), kWarehouse);
  return s;
}

// For values that may hold spaces, accents or the punctuation of ISO times, which cannot go into a
// query string as they are.
std::string encode(const std::string& text) { return httplib::detail::encode_query_param(text); }

}  // namespace

// Opens or seeds the database, takes the samples, logs in and opens the registers, all before the
// first measurement. The read requests then run kind by kind, and the sales come last, so the rows
// they add do not affect the lists timed before them.
int main(int argc, char** argv) {
  double seconds = 3;
  std::string dbPath, only;
  // Options come as name and value, so the loop stops one short and argv[i + 1] exists.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--seconds") seconds = std::stod(argv[i + 1]);
    if (std::string(argv[i]) == "--db") dbPath = argv[i + 1];
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
  }
  // Stays empty when --db names a file; the clean-up at the end removes a folder only if this was
  // set.
  std::filesystem::path dir;
  if (dbPath.empty()) {
    dir = std::filesystem::temp_directory_path() / ("veskar-scale-bench-" + veskar::crypto::uuid4());
    std::filesystem::create_directories(dir);
    dbPath = (dir / "scale.sqlite3").string();
  }
  veskar::Options o;
  o.port = 0;
  o.dbPath = dbPath;
  o.quiet = true;
  o.scale = true;
  veskar::App app(o);
  const auto seeding = Clock::now();
  int port = app.bind();
  std::printf("base de datos lista en %.1f s (%s)\n", std::chrono::duration<double>(Clock::now() - seeding).count(),
              dbPath.c_str());
  std::thread server([&] { app.run(); });
  // Needs the database that bind() made ready, and finishes its own writes before any request is
  // timed.
  Samples s = samplesOf(dbPath);

  httplib::Client setup("127.0.0.1", port);
  const auto& owner = veskar::seed::kDemoUsers[0];
  auto login = setup.Post("/v1/auth/login",
                          json{{"email", owner.email}, {"password", owner.password}, {"clientType", "desktop"}}.dump(),
                          "application/json");
  const httplib::Headers auth{
      {"authorization", "Bearer " + json::parse(login->body)["sessionToken"].get<std::string>()}};
  // The sales are paid in cash at these two registers, so a cash session is requested at both,
  // each under its own operation id.
  for (const auto& reg : kRegisters)
    setup.Post((kPrefix + "/cash/open").c_str(), auth,
               json{{"operationId", veskar::crypto::uuid4()},
                    {"branchId", kBranch},
                    {"registerId", reg},
                    {"openingAmount", "0"}}
                   .dump(),
               "application/json");
  std::vector<std::unique_ptr<httplib::Client>> clients;
  for (int t = 0; t < 2; ++t) {
    clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
    // Reusing the connection keeps the cost of connecting out of most samples, and no-delay stops
    // small requests from being held back to be joined with later data.
    clients.back()->set_keep_alive(true);
    clients.back()->set_tcp_nodelay(true);
    clients.back()->set_read_timeout(60, 0);
  }

  std::printf("2 conexiones, %.0f s por petición\n%-44s %7s %8s %8s %8s\n", seconds, "petición", "n", "p50 ms",
              "p95 ms", "p99 ms");
  // An empty `only` is found at position 0 of any name, so without --only all kinds run.
  auto wanted = [&](const std::string& name) { return name.find(only) != std::string::npos; };
  // Measures one GET kind under the organisation's prefix. `path` builds the rest from the
  // connection and step numbers, which lets a kind vary its item from step to step.
  auto get = [&](const std::string& name, std::function<std::string(int t, int i)> path) {
    if (!wanted(name)) return;
    print(name, run(
                    seconds,
                    [&](httplib::Client& cli, int t, int i) {
                      return failureOf(cli.Get((kPrefix + path(t, i)).c_str(), auth));
                    },
                    clients));
  };
  // Connection 0 takes the even positions and connection 1 the odd ones: 0, 2, 4 and 1, 3, 5. With
  // 500 entries both wrap at step 250, and an even size keeps them apart after that. The list must
  // not be empty, since its size is the divisor.
  auto pick = [](const std::vector<std::string>& v, int t, int i) -> const std::string& {
    return v[static_cast<std::size_t>(i * 2 + t) % v.size()];
  };
  // `query=` stands last so that the kinds below can append the code or text directly.
  const std::string lookup = "/pos/lookup?branchId=" + kBranch + "&warehouseId=" + kWarehouse +
                             "&priceListId=" + kList + "&limit=24&favorites=false&query=";
  get("lookupPos: EAN-13 exacto", [&](int t, int i) { return lookup + pick(s.eans, t, i); });
  get("lookupPos: código de caja (presentación)", [&](int t, int i) { return lookup + pick(s.boxCodes, t, i); });
  get("lookupPos: código interno", [&](int t, int i) { return lookup + pick(s.internalCodes, t, i); });
  get("lookupPos: texto (\"galletas do\")", [&](int t, int i) { return lookup + encode(pick(s.prefixes, t, i)); });
  get("lookupPos: favoritos", [&](int, int) {
    return "/pos/lookup?branchId=" + kBranch + "&warehouseId=" + kWarehouse + "&priceListId=" + kList +
           "&limit=24&favorites=true&query=";
  });

  const std::string history = "/sales?branchId=" + kBranch + "&limit=20";
  const std::int64_t now = veskar::clock::nowMillis();
  // From 200 to 170 days ago is a window of 30 days. The LL is needed because 200 * 86400000 is
  // 17,280,000,000, beyond a 32-bit int.
  const std::string monthAgoFrom = encode(veskar::clock::isoFromMillis(now - 200LL * 86400000));
  const std::string monthAgoTo = encode(veskar::clock::isoFromMillis(now - 170LL * 86400000));
  get("historial: primera página", [&](int, int) { return history; });
  get("historial: página 1000 (cursor)",
      [&](int, int i) { return history + "&cursor=" + veskar::api::encodeCursor(20000 + (i % 50) * 20); });
  get("historial: completadas", [&](int, int) { return history + "&status=completed"; });
  get("historial: fechas (un mes, hace medio año)",
      [&](int, int) { return history + "&status=completed&from=" + monthAgoFrom + "&to=" + monthAgoTo; });
  get("historial: folio", [&](int, int i) { return history + "&search=CEN-0" + std::to_string(1000 + i % 9000); });

  get("detalle de producto", [&](int t, int i) { return "/products/" + pick(s.products, t, i); });
  get("clientes: búsqueda",
      [&](int t, int i) { return "/customers?limit=20&search=" + encode(pick(s.customerTexts, t, i)); });
  get("clientes: búsqueda en caja",
      [&](int t, int i) { return "/customers/lookup?limit=10&search=" + encode(pick(s.customerTexts, t, i)); });
  get("productos: primera página", [&](int, int) { return "/products?limit=50"; });
  get("productos: búsqueda",
      [&](int t, int i) { return "/products?limit=50&search=" + encode(pick(s.prefixes, t, i)); });
  get("inventario: existencias", [&](int, int) { return "/inventory?warehouseId=" + kWarehouse + "&limit=50"; });
  get("inventario: movimientos",
      [&](int, int) { return "/inventory/movements?warehouseId=" + kWarehouse + "&limit=50"; });
  get("caja: turnos", [&](int, int) { return "/cash/sessions?limit=20"; });
  get("caja: turno actual", [&](int, int) { return "/cash/current?registerId=" + kRegisters[0]; });
  get("compras", [&](int, int) { return "/purchases?limit=20"; });
  get("pedidos web", [&](int, int) { return "/shop/orders?limit=20"; });

  // The counter's sale: quote, then completion with its own operation id, paid in cash. Each
  // connection sells at its own register and from its own half of the goods.
  std::vector<double> quoteMs[2], completeMs[2];
  // Guards quoteMs and completeMs. `sell` files its two partial times there because run() keeps
  // only one duration per step.
  std::mutex quoteMu;
  auto sell = [&](httplib::Client& cli, int t, int i) -> std::string {
    json lines = json::array();
    for (int l = 0; l < 3; ++l) {
      // Takes three neighbouring positions of the connection's half: step 0 gives 0, 2, 4 on
      // connection 0 and 1, 3, 5 on connection 1, and step 1 goes on at 6 and 7. With 400 goods
      // each half has 200, so they come round again after about 67 sales.
      const auto& v = s.variants[static_cast<std::size_t>((i * 3 + l) * 2 + t) % s.variants.size()];
      lines.push_back(
          {{"variantId", v.first}, {"priceMode", "retail"}, {"presentationId", nullptr}, {"quantity", "1"}});
    }
    json input = {{"branchId", kBranch},  {"warehouseId", kWarehouse}, {"registerId", kRegisters[t]},
                  {"priceListId", kList}, {"customerId", nullptr},     {"loyaltyPointsToRedeem", 0},
                  {"lines", lines}};
    auto started = Clock::now();
    auto q = cli.Post((kPrefix + "/sales/pricing-preview").c_str(), auth, input.dump(), "application/json");
    // Without a quote there is no total to pay, so the step ends here; the prefix tells this
    // failure from one of the completion.
    if (auto f = failureOf(q); !f.empty()) return "cotización: " + f;
    {
      std::lock_guard lock(quoteMu);
      quoteMs[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    json quote = json::parse(q->body)["data"];
    input["operationId"] = veskar::crypto::uuid4();
    // The sale is paid with exactly the quoted total, so no change is due, and the total and
    // fingerprint go back as the quote gave them.
    input["payments"] =
        json::array({{{"method", "cash"}, {"amount", quote["total"]}, {"tenderedAmount", quote["total"]}}});
    input["offlineExpectedTotal"] = quote["total"];
    input["expectedQuoteFingerprint"] = quote["quoteFingerprint"];
    // Restarted so that reading the quote and adding the payment stay out of the completion's
    // time; run() still counts them in the whole step.
    started = Clock::now();
    auto done = cli.Post((kPrefix + "/sales/complete").c_str(), auth, input.dump(), "application/json");
    if (auto f = failureOf(done); !f.empty()) return f;
    std::lock_guard lock(quoteMu);
    completeMs[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    return "";
  };
  // The three rows below share this name for --only: "completeSale" prints them all, and a text
  // found only in a row's own title, such as "efectivo", prints none.
  if (wanted("cotización + completeSale")) {
    Figures sale = run(seconds, sell, clients);
    // Joins both connections' times and sorts them again, because print() picks percentiles by
    // position.
    auto merged = [](std::vector<double>* parts) {
      Figures f;
      for (int t = 0; t < 2; ++t) f.ms.insert(f.ms.end(), parts[t].begin(), parts[t].end());
      std::sort(f.ms.begin(), f.ms.end());
      return f;
    };
    print("cotización (previewPricing, 3 líneas)", merged(quoteMs));
    Figures completions = merged(completeMs);
    // run() counts failures per step, so this row also shows those that ended at the quote.
    completions.failures = sale.failures;
    completions.firstFailure = sale.firstFailure;
    print("completeSale (3 líneas, efectivo)", completions);
    print("cotización + completeSale", sale);
  }

  app.stop();
  server.join();
  if (!dir.empty()) {
    // With an error code, a folder that cannot be removed does not throw after the results are
    // printed.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  return 0;
}
