/*
 * Writes a history of completed sales together with the payments, cash movements, stock movements,
 * points and closed cash sessions that belong to them. Writer::run loads branches, items, cashiers
 * and customers, and gives up before writing if there is nothing to sell or nobody to sell it. It
 * then creates the sales in time order while sessions, quantities sold and folio numbers build up
 * in memory. Those totals are written only after the last sale. Random choices come from one
 * generator seeded by the plan, so adding, removing or reordering a draw changes all that follow.
 */
#include "seed/sales_history.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <vector>

#include "domain/catalog.h"
#include "domain/customer_account.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/decimal.h"
#include "util/zone.h"

namespace veskar::seed {

using nlohmann::json;

namespace {

constexpr std::int64_t kDay = 86'400'000;

struct Till {
  std::string id, name;
};
struct Branch {
  std::string id, name, code, warehouseId, warehouseName;
  std::vector<Till> registers;
  // The last number given out. It starts from the stored counter, rises by one with each sale and
  // is written back once at the end of the run.
  std::int64_t folio = 0;
};
struct Person {
  std::string id, name;
  // Filled for customers and left empty for cashiers. The sale document dereferences it for
  // customers without a check.
  std::optional<std::string> code;
};
using People = std::vector<Person>;
struct Item {
  std::string variantId, productName, variantName, unitName, taxTreatment, catalogKind;
  std::optional<std::string> code, brand;
  dec::Fixed price = 0, taxRate = 0;
  bool taxIncluded = true, stocked = false;
};
struct Session {
  std::string id, registerId, branchId, cashierId, cashierName;
  std::int64_t opened = 0, closed = 0;
  // Sum of the cash sales only. The opening amount is added when the session is closed.
  dec::Fixed cash = 0;
};

constexpr dec::Fixed kOpeningCash = 500 * dec::kOne;

// Loads active branches with the warehouse they sell from: the default one if it is active, else
// the first active one by position. The inner join drops a branch that has no active warehouse.
std::vector<Branch> branchesOf(db::Connection& c, const std::string& orgId) {
  std::vector<Branch> out;
  auto b = c.prepare(
      "SELECT b.id, b.name, b.code, w.id, w.name FROM branches b JOIN warehouses w ON w.id = (SELECT id FROM "
      "warehouses WHERE branch_id = b.id AND status = 'active' ORDER BY is_default DESC, position LIMIT 1) "
      "WHERE b.org_id = ? AND b.status = 'active' ORDER BY b.position");
  b.bindAll(orgId);
  while (b.step()) out.push_back({b.text(0), b.text(1), b.text(2), b.text(3), b.text(4), {}, 0});
  for (auto& br : out) {
    auto r = c.prepare("SELECT id, name FROM registers WHERE branch_id = ? AND status = 'active' ORDER BY position");
    r.bindAll(br.id);
    while (r.step()) br.registers.push_back({r.text(0), r.text(1)});
    auto f = c.prepare("SELECT value FROM counters WHERE scope = ?");
    f.bindAll("folio:" + br.id);
    // Numbering carries on from the stored counter so that new folios do not repeat earlier ones.
    // Without a counter it stays 0 and the first sale gets number 1.
    if (f.step()) br.folio = f.i64(0);
  }
  // A sale picks its till with a remainder by the number of registers, so a branch with none would
  // cause a division by zero.
  std::erase_if(out, [](const Branch& br) { return br.registers.empty(); });
  return out;
}

// Loads what can be sold. Variants without a price in the given list drop out through the join,
// and bundles are excluded. The order matters, because pick favours items near the front.
std::vector<Item> itemsOf(db::Connection& c, const std::string& orgId, const std::string& listId) {
  std::vector<Item> out;
  // Lot-tracked goods are left out: which lot a sale took is not part of this history.
  auto st = c.prepare(
      "SELECT v.id, p.name, v.title, u.name, p.tax_treatment, p.catalog_kind, "
      "(SELECT code FROM codes WHERE variant_id = v.id AND presentation_id IS NULL ORDER BY is_primary DESC LIMIT 1), "
      "b.name, vp.amount, p.tax_rate, p.tax_included, p.track_inventory FROM variants v "
      "JOIN products p ON p.id = v.product_id JOIN units u ON u.id = p.unit_id "
      "JOIN variant_prices vp ON vp.variant_id = v.id AND vp.price_list_id = ? "
      "LEFT JOIN brands b ON b.id = p.brand_id WHERE p.org_id = ? AND p.status = 'active' AND v.status = 'active' "
      "AND p.catalog_kind <> 'bundle' AND v.track_lots = 0 ORDER BY p.position, v.position");
  st.bindAll(listId, orgId);
  while (st.step())
    out.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.optText(6), st.optText(7),
                   st.i64(8), st.i64(9), st.flag(10), st.flag(11)});
  return out;
}

