// Report latency on a year of sales: seeds about 70,000 completed sales of the demo catalog
// (seed/sales_history.h, as `veskar-sandbox --scale` does), then asks every
// report and the dashboard's reads over HTTP and prints p50/p95 per request, and the query
// plans of the sales figures.
//
//   reports_bench [--sales N] [--runs N] [--keep]   (defaults 70000 sales, 20 runs per request;
//   --keep leaves the database behind, its path printed, for trying queries on it)
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "db/db.h"
#include "seed/demo_users.h"
#include "seed/sales_history.h"
#include "util/clock.h"
#include "util/crypto.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// The bench does not look ids up: it derives them from names, so these names must match the ones
// the demo catalog was stored under.
std::string id(const std::string& name) { return veskar::crypto::uuidFromName(name); }
const std::string kOrg = id("org:esperanza");
const std::string kBranch = id("branch:" + kOrg + ":CEN");

// Writes the history, refreshes the planner's statistics, then prints the query plans. It works on
// the same file as the running app and uses the demo catalog's rows, so main calls it after
// bind().
void seedSales(const std::string& dbPath, int count) {
  // The same history as `veskar-sandbox --scale` writes, over the demo catalog.
  {
    // The inner scope ends this connection before the raw handle below opens, so ANALYZE sees the
    // committed rows.
    veskar::db::Connection c(dbPath);
    // A negative cache_size is in KiB: 262144 KiB is 256 MiB of page cache for this one large
    // transaction.
    c.exec("PRAGMA cache_size = -262144");
    veskar::db::Transaction tx(c, true);
    veskar::seed::seedSalesHistory(c, veskar::seed::SalesPlan{kOrg, count, 365, 7, 20});
    tx.commit();
  }
  sqlite3* raw = nullptr;
  sqlite3_open(dbPath.c_str(), &raw);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  // Gathers index statistics, which SQLite's planner uses to choose indexes and join order; it has
  // to follow the inserts to describe the full tables.
  sqlite3_exec(db.get(), "ANALYZE;", nullptr, nullptr, nullptr);

  // The plans of the heaviest reads, for the record.
  for (const char* sql :
       {"EXPLAIN QUERY PLAN SELECT substr(s.completed_at, 1, 13), COUNT(*), SUM(s.total), SUM(s.discount), "
        "SUM(s.units) FROM report_sales s WHERE s.org_id = 'o' AND s.completed_at >= 'a' AND s.completed_at < 'b' AND "
        "s.branch_id IN ('x') GROUP BY 1",
        "EXPLAIN QUERY PLAN SELECT s.cashier_name, COUNT(*), SUM(s.total), SUM(s.discount), SUM(s.units) FROM "
        "report_sales s LEFT JOIN branches b ON b.id = s.branch_id WHERE s.org_id = 'o' AND s.completed_at >= 'a' AND "
        "s.completed_at < 'b' AND s.branch_id IN ('x') GROUP BY 1",
        "EXPLAIN QUERY PLAN SELECT p.method, COUNT(DISTINCT p.sale_id), SUM(p.amount) FROM sale_payments p JOIN "
        "report_sales s ON s.sale_id = p.sale_id WHERE s.org_id = 'o' AND s.completed_at >= 'a' AND s.completed_at < "
        "'b' AND s.branch_id IN ('x') GROUP BY p.method",
        "EXPLAIN QUERY PLAN SELECT v.id, SUM(l.quantity), SUM(l.total), SUM(l.discount), COUNT(DISTINCT l.sale_seq) "
        "FROM report_sale_lines l JOIN variants v ON v.id = l.variant_id JOIN products p ON p.id = v.product_id WHERE "
        "l.org_id = 'o' AND l.completed_at >= 'a' AND l.completed_at < 'b' AND l.branch_id IN ('x') GROUP BY v.id",
        "EXPLAIN QUERY PLAN SELECT l.variant_id, l.quantity, l.total, l.discount, l.sale_seq FROM report_sale_lines l "
        "JOIN variants v ON v.id = l.variant_id WHERE l.org_id = 'o' AND l.completed_at >= 'a' AND l.completed_at < "
        "'b' AND l.branch_id IN ('x')"}) {
    // Skips "EXPLAIN QUERY PLAN ", which is 19 characters long, and prints just the query.
    std::printf("%s\n", sql + 19);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(), sql, -1, &st, nullptr);
    // EXPLAIN QUERY PLAN reports the plan without running the query, so literals such as 'o' and
    // 'x' need not match a row. Column 3 holds the readable detail.
    while (sqlite3_step(st) == SQLITE_ROW)
      std::printf("   %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    // sqlite3_close refuses to close a connection that still has open statements, so this must
    // happen before `db` goes out of scope.
    sqlite3_finalize(st);
  }
}

}  // namespace

