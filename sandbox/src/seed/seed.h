#pragma once
#include "db/db.h"

namespace veskar::seed {
// Writes the demo business when the database holds no organization yet.
void seedIfEmpty(db::Connection& c);
// Computes the EAN-13 check digit of the first 12 digits and returns the full code.
std::string ean13(const std::string& twelveDigits);
}  // namespace veskar::seed
