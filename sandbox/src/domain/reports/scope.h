#pragma once
// Everything one report computation reads: the database, the organization, the checked
// query, its period, and which branches the member may see.
#include <string>
#include <vector>

#include "db/db.h"
#include "domain/reports/query.h"
#include "domain/reports/table.h"

namespace veskar::reports {

struct Scope {
  db::Connection& db;
  std::string orgId;
  Query q;
  Period period;
  // Branches the report covers: the chosen one, else every branch the member may see.
  std::vector<std::string> branches;
};

// A WHERE fragment with its bound texts, built a condition at a time.
struct Where {
  std::string sql;
  std::vector<std::string> binds;
  Where& add(const std::string& condition, std::vector<std::string> values = {});
  // `column IN (the scope's branches)`.
  Where& branches(const std::string& column, const Scope& s);
};

// A variant's name as people read it from `v` (variants) and `p` (products): the product, and
// the combination unless it is the only one ("Default").
extern const char* const kVariantLabel;
// The query's catalog filters (variant, product, category, brand) on `v` and `p`.
Where catalogWhere(const Scope& s, Where w);
// With catalog filters set: keeps only what holds at least one matching line of `linesTable`
// (aliased `l`, joined to its owner by `linkCondition`).
Where& withMatchingLine(const Scope& s, Where& w, const std::string& linesTable, const std::string& linkCondition);

db::Stmt prepare(db::Connection& db, const std::string& sql, const std::vector<std::string>& binds);
bool tableExists(db::Connection& db, const std::string& name);
// "?,?,?" for n values.
std::string placeholders(std::size_t n);

// Ten-thousandths as the service's decimal text.
std::string fixedText(std::int64_t value);
std::string countText(std::int64_t value);
// The instant a local day starts, as ISO text.
std::string dayStartIso(const Scope& s, Day day);

Table salesSummary(Scope& s);
Table salesReport(Scope& s);
Table productsReport(Scope& s);
Table slowMovingReport(Scope& s);
Table inventoryReport(Scope& s);
Table customersReport(Scope& s);
Table creditReport(Scope& s);
Table cashReport(Scope& s);
Table lotsReport(Scope& s);
Table purchasesReport(Scope& s);
Table payablesReport(Scope& s);
// What suppliers are owed now on received purchases, over the whole organization.
std::int64_t payablesNow(Scope& s);
Table promotionsReport(Scope& s);
Table pricingReport(Scope& s);
Table appointmentsReport(Scope& s, bool byProvider);
// A report whose records the service does not keep yet: its columns, no rows, and a note.
Table emptyReport(const std::string& report);

}  // namespace veskar::reports
