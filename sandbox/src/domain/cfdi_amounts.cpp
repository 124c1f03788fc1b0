/*
 * Rounds each line to cents on its own, then repairs the sums. Taxes are settled first, cent by
 * cent, because the gap to the sale's total is measured with the corrected taxes; that gap then
 * becomes discounts or is added to one amount.
 */
#include "domain/cfdi_amounts.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace veskar::domain::cfdi {

Cents toCents(dec::Fixed value) {
  // Division truncates toward zero and the remainder keeps the sign, so -12350 gives -123 and -50,
  // then steps to -124.
  Cents whole = value / 100, rest = value % 100;
  if (rest >= 50) ++whole;
  if (rest <= -50) --whole;
  return whole;
}

std::string centsText(Cents value) {
  char buf[40];
  // The sign is written apart because -50 / 100 is 0 and would lose its minus; this gives "-0.50".
  Cents magnitude = value < 0 ? -value : value;
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", value < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
                static_cast<long long>(magnitude % 100));
  return buf;
}

DocumentAmounts documentAmounts(const std::vector<SaleLineAmounts>& lines, dec::Fixed saleTotal, dec::Fixed saleTax) {
  DocumentAmounts d;
  for (const auto& l : lines) d.concepts.push_back({toCents(l.taxBase), 0, toCents(l.tax)});
  if (d.concepts.empty()) return d;
  // Three taxes of 0.3350 round to 34 cents each, 102 in all, against 101 for a sale tax of
  // 1.0050: the drift of 1 takes a cent from the first line.
  Cents drift = -toCents(saleTax);
  for (const auto& c : d.concepts) drift += c.tax;
  std::vector<std::size_t> byTax(d.concepts.size());
  std::iota(byTax.begin(), byTax.end(), std::size_t{0});
  std::stable_sort(byTax.begin(), byTax.end(),
                   [&](std::size_t a, std::size_t b) { return d.concepts[a].tax > d.concepts[b].tax; });
  // Only lines that carry tax take a cent; a drift larger than they can absorb is left as it is.
  for (std::size_t k = 0; drift != 0 && k < 2 * byTax.size() && d.concepts[byTax[k % byTax.size()]].tax > 0; ++k) {
    Cents step = drift > 0 ? 1 : -1;
    d.concepts[byTax[k % byTax.size()]].tax -= step;
    drift -= step;
  }
  Cents amounts = 0, taxes = 0;
  for (const auto& c : d.concepts) amounts += c.amount, taxes += c.tax;
  Cents excess = amounts + taxes - toCents(saleTotal);
  if (excess < 0) {
    auto largest = std::max_element(d.concepts.begin(), d.concepts.end(),
                                    [](const auto& a, const auto& b) { return a.amount < b.amount; });
    // `excess` is negative here, so subtracting it raises the amount.
    largest->amount -= excess;
    amounts -= excess;
  } else if (excess > 0 && amounts > 0) {
    // Largest remainder: floor shares first, then one cent each to the largest remainders.
    std::vector<std::pair<Cents, std::size_t>> remainders;
    Cents given = 0;
    // An excess of 100 over three equal amounts gives 33 each; the cent left goes to the first.
    // The product is 128-bit so that it cannot overflow.
    for (std::size_t i = 0; i < d.concepts.size(); ++i) {
      __int128 share = static_cast<__int128>(excess) * d.concepts[i].amount;
      d.concepts[i].discount = static_cast<Cents>(share / amounts);
      given += d.concepts[i].discount;
      remainders.emplace_back(static_cast<Cents>(share % amounts), i);
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; given < excess && k < remainders.size(); ++k, ++given)
      ++d.concepts[remainders[k].second].discount;
  }
  for (const auto& c : d.concepts) {
    d.subtotal += c.amount;
    d.discount += c.discount;
    d.tax += c.tax;
  }
  d.total = d.subtotal - d.discount + d.tax;
  return d;
}

}  // namespace veskar::domain::cfdi
