#pragma once
// A past of completed sales for an organization's catalog, written to the same tables a
// completion writes (sales, payments, stock ledger, drawer, points), so every report and list
// reads them as the counter's own.
#include <cstdint>
#include <string>

#include "db/db.h"

namespace veskar::seed {

struct SalesPlan {
  std::string orgId;
  int sales = 70000;
  int days = 365;  // back from now, in the organization's zone
  std::uint32_t rngSeed = 7;
  int customerShare = 20;  // percent of sales with a customer
};

struct SalesSeeded {
  int sales = 0;
  int lines = 0;
  int cashSessions = 0;
};

// Inside the caller's write transaction. Sales are written oldest first so their numbers
// follow time, one closed drawer session per register and day; stock sold beyond what a
// warehouse holds is covered by an opening a day before the first sale.
SalesSeeded seedSalesHistory(db::Connection& c, const SalesPlan& plan);

}  // namespace veskar::seed
