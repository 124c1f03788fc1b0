#pragma once
#include <string>

#include "db/db.h"

namespace veskar::seed {
// The SAT catalog subset the stand-in has "imported", and the SAT keys of some demo products.
void seedFiscal(db::Connection& c, const std::string& orgId);
}  // namespace veskar::seed
