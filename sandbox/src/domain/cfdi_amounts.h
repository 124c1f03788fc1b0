#pragma once
// A sale's amounts as the concepts of a CFDI carry them: whole cents that add up to the
// sale's total exactly, whatever the rounding of its lines in ten-thousandths.
#include <cstdint>
#include <string>
#include <vector>

#include "util/decimal.h"

namespace veskar::domain::cfdi {

using Cents = std::int64_t;

struct SaleLineAmounts {
  dec::Fixed taxBase = 0;  // the line's amount before tax, after its discounts
  dec::Fixed tax = 0;
};

struct ConceptAmounts {
  Cents amount = 0;    // Importe
  Cents discount = 0;  // Descuento: the sale's own discounts and points, shared by amount
  Cents tax = 0;
  Cents base() const { return amount - discount; }
};

struct DocumentAmounts {
  std::vector<ConceptAmounts> concepts;
  Cents subtotal = 0, discount = 0, tax = 0, total = 0;
};

// Ten-thousandths to cents, half away from zero.
Cents toCents(dec::Fixed value);
// "1234.50"
std::string centsText(Cents value);

// The concepts' amounts for lines whose total after the sale's discounts is `saleTotal`.
// What the sale takes off as a whole (discount, points) becomes the concepts' discounts in
// proportion to their amounts (largest remainder); a rounding excess goes to the largest amount.
// The concepts' taxes add up to `saleTax` in cents: the lines with the largest taxes take the
// cent or two that rounding each line on its own leaves over or short.
DocumentAmounts documentAmounts(const std::vector<SaleLineAmounts>& lines, dec::Fixed saleTotal, dec::Fixed saleTax);

}  // namespace veskar::domain::cfdi
