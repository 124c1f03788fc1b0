// Reports: every figure computed from the service's own records for a period cut in the
// organization's time zone; the same table as JSON (one page) or CSV (every row).
#include <set>

#include "app/app.h"
#include "domain/reports/options.h"
#include "domain/reports/scope.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// `id` is matched against the `:report` path segment. `permissions` are needed together, on top of
// reports.view, which run() asks for first.
struct ReportRule {
  const char* id;
  std::vector<const char*> permissions;
};

// This list is the gate: run() answers not found for an id missing here, before compute() is
// reached. A new report therefore needs an entry here and a line in compute(); with the entry
// alone it would come out as emptyReport.
const std::vector<ReportRule> kReports = {
    {"summary", {"reports.sales"}},
    {"sales", {"reports.sales"}},
    {"products", {"reports.sales"}},
    {"promotions", {"reports.sales"}},
    {"pricing", {"reports.sales"}},
    {"inventory", {"reports.inventory"}},
    {"lots", {"reports.inventory"}},
    {"slow_moving", {"reports.inventory", "reports.sales"}},
    {"customers", {"reports.customers"}},
    {"credit", {"reports.customers", "reports.financial", "customer_credit.view"}},
    {"purchases", {"reports.purchases", "costs.view"}},
    {"payables", {"reports.purchases", "reports.financial", "accounts_payable.view"}},
    {"cash", {"reports.financial", "cash.view"}},
    {"appointments", {"reports.appointments"}},
    {"providers", {"reports.appointments"}},
};

// Branches a report or an option list covers: the chosen one, else every branch the member may see.
std::vector<std::string> visibleBranches(api::Ctx& c, const std::optional<std::string>& chosen) {
  std::vector<std::string> branches;
  if (chosen) {
    // The result is not used, so a refused branch has to leave by an exception; the return below
    // trusts that the check has passed.
    c.requireBranch(*chosen);
    return {*chosen};
  }
  auto st = c.db.prepare("SELECT id FROM branches WHERE org_id = ? AND status = 'active' ORDER BY position");
  st.bindAll(c.orgId());
  // A member without allBranches gets the intersection of the active branches and their own set,
  // still in `position` order. The list may end up empty, and it is passed on that way.
  while (st.step())
    if (c.member->allBranches || c.member->branches.count(st.text(0))) branches.push_back(st.text(0));
  return branches;
}

// Gives an empty string when the organization row is missing, and resolvePeriod receives it like
// that.
std::string orgZone(api::Ctx& c) {
  auto st = c.db.prepare("SELECT timezone FROM organizations WHERE id = ?");
  st.bindAll(c.orgId());
  return st.step() ? st.text(0) : "";
}

reports::Table compute(const std::string& report, reports::Scope& s) {
  using namespace reports;
  if (report == "summary") return salesSummary(s);
  if (report == "sales") return salesReport(s);
  if (report == "products") return productsReport(s);
  if (report == "slow_moving") return slowMovingReport(s);
  if (report == "inventory") return inventoryReport(s);
  if (report == "customers") return customersReport(s);
  if (report == "credit") return creditReport(s);
  if (report == "cash") return cashReport(s);
  if (report == "lots") return lotsReport(s);
  if (report == "purchases") return purchasesReport(s);
  if (report == "payables") return payablesReport(s);
  if (report == "promotions") return promotionsReport(s);
  if (report == "pricing") return pricingReport(s);
  // appointments and providers come from one function; the flag is the sole difference between the
  // two calls.
  if (report == "appointments") return appointmentsReport(s, false);
  if (report == "providers") return appointmentsReport(s, true);
  return emptyReport(report);
}

// Keeps the query and period beside the table because the callers need them after the computation:
// getReport for paging and dates, exportReport for the days in the file name.
struct Computed {
  reports::Query q;
  reports::Period period;
  reports::Table table;
  std::string report;
};

