#pragma once
// A priced line in the shape of a sale record's line: sales and layaways answer the same one.
#include <functional>
#include <string>

#include "domain/pricing.h"

namespace veskar::domain {

// The line's fields but its id, components and promotions. `asSold`: the line keeps the
// presentation it was sold in (its code and name) and the cashier's discount reason and note;
// a layaway's line speaks of the base unit and keeps neither.
nlohmann::json saleLineJson(const PricedLine& l, bool asSold);

// The promotions applied to the line, each under the id `idOf` gives it.
nlohmann::json appliedPromotionsJson(const PricedLine& l, const std::function<std::string(const AppliedPromo&)>& idOf);

}  // namespace veskar::domain