// Moments of `count` sales over the last `days` days, oldest first: opening hours 8 to 21 in
// the organization's zone, busiest at midday and in the evening.
std::vector<std::int64_t> saleTimes(std::mt19937& rng, int count, int days, std::int64_t now, int offsetMinutes) {
  // The weights add up to 91, so 13:00 and 18:00, with 10 each, receive about 11% of the sales
  // apiece.
  static const int kHourWeight[] = {3, 5, 6, 7, 9, 10, 8, 6, 6, 8, 10, 8, 5};  // 8:00 to 20:59
  std::discrete_distribution<int> hour(std::begin(kHourWeight), std::end(kHourWeight));
  const std::int64_t offset = static_cast<std::int64_t>(offsetMinutes) * 60'000;
  // The division cuts off the time of day. At 03:00 UTC with an offset of -360 minutes it is 21:00
  // of the day before, and the result is the midnight that began that local day.
  const std::int64_t today = (now + offset) / kDay * kDay;  // local midnight, as local millis
  std::vector<std::int64_t> out;
  out.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(out.size()) < count) {
    // The day lies 0 to days - 1 back, so 30 days means today and the 29 before it.
    std::int64_t local = today - static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(days)) * kDay +
                         (8 + hour(rng)) * 3'600'000LL + static_cast<std::int64_t>(rng() % 3'600'000);
    // Moments of today that have not come yet are thrown away and drawn again, which is why the
    // loop counts results and not attempts. Subtracting the offset turns local time back into UTC.
    if (local - offset < now) out.push_back(local - offset);
  }
  // Later steps depend on this order: folios rise with time, and a session takes its opening from
  // its first sale and its closing from its last.
  std::sort(out.begin(), out.end());
  return out;
}

// What a cash customer hands over: the total, or the next 20, 50, 100, 200 or 500 pesos.
dec::Fixed tendered(std::mt19937& rng, dec::Fixed total) {
  static const dec::Fixed kSteps[] = {20, 50, 100, 200, 500};
  // One cash customer in four pays the exact amount.
  if (rng() % 4 == 0) return total;
  for (dec::Fixed step : kSteps) {
    dec::Fixed unit = step * dec::kOne;
    // Takes the first step for which five notes are enough and rounds up to a multiple of it. A
    // total of 87.50 becomes 100 in twenties. A total of 180 is over 100, so it moves on to
    // fifties and becomes 200. Above 2500 no step fits and the exact total is used.
    if (total <= unit * 5) return (total + unit - 1) / unit * unit;
  }
  return total;
}

class Writer {
 public:
  // The plan is held by reference, so it must outlive the writer.
  Writer(db::Connection& c, const SalesPlan& plan) : c_(c), plan_(plan), rng_(plan.rngSeed) {}

