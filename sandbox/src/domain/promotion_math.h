#pragma once
// The arithmetic of automatic offers, apart from where the offers and the sale come from.
// Every figure is in ten-thousandths; proportional shares round half up and the last share
// takes the remainder, so the shares always add up to the offer's discount.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/decimal.h"

namespace veskar::domain {

struct OfferTerms {
  std::string type;  // percentage_discount, fixed_discount, quantity_price, buy_x_get_y
  dec::Fixed percentageOff = 0;
  dec::Fixed fixedAmount = 0;
  std::int64_t quantityRequired = 0;
  dec::Fixed quantityPrice = 0;
  std::int64_t buyQuantity = 0;
  std::int64_t payQuantity = 0;
  std::optional<dec::Fixed> minimumQuantity;
  std::optional<dec::Fixed> minimumAmount;
};

// One sale line as an offer sees it.
struct OfferLine {
  dec::Fixed quantity = 0;   // as captured
  dec::Fixed unitPrice = 0;  // after price lists and wholesale
  dec::Fixed gross = 0;      // quantity × unit price
  dec::Fixed available = 0;  // what earlier offers left of the gross
};

struct OfferShare {
  dec::Fixed discount = 0;
  dec::Fixed affectedQuantity = 0;
};

// The discount of one offer over its eligible lines, one share per line in the same order;
// nullopt when its minimums are not met or it gives nothing. Package and "lleva X, paga Y"
// offers count whole units only: the packages take the dearest units, the free units are the
// cheapest ones.
std::optional<std::vector<OfferShare>> offerDiscount(const OfferTerms& terms, const std::vector<OfferLine>& lines);

struct OfferCandidate {
  std::string id;
  std::int64_t priority = 0;
  bool stackable = false;
  OfferTerms terms;
  std::vector<std::size_t> lines;  // indexes of the eligible sale lines
};

struct OfferApplied {
  std::size_t candidate = 0;  // index into the candidates
  std::size_t line = 0;
  OfferShare share;
};

// Chooses the offers of a sale. A line takes at most one exclusive offer: the exclusive offers
// are chosen greedily by the greatest discount, then the higher priority, then the smaller
// identifier. Cumulative offers then apply, higher priority first, to the lines no exclusive
// offer took, each on what the earlier ones left.
std::vector<OfferApplied> chooseOffers(const std::vector<OfferCandidate>& candidates,
                                       const std::vector<OfferLine>& lines);

}  // namespace veskar::domain