// Starts the app on a new database, fills it, logs in as the first demo user and times the
// requests one after another on a single client.
int main(int argc, char** argv) {
  int sales = 70000, runs = 20;
  bool keep = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--keep") keep = true;
  // These options take the next argument as their value, so the loop stops one short of the end;
  // --keep has none and is searched for up to the last argument.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--sales") sales = std::stoi(argv[i + 1]);
    if (std::string(argv[i]) == "--runs") runs = std::stoi(argv[i + 1]);
  }
  auto dir = std::filesystem::temp_directory_path() / ("veskar-reports-bench-" + veskar::crypto::uuid4());
  std::filesystem::create_directories(dir);
  veskar::Options o;
  // Port 0 lets the system pick a free port; bind() returns the one it got, and the client below
  // needs it.
  o.port = 0;
  o.dbPath = (dir / "bench.sqlite3").string();
  o.quiet = true;
  veskar::App app(o);
  int port = app.bind();
  std::thread server([&] { app.run(); });
  auto seeded = Clock::now();
  seedSales(o.dbPath, sales);
  std::printf("seeded %d sales in %.1f s\n\n", sales, std::chrono::duration<double>(Clock::now() - seeded).count());

  httplib::Client cli("127.0.0.1", port);
  // Gives a slow report up to 60 s to answer, so that it is measured and not cut off.
  cli.set_read_timeout(60, 0);
  const auto& owner = veskar::seed::kDemoUsers[0];
  auto login = cli.Post("/v1/auth/login",
                        json{{"email", owner.email}, {"password", owner.password}, {"clientType", "desktop"}}.dump(),
                        "application/json");
  httplib::Headers auth{{"authorization", "Bearer " + json::parse(login->body)["sessionToken"].get<std::string>()}};
  const std::string prefix = "/v1/organizations/" + kOrg + "/reports/";
  // The range runs from 365 days ago to today, with substr(0, 10) keeping only the date of the ISO
  // time. The LL matters: 365 * 86400 * 1000 is 31,536,000,000, too large for a 32-bit int.
  const std::string year =
      "period=custom&from=" +
      veskar::clock::isoFromMillis(veskar::clock::nowMillis() - 365LL * 86400 * 1000).substr(0, 10) +
      "&to=" + veskar::clock::nowIso().substr(0, 10) + "&branchId=" + kBranch;
  const std::vector<std::string> requests = {
      "summary?period=last30&branchId=" + kBranch,
      "summary?" + year,
      "sales?" + year + "&groupBy=day&pageSize=100&sortBy=label&sortDirection=asc",
      "sales?" + year + "&groupBy=hour",
      "sales?" + year + "&groupBy=payment_method&sortBy=payments",
      "sales?" + year + "&groupBy=cashier",
      "sales?" + year + "&groupBy=branch",
      "products?" + year + "&groupBy=variant&sortBy=units",
      "products?" + year + "&groupBy=category&pageSize=8&sortBy=revenue",
      "products?" + year + "&groupBy=product&search=leche",
      "slow_moving?" + year,
      "inventory?branchId=" + kBranch,
      "lots?branchId=" + kBranch,
      "purchases?" + year + "&groupBy=supplier",
      "payables?" + year,
      "promotions?" + year,
      "pricing?" + year + "&groupBy=rule",
      "customers?" + year,
      "credit?" + year,
      "cash?" + year,
      "appointments?" + year,
      "providers?" + year,
      "sales/export?" + year + "&groupBy=day",
  };
  std::printf("%-60s %9s %9s\n", "request (a year unless said)", "p50 ms", "p95 ms");
  for (const auto& r : requests) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      auto start = Clock::now();
      auto reply = cli.Get((prefix + r).c_str(), auth);
      // Stored before the status is checked, so a request whose first reply fails still leaves one
      // sample for at() to index.
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!reply || reply->status != 200) {
        std::printf("%s failed: %d\n", r.c_str(), reply ? reply->status : 0);
        break;
      }
    }
    std::sort(ms.begin(), ms.end());
    // Needs `ms` sorted. With 20 samples, 0.5 picks index 10 and 0.95 picks index 19, the slowest;
    // the min keeps the index inside the list.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    // Shortens the request to its report and grouping: "products?...&groupBy=category&pageSize=8"
    // becomes "products category". The 8 is the length of "groupBy=". When no & follows, find
    // gives npos and substr simply runs to the end.
    std::string name =
        r.substr(0, r.find('?')) +
        (r.find("groupBy=") != std::string::npos
             ? " " + r.substr(r.find("groupBy=") + 8, r.find('&', r.find("groupBy=")) - r.find("groupBy=") - 8)
             : "") +
        (r.find("last30") != std::string::npos ? " (30 days)" : "");
    std::printf("%-60s %9.1f %9.1f\n", name.c_str(), at(0.5), at(0.95));
  }
  // The server thread must be told to stop before the join, and the folder is removed only after
  // it has ended.
  app.stop();
  server.join();
  if (keep)
    std::printf("\ndatabase kept: %s\n", o.dbPath.c_str());
  else
    std::filesystem::remove_all(dir);
}
