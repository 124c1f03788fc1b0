#pragma once
// Answers from the business's own records for a few question shapes: today's sales, a
// product's price or stock, and the open cash. Anything else is left to the guides.
#include <optional>
#include <string>
#include <string_view>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar::help {

struct Scope {
  std::string orgId, branchId, timeZone;
};

// The answer in light mark-up, or nullopt when the question is not one of these shapes.
std::optional<std::string> answerFromRecords(db::Connection& c, const Scope& scope, std::string_view question);

// "$1,234.50".
std::string moneyText(dec::Fixed value);

}  // namespace veskar::help
