// The arithmetic of automatic offers in fixed point, the choice among several offers, and the
// local time of the organization's zone.
#include "domain/promotion_math.h"

#include <gtest/gtest.h>

#include "util/clock.h"
#include "util/zone.h"

namespace veskar::testing {
namespace {

using domain::OfferLine;
using domain::OfferTerms;

// The parse result is dereferenced unchecked, so pass only literals that dec::parse accepts.
dec::Fixed d(const char* text) { return *dec::parse(text); }

// Quantity times price fills both of the last two fields, so 2 at 19 starts out with 38 in each.
OfferLine line(const char* quantity, const char* price) {
  dec::Fixed gross = *dec::mul(d(quantity), d(price));
  return {d(quantity), d(price), gross, gross};
}

// The percentage is written as people say it: "12.5" takes 12.5 %, not 0.125.
OfferTerms percent(const char* p) {
  OfferTerms t;
  t.type = "percentage_discount";
  t.percentageOff = d(p);
  return t;
}
// The amount is taken once over all the lines together, not once per unit or per line, and is
// capped at what those lines are worth.
OfferTerms fixed(const char* amount) {
  OfferTerms t;
  t.type = "fixed_discount";
  t.fixedAmount = d(amount);
  return t;
}
// The price is for the whole pack. Seven units at 9 in packs of 3 for 25 make two packs, which
// save 54 - 50 = 4, and the seventh unit keeps its own price. A pack dearer than its units gives
// no offer.
OfferTerms pack(std::int64_t quantity, const char* price) {
  OfferTerms t;
  t.type = "quantity_price";
  t.quantityRequired = quantity;
  t.quantityPrice = d(price);
  return t;
}
// Out of each full group of buy units only pay are charged, and the cheapest are the free ones.
// The affected quantity still counts the whole group: with 2 units at 20 and 1 at 10 the discount
// is 10, but all 3 units are affected.
OfferTerms buyPay(std::int64_t buy, std::int64_t pay) {
  OfferTerms t;
  t.type = "buy_x_get_y";
  t.buyQuantity = buy;
  t.payQuantity = pay;
  return t;
}
// Takes the terms by value and hands the changed copy back, so a minimum can be added inside the
// initializer of the case table.
template <typename F>
OfferTerms with(OfferTerms t, F change) {
  change(t);
  return t;
}

TEST(OfferArithmetic, EachTypeInFixedPoint) {
  struct Case {
    const char* name;
    OfferTerms terms;
    std::vector<OfferLine> lines;
    std::vector<const char*> discounts;  // empty: the offer does not apply
    // Runs parallel to discounts and is read with the same index, so it needs an entry for each
    // discount.
    std::vector<const char*> affected;
  };
  // Half of 0.0003 is 0.00015 and becomes 0.0002; 12.5 % of 0.0004 is 0.00005 and becomes 0.0001.
  // A split must add up to the exact amount: thirds of 10 give 3.3333 twice, and the last line
  // gets 10 - 6.6666 = 3.3334. The minimum amount is inclusive, so 38 passes for 2 at 19 and
  // 38.0001 does not.
  const Case cases[] = {
      {"10 % of 2 × 19", percent("10"), {line("2", "19")}, {"3.8000"}, {"2.0000"}},
      {"50 % of 0.0003 rounds half up", percent("50"), {line("1", "0.0003")}, {"0.0002"}, {"1.0000"}},
      {"12.5 % of 0.0004 rounds half up", percent("12.5"), {line("1", "0.0004")}, {"0.0001"}, {"1.0000"}},
      {"100 % takes the whole line", percent("100"), {line("3", "7.3333")}, {"21.9999"}, {"3.0000"}},
      {"fixed 5 once over 2 × 22", fixed("5"), {line("2", "22")}, {"5.0000"}, {"2.0000"}},
      {"fixed 50 capped at the eligible 44", fixed("50"), {line("2", "22")}, {"44.0000"}, {"2.0000"}},
      {"fixed 10 split 3:1",
       fixed("10"),
       {line("1", "30"), line("1", "10")},
       {"7.5000", "2.5000"},
       {"1.0000", "1.0000"}},
      {"fixed 10 split in thirds, last takes the rest",
       fixed("10"),
       {line("1", "10"), line("1", "10"), line("1", "10")},
       {"3.3333", "3.3333", "3.3334"},
       {"1.0000", "1.0000", "1.0000"}},
      {"3 for 25 at 9 with 7 units: two packs", pack(3, "25"), {line("7", "9")}, {"4.0000"}, {"6.0000"}},
      {"3 for 25 with 2 units: no pack", pack(3, "25"), {line("2", "9")}, {}, {}},
      {"3 for 30 at 9: the pack costs more", pack(3, "30"), {line("3", "9")}, {}, {}},
      {"pack takes the dearest units first",
       pack(2, "15"),
       {line("1", "5"), line("2", "10")},
       {"0.0000", "5.0000"},
       {"0.0000", "2.0000"}},
      {"3 × 2 with 3 units", buyPay(3, 2), {line("3", "14")}, {"14.0000"}, {"3.0000"}},
      {"3 × 2 with 5 units: one group", buyPay(3, 2), {line("5", "14")}, {"14.0000"}, {"3.0000"}},
      {"3 × 2 with 6 units: two groups", buyPay(3, 2), {line("6", "14")}, {"28.0000"}, {"6.0000"}},
      {"3 × 2 frees the cheapest unit of the set",
       buyPay(3, 2),
       {line("2", "20"), line("1", "10")},
       {"0.0000", "10.0000"},
       {"2.0000", "1.0000"}},
      {"2 × 1 counts whole units of a weighed line", buyPay(2, 1), {line("2.5", "10")}, {"10.0000"}, {"2.0000"}},
      {"minimum quantity 3 not reached",
       with(percent("10"), [](OfferTerms& t) { t.minimumQuantity = d("3"); }),
       {line("2", "19")},
       {},
       {}},
      {"minimum amount reached exactly",
       with(fixed("5"), [](OfferTerms& t) { t.minimumAmount = d("38"); }),
       {line("2", "19")},
       {"5.0000"},
       {"2.0000"}},
      {"minimum amount missed by a ten-thousandth",
       with(fixed("5"), [](OfferTerms& t) { t.minimumAmount = d("38.0001"); }),
       {line("2", "19")},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shares = domain::offerDiscount(c.terms, c.lines);
    // An offer that does not apply yields no value at all, which differs from shares of zero. The
    // continue keeps the dereferences below away from the empty result.
    if (c.discounts.empty()) {
      EXPECT_FALSE(shares.has_value());
      continue;
    }
    ASSERT_TRUE(shares.has_value());
    // There is one share per line of the sale, zero shares included, so position i means the same
    // line in the input and in the result.
    ASSERT_EQ(shares->size(), c.discounts.size());
    for (std::size_t i = 0; i < c.discounts.size(); ++i) {
      EXPECT_EQ(dec::format((*shares)[i].discount), c.discounts[i]) << "line " << i;
      EXPECT_EQ(dec::format((*shares)[i].affectedQuantity), c.affected[i]) << "line " << i;
    }
  }
}

TEST(OfferChoice, ExclusiveOffersTakeTheBestAndCumulativeOnesStack) {
  using domain::OfferCandidate;
  // The last argument holds positions in the case's own lines vector, so {1} means its second
  // line.
  auto cand = [](const char* id, std::int64_t priority, bool stackable, OfferTerms t, std::vector<std::size_t> lines) {
    return OfferCandidate{id, priority, stackable, std::move(t), std::move(lines)};
  };
  struct Case {
    const char* name;
    std::vector<OfferCandidate> candidates;
    std::vector<OfferLine> lines;
    std::vector<std::pair<std::string, const char*>> applied;  // offer id and discount, in order
  };
  // Both offers in the tie cases are worth exactly 10 on a line of 100. In the first stacking case
  // the order shows in the figures: 10 % of 100 is 10 and then the fixed 10 follows, whereas the
  // reverse order would leave 10 % of 90, which is 9. In the last case 40 off leaves 60, so 50 %
  // is 30 and not 50.
  const Case cases[] = {
      {"the greater exclusive discount wins",
       {cand("a", 0, false, fixed("5"), {0}), cand("b", 0, false, percent("10"), {0})},
       {line("1", "100")},
       {{"b", "10.0000"}}},
      {"a tie goes to the higher priority",
       {cand("a", 0, false, fixed("10"), {0}), cand("b", 5, false, percent("10"), {0})},
       {line("1", "100")},
       {{"b", "10.0000"}}},
      {"a tie of priority goes to the smaller identifier",
       {cand("b", 0, false, fixed("10"), {0}), cand("a", 0, false, percent("10"), {0})},
       {line("1", "100")},
       {{"a", "10.0000"}}},
      {"exclusive offers on different lines both apply",
       {cand("a", 0, false, percent("10"), {0}), cand("b", 0, false, buyPay(3, 2), {1})},
       {line("1", "100"), line("3", "14")},
       {{"b", "14.0000"}, {"a", "10.0000"}}},
      {"cumulative offers stack on what the earlier left, higher priority first",
       {cand("a", 0, true, fixed("10"), {0}), cand("b", 1, true, percent("10"), {0})},
       {line("1", "100")},
       {{"b", "10.0000"}, {"a", "10.0000"}}},
      {"a line an exclusive offer took gets no cumulative one",
       {cand("a", 0, true, percent("50"), {0}), cand("b", 0, false, percent("10"), {0})},
       {line("1", "100")},
       {{"b", "10.0000"}}},
      {"a cumulative percentage after a fixed one works on the rest",
       {cand("a", 2, true, fixed("40"), {0}), cand("b", 1, true, percent("50"), {0})},
       {line("1", "100")},
       {{"a", "40.0000"}, {"b", "30.0000"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto applied = domain::chooseOffers(c.candidates, c.lines);
    ASSERT_EQ(applied.size(), c.applied.size());
    for (std::size_t i = 0; i < applied.size(); ++i) {
      // The result names an offer by its position in the candidates passed in, so the identifier
      // has to be looked up in that same vector.
      EXPECT_EQ(c.candidates[applied[i].candidate].id, c.applied[i].first);
      EXPECT_EQ(dec::format(applied[i].share.discount), c.applied[i].second);
    }
  }
}

TEST(OrganizationZone, OffsetsAndLocalTimesAcrossZones) {
  struct Case {
    const char* zone;
    const char* text;     // as sent
    const char* instant;  // the UTC instant it names
    const char* local;    // shown in the zone
  };
  // Text without an offset is wall-clock time in the zone, and a date alone is its midnight. Text
  // with an offset or Z already names an instant, so the zone matters only for display: 12:00Z
  // shows as 06:00 in Mexico City. The offset follows the date given, hence 08:00 in Tijuana is
  // 15:00Z in July and 16:00Z in January.
  const Case cases[] = {
      {"America/Mexico_City", "2026-03-01T00:00", "2026-03-01T06:00:00.000Z", "01/03/2026 00:00"},
      {"America/Mexico_City", "2026-03-01", "2026-03-01T06:00:00.000Z", "01/03/2026 00:00"},
      {"America/Mexico_City", "2026-01-01T10:00:00-06:00", "2026-01-01T16:00:00.000Z", "01/01/2026 10:00"},
      {"America/Mexico_City", "2026-01-01T12:00:00.000Z", "2026-01-01T12:00:00.000Z", "01/01/2026 06:00"},
      {"America/Cancun", "2026-07-01T23:30", "2026-07-02T04:30:00.000Z", "01/07/2026 23:30"},
      {"America/Tijuana", "2026-07-01T08:00", "2026-07-01T15:00:00.000Z", "01/07/2026 08:00"},  // summer time
      {"America/Tijuana", "2026-01-15T08:00", "2026-01-15T16:00:00.000Z", "15/01/2026 08:00"},
      {"UTC", "2026-12-31T23:59:59", "2026-12-31T23:59:59.000Z", "31/12/2026 23:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.text);
    auto instant = zone::instantFrom(c.text, c.zone);
    ASSERT_TRUE(instant.has_value());
    EXPECT_EQ(clock::isoFromMillis(*instant), c.instant);
    EXPECT_EQ(zone::localText(*instant, c.zone), c.local);
  }
  // Month 13 and hour 25 have the right shape, so the ranges must be checked too, not rolled over
  // into the next year or day.
  for (const char* bad : {"", "2026-13-01T00:00", "mañana", "2026-01-01T25:00"})
    EXPECT_FALSE(zone::instantFrom(bad, "America/Mexico_City").has_value()) << bad;
}

}  // namespace
}  // namespace veskar::testing
