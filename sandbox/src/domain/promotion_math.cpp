/*
 * Works out what automatic offers take off a sale, from numbers handed in and without touching
 * storage. offerDiscount prices one offer over a set of lines and chooseOffers runs it for many
 * candidates, carrying the amount still available on each line from one applied offer to the next.
 * Exclusive offers are settled first and lock their lines; stackable ones then work through the
 * lines left over. Pack and "buy X pay Y" offers first expand the lines into single whole units
 * sorted by price.
 */
#include "domain/promotion_math.h"

#include <algorithm>
#include <numeric>

namespace veskar::domain {

namespace {

using dec::Fixed;

// Splits `total` over `weights` in proportion, the last non-zero weight taking the remainder.
std::vector<Fixed> split(Fixed total, const std::vector<Fixed>& weights) {
  std::vector<Fixed> out(weights.size(), 0);
  Fixed sum = std::accumulate(weights.begin(), weights.end(), Fixed{0});
  // With no positive weight there is nothing to divide by, so every share stays zero.
  if (sum <= 0) return out;
  std::size_t last = 0;
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0) last = i;
  Fixed given = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    // Taking the remainder absorbs rounding: 10.00 over three equal weights gives 3.3333, 3.3333
    // and 3.3334.
    out[i] = i == last ? total - given : dec::scale(total, weights[i], sum).value_or(0);
    given += out[i];
  }
  return out;
}

struct Unit {
  std::size_t line;
  Fixed price;
};

// Every whole unit of the lines, dearest first (stable, so equal prices keep line order).
std::vector<Unit> wholeUnits(const std::vector<OfferLine>& lines) {
  std::vector<Unit> units;
  // Integer division drops the fraction, so a quantity of 2.5 (25000 / 10000) yields two units.
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (Fixed n = 0; n < lines[i].quantity / dec::kOne; ++n) units.push_back({i, lines[i].unitPrice});
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.price > b.price; });
  return units;
}

}  // namespace

std::optional<std::vector<OfferShare>> offerDiscount(const OfferTerms& t, const std::vector<OfferLine>& lines) {
  if (lines.empty()) return std::nullopt;
  // The minimums are tested against quantity and gross, so earlier discounts do not make a line
  // set fall below them; only `available` reflects those discounts.
  Fixed quantity = 0, amount = 0, available = 0;
  for (const auto& l : lines) quantity += l.quantity, amount += l.gross, available += l.available;
  if (t.minimumQuantity && quantity < *t.minimumQuantity) return std::nullopt;
  if (t.minimumAmount && amount < *t.minimumAmount) return std::nullopt;

  std::vector<OfferShare> shares(lines.size());
  if (t.type == "percentage_discount") {
    for (std::size_t i = 0; i < lines.size(); ++i)
      shares[i] = {dec::scale(lines[i].available, t.percentageOff, dec::fromInt(100)).value_or(0), lines[i].quantity};
  } else if (t.type == "fixed_discount") {
    std::vector<Fixed> weights;
    for (const auto& l : lines) weights.push_back(l.available);
    // Capping at what is available keeps a 50.00 offer on 30.00 of goods from giving more than
    // 30.00.
    auto parts = split(std::min(t.fixedAmount, available), weights);
    for (std::size_t i = 0; i < lines.size(); ++i) shares[i] = {parts[i], lines[i].quantity};
  } else if (t.type == "quantity_price" && t.quantityRequired > 0) {
    auto units = wholeUnits(lines);
    // Seven units with three required make two packs: six units are taken and the cheapest one
    // keeps its normal price.
    std::size_t packs = units.size() / static_cast<std::size_t>(t.quantityRequired);
    std::size_t taken = packs * static_cast<std::size_t>(t.quantityRequired);
    std::vector<Fixed> regular(lines.size(), 0);
    Fixed regularTotal = 0;
    for (std::size_t u = 0; u < taken; ++u) {
      regular[units[u].line] += units[u].price;
      shares[units[u].line].affectedQuantity += dec::kOne;
      regularTotal += units[u].price;
    }
    // Two packs at 50.00 replacing units worth 120.00 save 20.00, which is shared by each line's
    // regular value inside the packs. Packs dearer than the loose units void the offer.
    Fixed saving = regularTotal - static_cast<Fixed>(packs) * t.quantityPrice;
    if (saving <= 0) return std::nullopt;
    auto parts = split(saving, regular);
    for (std::size_t i = 0; i < lines.size(); ++i) shares[i].discount = parts[i];
  } else if (t.type == "buy_x_get_y" && t.buyQuantity > t.payQuantity && t.payQuantity >= 1) {
    auto units = wholeUnits(lines);
    // With buy 3, pay 2 and seven units there are two groups, six grouped units and two free ones.
    std::size_t groups = units.size() / static_cast<std::size_t>(t.buyQuantity);
    std::size_t grouped = groups * static_cast<std::size_t>(t.buyQuantity);
    std::size_t free = groups * static_cast<std::size_t>(t.buyQuantity - t.payQuantity);
    for (std::size_t u = 0; u < grouped; ++u) shares[units[u].line].affectedQuantity += dec::kOne;
    // The cheapest units of the whole set go free.
    for (std::size_t k = 0; k < free; ++k) {
      // Units run dearest first, so counting back from the end picks the cheapest.
      const Unit& unit = units[units.size() - 1 - k];
      shares[unit.line].discount += unit.price;
    }
  } else {
    return std::nullopt;
  }
  Fixed total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line that an earlier offer already reduced cannot give more than it has left, so the
    // shares may total less here than the saving computed above.
    shares[i].discount = std::clamp(shares[i].discount, Fixed{0}, lines[i].available);
    total += shares[i].discount;
  }
  if (total <= 0) return std::nullopt;
  return shares;
}