// Shared path of the JSON and CSV answers. Permissions are checked before any figure is computed,
// then the query is parsed, branches and period are resolved, and the table is built, searched and
// sorted.
Computed run(api::Ctx& c) {
  c.require("reports.view");
  std::string report = c.param("report");
  auto rule = std::find_if(kReports.begin(), kReports.end(), [&](const ReportRule& r) { return report == r.id; });
  if (rule == kReports.end()) api::notFound("No encontramos el reporte.");
  // The permissions add up. For example, slow_moving asks for reports.view, reports.inventory and
  // reports.sales, and lacking one of them is enough to be refused.
  for (const char* p : rule->permissions) c.require(p);

  std::map<std::string, std::string> params;
  // If a parameter is repeated, the value visited last replaces the earlier ones.
  for (const auto& [k, v] : c.req.params) params[k] = v;
  reports::Query q = reports::parseQuery(params);
  std::vector<std::string> branches = visibleBranches(c, q.id("branchId"));
  // The clock gives milliseconds and resolvePeriod takes whole seconds, so the fraction is cut:
  // 1700000000999 becomes 1700000000.
  reports::Period period = reports::resolvePeriod(q, orgZone(c), clock::nowMillis() / 1000);
  reports::Scope scope{c.db, c.orgId(), q, period, branches};
  reports::Table table = compute(report, scope);
  // Works on the whole table before getReport cuts its page, so a page and the CSV of the same
  // query follow the same order.
  reports::searchAndSort(table, q);
  return Computed{q, period, std::move(table), report};
}

json periodJson(const reports::Period& p, const reports::DayRange& days, const std::string& from,
                const std::string& to) {
  // `to` is the period's last instant.
  std::string last = clock::isoFromMillis(*clock::parseIso(to) - 1);
  // `last` is one millisecond before the exclusive end: a `to` of 06:00:00.000 is shown as
  // 05:59:59.999. The local days are printed as they stand, without that subtraction. `to` must
  // parse as an ISO instant, since the parsed value is dereferenced directly.
  return {{"from", from},
          {"to", last},
          {"localFrom", reports::formatDay(days.from)},
          {"localTo", reports::formatDay(days.to)},
          {"timezone", p.zone}};
}

api::Reply getReport(api::Ctx& c) {
  Computed r = run(c);
  // Starts as an explicit array so that a table without notes answers [] and not null.
  json notes = json::array();
  for (const auto& n : r.table.notes) notes.push_back(n);
  return api::ok(
      {{"report", r.report},
       {"period", periodJson(r.period, r.period.current, r.period.fromIso, r.period.toIso)},
       {"previousPeriod", periodJson(r.period, r.period.previous, r.period.previousFromIso, r.period.previousToIso)},
       {"kpis", reports::kpisJson(r.table)},
       {"columns", reports::columnsJson(r.table)},
       {"rows", reports::pageOfRows(r.table, r.q)},
       {"page", r.q.page},
       {"pageSize", r.q.pageSize},
       {"totalRows", r.table.rows.size()},
       {"notes", notes},
       {"generatedAt", clock::nowIso()},
       {"currency", c.member->currency}});
}

api::Reply exportReport(api::Ctx& c) {
  // Exporting needs this permission in addition to those run() checks for the report itself.
  c.require("reports.export");
  Computed r = run(c);
  // Built after run(), so the report part is one of the ids in kReports and not free text from the
  // path.
  std::string name = "VESKAR-" + r.report + "-" + reports::formatDay(r.period.current.from) + "-" +
                     reports::formatDay(r.period.current.to) + ".csv";
  c.res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
  return api::Reply{200, nullptr, reports::toCsv(r.table), "text/csv; charset=utf-8"};
}

api::Reply reportingOptions(api::Ctx& c) {
  c.require("reports.view");
  for (const auto& [k, v] : c.req.params)
    if (k != "dimension" && k != "search" && k != "branchId")
      api::fail(422, "validation_error", "El parámetro " + k + " no se reconoce.");
  std::optional<std::string> branch = c.query("branchId");
  // An empty branchId counts as not given, which widens the options to the visible branches
  // instead of failing the UUID check below.
  if (branch && branch->empty()) branch.reset();
  if (branch && !crypto::isUuid(*branch)) api::fail(422, "validation_error", "La sucursal no es válida.");
  std::string search = c.query("search").value_or("");
  return api::ok(reports::reportingOptions(c.db, c.orgId(), c.query("dimension").value_or(""), search,
                                           visibleBranches(c, branch)));
}

}  // namespace

void reports(http::Router& r, App& /*app*/) {
  // The path /reports/options also fits the `:report` pattern, where run() would answer not found
  // because kReports has no such id. Keep it ahead of that pattern in case the router takes the
  // first match.
  r.add("GET", route("/reports/options"), Access::Org, reportingOptions);
  r.add("GET", route("/reports/:report"), Access::Org, getReport);
  r.add("GET", route("/reports/:report/export"), Access::Org, exportReport);
}

}  // namespace veskar::routes