  SalesSeeded run() {
    SalesSeeded out;
    auto org = c_.prepare("SELECT timezone, currency FROM organizations WHERE id = ?");
    org.bindAll(plan_.orgId);
    if (!org.step()) return out;
    const std::string zoneName = org.text(0);
    currency_ = org.text(1);
    list_ = domain::defaultPriceList(c_, plan_.orgId);
    branches_ = branchesOf(c_, plan_.orgId);
    items_ = itemsOf(c_, plan_.orgId, list_.id);
    for (const auto& br : branches_) {
      // Whoever may sell at the branch.
      auto who = c_.prepare(
          "SELECT u.id, u.display_name FROM memberships m JOIN users u ON u.id = m.user_id WHERE m.org_id = ? AND "
          "m.status = 'active' AND (m.branch_access_mode = 'all' OR EXISTS (SELECT 1 FROM membership_branches mb "
          "WHERE mb.membership_id = m.id AND mb.branch_id = ?)) ORDER BY m.position");
      who.bindAll(plan_.orgId, br.id);
      People& list = cashiers_[br.id];
      while (who.step()) list.push_back({who.text(0), who.text(1), std::nullopt});
    }
    // sessionFor picks a cashier with a remainder by the size of this list, so a branch where
    // nobody may sell has to go before the first sale.
    std::erase_if(branches_, [&](const Branch& br) { return cashiers_[br.id].empty(); });
    auto cu = c_.prepare("SELECT id, name, code FROM customers WHERE org_id = ? AND status = 'active' ORDER BY seq");
    cu.bindAll(plan_.orgId);
    while (cu.step()) customers_.push_back({cu.text(0), cu.text(1), cu.text(2)});
    if (branches_.empty() || items_.empty()) return out;

    const std::int64_t now = clock::nowMillis();
    // The current offset serves the whole period. saleTimes and sessionFor must use the same one,
    // or sales of one local day could end up in two sessions.
    const int offset = zone::offsetMinutes(zoneName, now);
    for (std::int64_t at : saleTimes(rng_, plan_.sales, plan_.days, now, offset)) {
      out.lines += sale(at, offset);
      ++out.sales;
    }
    out.cashSessions = static_cast<int>(sessions_.size());
    closeSessions();
    // Dated before any sale can be. With 30 days the earliest sale is 29 days back at 8:00, while
    // this opening is 31 days back.
    settleStock(now - static_cast<std::int64_t>(plan_.days + 1) * kDay);
    for (const auto& br : branches_)
      c_.run("INSERT INTO counters VALUES(?,?) ON CONFLICT(scope) DO UPDATE SET value = excluded.value",
             "folio:" + br.id, br.folio);
    return out;
  }

 private:
  // Prepares each statement once and hands it out reset. The map compares the address of the text
  // and not its content, so pass string literals only: a temporary buffer could reuse an address
  // and fetch the wrong statement.
  db::Stmt& stmt(const char* sql) {
    auto it = stmts_.find(sql);
    if (it == stmts_.end()) it = stmts_.emplace(sql, c_.prepare(sql)).first;
    return it->second.reset();
  }

  // Popular goods sell far more often than the long tail (the slow-moving report has both).
  const Item& pick() {
    double u = std::uniform_real_distribution<double>(0, 1)(rng_);
    // Cubing pushes the draw towards zero. A u of 0.5 gives 0.125, so with 200 items half of the
    // picks fall among the first 25.
    return items_[static_cast<std::size_t>(u * u * u * static_cast<double>(items_.size()))];
  }

