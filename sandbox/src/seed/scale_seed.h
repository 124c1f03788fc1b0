#pragma once
// The demo grocery at the size of a busy store (`veskar-sandbox --scale`): tens of thousands of
// products and a year of sales, to measure the counter and the back office against.
#include "db/db.h"
#include "seed/sales_history.h"

namespace veskar::seed {

struct ScaleSeeded {
  bool already = false;  // this database holds the scale data from an earlier start
  int products = 0, variants = 0, codes = 0, customers = 0;
  SalesSeeded sales;
};

// Adds to "Abarrotes La Esperanza", in one transaction: 20,000 products (some with size
// variants, some sold also by the box with its own code; EAN-13 codes, some internal codes),
// their opening stock in both branches, 3,000 customers and about 70,000 completed sales of
// the last year. Does nothing when the database already holds them.
ScaleSeeded seedScale(db::Connection& c);

}  // namespace veskar::seed