std::vector<OfferApplied> chooseOffers(const std::vector<OfferCandidate>& candidates,
                                       const std::vector<OfferLine>& lines) {
  std::vector<OfferApplied> out;
  std::vector<OfferLine> state = lines;
  // Whatever `available` the caller passed is overwritten; every sale starts from the gross.
  for (auto& l : state) l.available = l.gross;
  std::vector<bool> taken(lines.size(), false), used(candidates.size(), false);

  // `idx` maps each share back to its sale line, since the view holds just the lines still open to
  // this candidate. Indexes beyond the sale are ignored.
  auto evaluate = [&](std::size_t ci, bool freeOnly, std::vector<std::size_t>& idx) {
    idx.clear();
    std::vector<OfferLine> view;
    for (std::size_t li : candidates[ci].lines)
      if (li < state.size() && !(freeOnly && taken[li])) idx.push_back(li), view.push_back(state[li]);
    return offerDiscount(candidates[ci].terms, view);
  };
  auto sumOf = [](const std::vector<OfferShare>& s) {
    Fixed t = 0;
    for (const auto& x : s) t += x.discount;
    return t;
  };

  // Exclusive offers, greediest first.
  for (;;) {
    // Each round prices the unused exclusive candidates again, because the lines taken by the last
    // winner can change or void their discounts.
    std::optional<std::size_t> best;
    Fixed bestTotal = 0;
    for (std::size_t ci = 0; ci < candidates.size(); ++ci) {
      if (used[ci] || candidates[ci].stackable) continue;
      std::vector<std::size_t> idx;
      auto shares = evaluate(ci, true, idx);
      if (!shares) continue;
      Fixed total = sumOf(*shares);
      const auto& c = candidates[ci];
      bool better = !best || total > bestTotal ||
                    (total == bestTotal && (c.priority > candidates[*best].priority ||
                                            (c.priority == candidates[*best].priority && c.id < candidates[*best].id)));
      if (better) best = ci, bestTotal = total;
    }
    if (!best) break;
    used[*best] = true;
    std::vector<std::size_t> idx;
    // Nothing has changed since the winner was priced, so this gives the same shares and the
    // optional holds a value.
    auto shares = evaluate(*best, true, idx);
    for (std::size_t k = 0; k < idx.size(); ++k) {
      // A line the winner counted is locked even when its own share is zero.
      taken[idx[k]] = true;
      if ((*shares)[k].discount == 0) continue;
      state[idx[k]].available -= (*shares)[k].discount;
      out.push_back({*best, idx[k], (*shares)[k]});
    }
  }

  // Cumulative offers on the remaining lines.
  std::vector<std::size_t> order;
  for (std::size_t ci = 0; ci < candidates.size(); ++ci)
    if (candidates[ci].stackable) order.push_back(ci);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (candidates[a].priority != candidates[b].priority) return candidates[a].priority > candidates[b].priority;
    return candidates[a].id < candidates[b].id;
  });
  for (std::size_t ci : order) {
    std::vector<std::size_t> idx;
    // Lines are not marked as taken here, so offers pile up: two of 10 % on 100.00 give 10.00,
    // then 9.00 on the remaining 90.00.
    auto shares = evaluate(ci, true, idx);
    if (!shares) continue;
    for (std::size_t k = 0; k < idx.size(); ++k) {
      if ((*shares)[k].discount == 0) continue;
      state[idx[k]].available -= (*shares)[k].discount;
      out.push_back({ci, idx[k], (*shares)[k]});
    }
  }
  return out;
}

}  // namespace veskar::domain