  // Gives each till one session per local day. The first sale of the day creates it, opens it ten
  // minutes (600,000 ms) earlier and draws the cashier who then rings up every sale of that till
  // and day.
  Session& sessionFor(const Branch& br, const Till& till, std::int64_t at, int offset) {
    std::int64_t day = (at + static_cast<std::int64_t>(offset) * 60'000) / kDay;
    auto key = std::pair(day, till.id);
    auto it = sessions_.find(key);
    if (it == sessions_.end()) {
      const People& staff = cashiers_[br.id];
      const Person& cashier = staff[rng_() % staff.size()];
      it = sessions_
               .emplace(key, Session{crypto::uuidFromName("scale-session:" + till.id + ":" + std::to_string(day)),
                                     till.id, br.id, cashier.id, cashier.name, at - 600'000, at, 0})
               .first;
    }
    // Overwritten by each sale. As sales arrive oldest first, the last value left is the latest
    // sale.
    it->second.closed = at;
    return it->second;
  }

  // Creates one sale with all its rows and returns its number of lines. It expects branches,
  // registers, cashiers and items to be non-empty, which run has ensured.
  int sale(std::int64_t atMillis, int offset) {
    // Must be a reference, since the folio counter of the branch is advanced further down.
    Branch& br = branches_[rng_() % branches_.size()];
    const Till& till = br.registers[rng_() % br.registers.size()];
    Session& session = sessionFor(br, till, atMillis, offset);
    const std::string at = clock::isoFromMillis(atMillis);
    const std::string saleId = crypto::uuid4();
    // customerShare is a percentage: 0 leaves every sale anonymous, and 100 gives each one a
    // customer as long as there are customers.
    const std::optional<Person> customer = !customers_.empty() && static_cast<int>(rng_() % 100) < plan_.customerShare
                                               ? std::optional(customers_[rng_() % customers_.size()])
                                               : std::nullopt;

    json lines = json::array();
    dec::Fixed subtotal = 0, taxTotal = 0, total = 0;
    // One to four lines, and one sale in five adds another 0 to 5, so a sale has at most 9.
    int count = 1 + static_cast<int>(rng_() % 4) + (rng_() % 5 == 0 ? static_cast<int>(rng_() % 6) : 0);
    for (int i = 0; i < count; ++i) {
      const Item& item = pick();
      // One line in four draws a quantity from 1 to 3, and the rest sell a single unit.
      dec::Fixed qty = dec::fromInt(1 + (rng_() % 4 == 0 ? rng_() % 3 : 0));
      dec::Fixed gross = *dec::mul(item.price, qty), tax = 0, base = gross, lineTotal = gross;
      if (item.taxTreatment == "taxable" && item.taxRate > 0) {
        if (item.taxIncluded) {
          // The price already contains the tax, so the base is divided out: 116 at a rate of 0.16
          // gives 100. Taking the tax as the remainder makes base and tax add up to the gross
          // amount exactly, whatever the rounding.
          base = *dec::div(gross, dec::kOne + item.taxRate);
          tax = gross - base;
        } else {
          // Here the tax comes on top: 100 at 0.16 gives a tax of 16 and a line total of 116.
          tax = *dec::mul(gross, item.taxRate);
          lineTotal = gross + tax;
        }
      }
      // The subtotal sums gross amounts, which contain the tax for tax-included items. It
      // therefore cannot be added to taxTotal to get the total: an included 116 gives subtotal
      // 116, tax 16 and total 116.
      subtotal += gross;
      taxTotal += tax;
      total += lineTotal;
      if (item.stocked) {
        stmt("INSERT INTO inventory_movements VALUES(?,?,?,?,?,'sale',?,?)")
            .bindAll(crypto::uuid4(), plan_.orgId, br.warehouseId, item.variantId, -qty, saleId, at)
            .run();
        // Only the ledger is written during the sale. The stock row is corrected once per
        // warehouse and variant in settleStock, from the sums gathered here.
        sold_[{br.warehouseId, item.variantId}] += qty;
      }
      // Names, price and tax are copied into the line, so the document keeps what was sold even if
      // the catalog changes. Discounts and promotions are fixed at none, so the net amount equals
      // the gross.
      lines.push_back({{"id", crypto::uuidFromName(saleId + ":line:" + std::to_string(i))},
                       {"variantId", item.variantId},
                       {"quantity", dec::format(qty)},
                       {"baseQuantity", dec::format(qty)},
                       {"unitPrice", dec::format(item.price)},
                       {"grossAmount", dec::format(gross)},
                       {"wholesaleApplied", false},
                       {"discountAmount", "0.0000"},
                       {"promotionDiscountAmount", "0.0000"},
                       {"netAmount", dec::format(gross)},
                       {"taxAmount", dec::format(tax)},
                       {"taxRate", dec::format(item.taxRate)},
                       {"taxTreatment", item.taxTreatment},
                       {"taxIncluded", item.taxIncluded},
                       {"taxableBaseAmount", dec::format(base)},
                       {"totalAmount", dec::format(lineTotal)},
                       {"discountReason", nullptr},
                       {"note", nullptr},
                       {"productName", item.productName},
                       {"variantName", item.variantName},
                       {"unitName", item.unitName},
                       {"code", item.code ? json(*item.code) : json(nullptr)},
                       {"brandName", item.brand ? json(*item.brand) : json(nullptr)},
                       {"trackInventory", item.stocked},
                       {"catalogKind", item.catalogKind},
                       {"presentationId", nullptr},
                       {"presentationName", nullptr},
                       {"conversionFactor", "1.0000"},
                       {"components", json::array()},
                       {"promotions", json::array()}});
    }

    // Two sales in three are paid in cash. Of the others, one in five is a bank transfer and the
    // rest are by card.
    const bool cash = rng_() % 3 != 0;
    const std::string method = cash ? "cash" : (rng_() % 5 == 0 ? "bank_transfer" : "card");
    const dec::Fixed given = cash ? tendered(rng_, total) : total;
    const std::string paymentId = crypto::uuid4();
    // Records the sale total and not the amount handed over. The session named here gets its own
    // row later, in closeSessions.
    stmt("INSERT INTO sale_payments VALUES(?,?,?,?,?,?,?)")
        .bindAll(paymentId, saleId, plan_.orgId, session.id, method, total, at)
        .run();
    const std::int64_t number = ++br.folio;
    char folio[48];
    // Pads the number to six digits: number 42 of a branch with code CEN becomes CEN-000042.
    // Longer numbers are printed in full.
    std::snprintf(folio, sizeof folio, "%s-%06lld", br.code.c_str(), static_cast<long long>(number));
    if (cash) {
      // Adds the total and not the money tendered, because the change leaves the drawer again.
      // Card and transfer sales do not touch the drawer.
      session.cash += total;
      stmt(
          "INSERT INTO cash_movements(id, org_id, branch_id, register_id, session_id, type, direction, amount, "
          "reason_code, reference_type, reference_id, reference_folio, user_id, user_name, operation_id, created_at) "
          "VALUES(?,?,?,?,?,'sale_cash','in',?,'sale','sale',?,?,?,?,?,?)")
          .bindAll(crypto::uuid4(), plan_.orgId, br.id, till.id, session.id, total, saleId, std::string(folio),
                   session.cashierId, session.cashierName, crypto::uuid4(), at)
          .run();
    }
    if (customer)
      domain::earnPoints(c_, plan_.orgId, customer->id, total, saleId, std::string(folio), session.cashierId,
                         session.cashierName, at);

    // The complete sale as one JSON document. Its ids, folio, amounts and times repeat those of
    // the rows written above, so a change to one side must be made on the other too.
    json doc{{"id", saleId},
             {"organizationId", plan_.orgId},
             {"branchId", br.id},
             {"warehouseId", br.warehouseId},
             {"branchName", br.name},
             {"warehouseName", br.warehouseName},
             {"registerId", till.id},
             {"registerName", till.name},
             {"cashSessionId", session.id},
             {"priceListId", list_.id},
             {"priceListName", list_.name},
             {"automaticPriceRuleId", nullptr},
             {"automaticPriceRuleName", nullptr},
             {"automaticPriceRuleSnapshot", nullptr},
             {"customerId", customer ? json(customer->id) : json(nullptr)},
             {"customerName", customer ? json(customer->name) : json(nullptr)},
             {"customerCode", customer ? json(*customer->code) : json(nullptr)},
             {"appointmentId", nullptr},
             {"prepaidAmount", "0.0000"},
             {"saleNumber", std::to_string(number)},
             {"folio", folio},
             {"status", "completed"},
             {"currency", currency_},
             {"subtotal", dec::format(subtotal)},
             {"lineDiscountTotal", "0.0000"},
             {"saleDiscountAmount", "0.0000"},
             {"promotionDiscountTotal", "0.0000"},
             {"loyaltyPointsRedeemed", 0},
             {"loyaltyRedemptionTotal", "0.0000"},
             {"discountTotal", "0.0000"},
             {"taxTotal", dec::format(taxTotal)},
             {"total", dec::format(total)},
             {"discountReason", nullptr},
             {"note", nullptr},
             {"createdByUserId", session.cashierId},
             {"createdByName", session.cashierName},
             {"completedByUserId", session.cashierId},
             {"completedByName", session.cashierName},
             {"createdAt", at},
             {"updatedAt", at},
             {"heldAt", nullptr},
             {"completedAt", at},
             {"replayed", false},
             {"lines", lines},
             {"payments", json::array({{{"id", paymentId},
                                        {"method", method},
                                        {"amount", dec::format(total)},
                                        {"tenderedAmount", cash ? json(dec::format(given)) : json(nullptr)},
                                        {"changeAmount", dec::format(given - total)},
                                        {"reference", nullptr},
                                        {"createdAt", at}}})}};
    stmt(
        "INSERT INTO sales(id, org_id, branch_id, status, folio, customer_id, customer_name, cashier_name, "
        "cash_session_id, total, created_at, completed_at, input, doc) "
        "VALUES(?,?,?,'completed',?,?,?,?,?,?,?,?,NULL,?)")
        .bindAll(saleId, plan_.orgId, br.id, std::string(folio), customer ? std::optional(customer->id) : std::nullopt,
                 customer ? std::optional(customer->name) : std::nullopt, session.cashierName, session.id, total, at,
                 at, doc.dump())
        .run();
    return count;
  }

  // Every seeded drawer is counted and closed with what it should hold.
  void closeSessions() {
    std::vector<const Session*> ordered;
    for (const auto& [key, s] : sessions_) ordered.push_back(&s);
    // The map is ordered by day and then by till id. Sorting by opening time makes the rows go in
    // as the drawers were opened. The pointers stay valid because the map no longer changes.
    std::sort(ordered.begin(), ordered.end(), [](const Session* a, const Session* b) { return a->opened < b->opened; });
    for (const Session* s : ordered) {
      const std::string opened = clock::isoFromMillis(s->opened), closed = clock::isoFromMillis(s->closed + 600'000);
      // With 1230 in cash sales the drawer should hold 500 + 1230 = 1730. The same figure is
      // stored as counted, which agrees with the difference of 0.
      const dec::Fixed expected = kOpeningCash + s->cash;
      stmt(
          "INSERT INTO cash_sessions(id, org_id, branch_id, register_id, status, opened_by, opened_by_name, "
          "opened_at, opening_amount, closed_by, closed_by_name, closed_at, expected_cash, counted_cash, difference, "
          "close_mode, created_at, updated_at) VALUES(?,?,?,?,'closed',?,?,?,?,?,?,?,?,?,0,'transparent',?,?)")
          .bindAll(s->id, plan_.orgId, s->branchId, s->registerId, s->cashierId, s->cashierName, opened, kOpeningCash,
                   s->cashierId, s->cashierName, closed, expected, expected, opened, closed)
          .run();
    }
  }

  // Stock on hand stays the sum of the ledger: what was sold comes off it, and a warehouse
  // that would go below zero got an opening large enough before the first sale.
  void settleStock(std::int64_t beforeFirst) {
    const std::string openedAt = clock::isoFromMillis(beforeFirst);
    for (const auto& [key, qty] : sold_) {
      const auto& [warehouseId, variantId] = key;
      auto cur = c_.prepare("SELECT quantity FROM stock WHERE warehouse_id = ? AND variant_id = ?");
      cur.bindAll(warehouseId, variantId);
      // A variant with no stock row in this warehouse counts as having none on hand.
      dec::Fixed onHand = cur.step() ? cur.i64(0) : 0, opening = 0;
      // Covers the shortfall and leaves 12 to 59 units over. With 10 on hand and 25 sold, the
      // opening is 15 plus that reserve.
      if (onHand < qty) opening = qty - onHand + dec::fromInt(12 + static_cast<std::int64_t>(rng_() % 48));
      if (opening > 0)
        stmt("INSERT INTO inventory_movements VALUES(?,?,?,?,?,'opening',NULL,?)")
            .bindAll(crypto::uuidFromName("sales-history-opening:" + warehouseId + ":" + variantId), plan_.orgId,
                     warehouseId, variantId, opening, openedAt)
            .run();
      // Applies the net of the ledger rows. In the example, a reserve of 25 makes the opening 40,
      // and 10 + 40 - 25 leaves 25. A new row starts at this same difference, which is then
      // positive.
      stmt(
          "INSERT INTO stock VALUES(?,?,?,?) ON CONFLICT(warehouse_id, variant_id) DO UPDATE SET "
          "quantity = quantity + excluded.quantity, updated_at = excluded.updated_at")
          .bindAll(warehouseId, variantId, opening - qty, clock::nowIso())
          .run();
    }
  }

  db::Connection& c_;
  const SalesPlan& plan_;
  std::mt19937 rng_;
  std::string currency_;
  domain::PriceListInfo list_;
  std::vector<Branch> branches_;
  std::vector<Item> items_;
  std::map<std::string, People> cashiers_;  // by branch
  People customers_;
  // Keyed by local day number and register id.
  std::map<std::pair<std::int64_t, std::string>, Session> sessions_;
  // Keyed by warehouse id and variant id. It holds the quantity sold as a positive number, while
  // the ledger rows are negative.
  std::map<std::pair<std::string, std::string>, dec::Fixed> sold_;
  std::map<const char*, db::Stmt> stmts_;
};

}  // namespace

SalesSeeded seedSalesHistory(db::Connection& c, const SalesPlan& plan) { return Writer(c, plan).run(); }

}  // namespace veskar::seed
