// Reports over purchases, supplier debts, stock value, lots and the promotions and automatic
// prices of sales: figures of a small fixed set of records worked out by hand.
#include "domain/reports/calendar.h"
#include "sandbox_fixture.h"
#include "util/clock.h"

namespace veskar::testing {
namespace {

const std::string kYogurt = variantOf("Yogurt bebible fresa 250 g");
const std::string kLeche = variantOf("Leche entera 1 L");
const std::string kAgua = variantOf("Agua natural 1 L");
// Ids made up for this run. No promotion, rule or price list is created with them here; they
// appear, with their names, in the sale documents below.
const std::string kPromo3x2 = crypto::uuid4(), kPromoLeche = crypto::uuid4(), kRule = crypto::uuid4(),
                  kMayoreo = crypto::uuid4();

// Today in the calendar of Mexico City, moved by whole days. The clock gives milliseconds and is
// divided down to seconds. Adding to the day number before formatting carries over month ends: 10
// days after January 25 is February 4.
std::string localToday(std::int64_t plusDays = 0) {
  return reports::formatDay(reports::localDay("America/Mexico_City", clock::nowMillis() / 1000) + plusDays);
}

struct Promo {
  std::string id, name, type, quantity, discount;
};
struct SoldLine {
  std::string variant, quantity, total;
  std::vector<Promo> promos;
};

// A completed sale as the counter stores it, with the promotions of each line and the
// automatic rule that priced it.
std::string saleSql(const std::string& status, const std::string& completedAt, const std::string& total,
                    const std::vector<SoldLine>& lines, bool byRule) {
  std::string id = crypto::uuid4();
  // byRule switches the price list and the rule together: with it the sale is priced from Mayoreo
  // by the automatic rule, without it from Menudeo and with no rule.
  json doc{{"id", id},
           {"registerId", kCaja1},
           {"createdByUserId", demoId("user:owner")},
           {"subtotal", total},
           {"discountTotal", "0.0000"},
           {"taxTotal", "0.0000"},
           {"total", total},
           {"priceListId", byRule ? kMayoreo : kMenudeo},
           {"priceListName", byRule ? "Mayoreo" : "Menudeo"},
           {"automaticPriceRuleId", byRule ? json(kRule) : json(nullptr)},
           {"automaticPriceRuleName", byRule ? json("Mayoreo desde 6 piezas") : json(nullptr)},
           {"lines", json::array()}};
  for (const auto& l : lines) {
    json promos = json::array();
    for (const auto& p : l.promos)
      promos.push_back({{"promotionId", p.id},
                        {"promotionName", p.name},
                        {"promotionType", p.type},
                        {"affectedQuantity", p.quantity},
                        {"discountAmount", p.discount}});
    // Gross, net and total are equal and the line's discounts stay at zero. A promotion's discount
    // is found only in its own entry, which is why the category report further down shows
    // discounts of 0.0000.
    doc["lines"].push_back({{"variantId", l.variant},
                            {"productName", "Producto"},
                            {"baseQuantity", l.quantity},
                            {"grossAmount", l.total},
                            {"discountAmount", "0.0000"},
                            {"promotionDiscountAmount", "0.0000"},
                            {"netAmount", l.total},
                            {"totalAmount", l.total},
                            {"promotions", promos}});
  }
  // The total column holds ten-thousandths: removing the point turns "73.0000" into 730000. The
  // text needs a point and exactly four decimals; without a point erase() throws.
  std::string fixed = total;
  fixed.erase(fixed.find('.'), 1);
  return "INSERT INTO sales(id, org_id, branch_id, status, folio, cashier_name, total, created_at, completed_at, doc) "
         "VALUES('" +
         id + "','" + kOrgA + "','" + kCentro + "','" + status + "','R-" + id.substr(0, 4) + "','Cajero'," + fixed +
         ",'" + completedAt + "','" + completedAt + "','" + doc.dump() + "')";
}

class ReportRecords : public SandboxSuite<ReportRecords> {
 protected:
  // Static because the suite's setup fills them once, before any test object exists.
  static inline std::string termTen, termThirty, noTerm, firstPurchase;

  static Response call(const std::string& method, const std::string& tail, const json& body = nullptr) {
    return sandbox().request(method, orgPath(tail), body.is_null() ? std::nullopt : std::optional(body), ownerToken());
  }
  // Without a term the field is left out of the request, and the payables report then shows a debt
  // with no due date.
  static std::string supplier(const std::string& name, std::optional<int> termDays) {
    json body{{"name", name}};
    if (termDays) body["paymentTermDays"] = *termDays;
    auto r = call("POST", "/suppliers", body);
    EXPECT_EQ(r.status, 201) << r.body.dump();
    return r.body["data"]["id"];
  }
  static json order(const std::string& supplierId, const json& lines) {
    auto r = call("POST", "/purchases",
                  {{"operationId", crypto::uuid4()},
                   {"branchId", kCentro},
                   {"warehouseId", kBodegaCentro},
                   {"supplierId", supplierId},
                   {"currency", "MXN"},
                   {"status", "ordered"},
                   {"lines", lines}});
    EXPECT_EQ(r.status, 201) << r.body.dump();
    return r.body;
  }
  static void receive(const json& purchase, const json& lines) {
    auto r = call("POST", "/purchases/" + purchase["id"].get<std::string>() + "/receipts",
                  {{"operationId", crypto::uuid4()}, {"lines", lines}});
    EXPECT_EQ(r.status, 201) << r.body.dump();
  }
  static void pay(const json& purchase, const std::string& amount) {
    auto r = call("POST", "/purchases/" + purchase["id"].get<std::string>() + "/payments",
                  {{"operationId", crypto::uuid4()},
                   {"branchId", kCentro},
                   {"registerId", nullptr},
                   {"method", "card"},
                   {"amount", amount}});
    EXPECT_EQ(r.status, 201) << r.body.dump();
  }
  static std::string lineId(const json& purchase, std::size_t i) { return purchase["lines"][i]["id"]; }

  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    const Sandbox& s = sandbox();
    termTen = supplier("Proveedor a diez días", 10);
    termThirty = supplier("Proveedor a treinta días", 30);
    noTerm = supplier("Proveedor de contado", std::nullopt);
    // Ten yogurts at 8 in three lots, and 2 of 4 milks at 20; 60 paid of 160.
    json p1 = order(termTen, json::array({{{"variantId", kYogurt}, {"quantity", "10"}, {"unitCost", "8"}},
                                          {{"variantId", kLeche}, {"quantity", "4"}, {"unitCost", "20"}}}));
    firstPurchase = p1["id"];
    // The three lots add up to the 10 yogurts. Their dates lie in the past, ten days ahead and in
    // 2031, one for each status expected in the lots report. The milk is received without lots,
    // and 2 of 4 leave the order partly received.
    receive(
        p1,
        json::array(
            {{{"purchaseLineId", lineId(p1, 0)},
              {"quantity", "10"},
              {"lots", json::array({{{"lotCode", "RPT-VENCIDO"}, {"expirationDate", "2020-01-31"}, {"quantity", "4"}},
                                    {{"lotCode", "RPT-PRONTO"}, {"expirationDate", localToday(10)}, {"quantity", "3"}},
                                    {{"lotCode", "RPT-LEJOS"}, {"expirationDate", "2031-12-31"}, {"quantity", "3"}}})}},
             {{"purchaseLineId", lineId(p1, 1)}, {"quantity", "2"}}}));
    pay(p1, "60");
    // Received long ago: its ten-day term has run out.
    runSql(s, "UPDATE purchase_receipts SET received_at = '2025-01-05T18:00:00.000Z' WHERE purchase_id = '" +
                  firstPurchase + "'");
    // Five more yogurts at 11, received today on a thirty-day term.
    json p2 = order(termThirty, json::array({{{"variantId", kYogurt}, {"quantity", "5"}, {"unitCost", "11"}}}));
    // These 5 go into the lot that already holds 3, without repeating its date; the lots report
    // expects 8 units under the date of the first receipt.
    receive(p2, json::array({{{"purchaseLineId", lineId(p2, 0)},
                              {"quantity", "5"},
                              {"lots", json::array({{{"lotCode", "RPT-LEJOS"}, {"quantity", "5"}}})}}}));
    // Ordered and fully received, no term; and one cancelled order that never counts.
    json p3 = order(noTerm, json::array({{{"variantId", kLeche}, {"quantity", "6"}, {"unitCost", "22"}}}));
    receive(p3, json::array({{{"purchaseLineId", lineId(p3, 0)}, {"quantity", "6"}}}));
    json p4 = order(noTerm, json::array({{{"variantId", kAgua}, {"quantity", "3"}, {"unitCost", "5"}}}));
    // Cancelled before any receipt, so the water gets no cost and this supplier's figures stay at
    // one order.
    EXPECT_EQ(call("POST", "/purchases/" + p4["id"].get<std::string>() + "/cancel").status, 200);

    // Sales of 2025-03-10 and 11 (local) with promotions and automatic prices, one cancelled,
    // and one of the equivalent previous days.
    const Promo yogurt3x2{kPromo3x2, "Yogurt 3 × 2", "buy_x_get_y", "3.0000", "14.0000"};
    const Promo leche10{kPromoLeche, "Leche 10 %", "percentage_discount", "2.0000", "5.0000"};
    // 15:00 UTC is 09:00 in Mexico City. The lines add up to 28 + 45 = 73, and each has a
    // promotion, so this one sale must count as one ticket in the promotions total.
    runSql(s, saleSql("completed", "2025-03-10T15:00:00.000Z", "73.0000",
                      {{kYogurt, "3.0000", "28.0000", {yogurt3x2}}, {kLeche, "2.0000", "45.0000", {leche10}}}, false));
    runSql(s,
           saleSql("completed", "2025-03-11T18:00:00.000Z", "56.0000",
                   {{kYogurt, "6.0000", "56.0000", {{kPromo3x2, "Yogurt 3 × 2", "buy_x_get_y", "6.0000", "28.0000"}}}},
                   true));
    // Falls inside the period with the same promotion and rule, so counting it would raise the
    // yogurt's tickets from 2 to 3 and its discount from 42 to 56.
    runSql(s, saleSql("cancelled", "2025-03-11T19:00:00.000Z", "28.0000", {{kYogurt, "3.0000", "28.0000", {yogurt3x2}}},
                      true));
    // March 9 lies in the two days before March 10 and 11, so this sale supplies the previous
    // values: 3 of discount and 20 of net sales.
    runSql(
        s,
        saleSql(
            "completed", "2025-03-09T12:00:00.000Z", "20.0000",
            {{kLeche, "1.0000", "20.0000", {{kPromoLeche, "Leche 10 %", "percentage_discount", "1.0000", "3.0000"}}}},
            true));
  }

  static json report(const std::string& id, const std::string& query) {
    auto r = call("GET", "/reports/" + id + "?" + query);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body;
  }
  // A missing key gives JSON null, and its "value" is null too, so the comparison in the test
  // fails instead of throwing.
  static json kpi(const json& body, const std::string& key) {
    for (const auto& k : body["kpis"])
      if (k["key"] == key) return k;
    return nullptr;
  }
  static json rowOf(const json& body, const std::string& label) {
    for (const auto& r : body["rows"])
      if (r["label"] == label) return r;
    return nullptr;
  }
};

// Both ends count: two local days, compared with the two before them, March 8 and 9.
const char* kMarch = "period=custom&from=2025-03-10&to=2025-03-11";

TEST_F(ReportRecords, PurchasesBySupplierAndByProduct) {
  json bySupplier = report("purchases", "period=today&groupBy=supplier");
  struct Case {
    const char* label;
    json row;
  };
  // The amount is that of the order, not of the goods received: the first supplier's 10 × 8 + 4 ×
  // 20 = 160 stands although 12 of 14 units arrived. The others are 5 × 11 = 55 and 6 × 22 = 132.
  for (const Case& c : std::vector<Case>{
           {"Proveedor a diez días",
            {{"orders", "1"}, {"orderedUnits", "14.0000"}, {"receivedUnits", "12.0000"}, {"amount", "160.0000"}}},
           {"Proveedor a treinta días",
            {{"orders", "1"}, {"orderedUnits", "5.0000"}, {"receivedUnits", "5.0000"}, {"amount", "55.0000"}}},
           // The cancelled order is left out.
           {"Proveedor de contado",
            {{"orders", "1"}, {"orderedUnits", "6.0000"}, {"receivedUnits", "6.0000"}, {"amount", "132.0000"}}}}) {
    json row = rowOf(bySupplier, c.label);
    ASSERT_TRUE(row.is_object()) << c.label << bySupplier.dump();
    for (const auto& [key, value] : c.row.items()) EXPECT_EQ(row[key], value) << c.label << " " << key;
  }

  // The sort has no direction, and the larger figure comes first: 10 yogurts before 2 milks.
  json byProduct = report("purchases", "period=today&groupBy=product&supplierId=" + termTen + "&sortBy=receivedUnits");
  ASSERT_EQ(byProduct["rows"].size(), 2u) << byProduct.dump();
  EXPECT_EQ(byProduct["rows"][0]["receivedUnits"], "10.0000");
  EXPECT_EQ(byProduct["rows"][1]["label"], "Leche entera 1 L · Única");
  EXPECT_EQ(byProduct["rows"][1]["receivedUnits"], "2.0000");
  // The supplier was created by this suite's setup, so the previous period has no orders and its
  // figures are zero, not null.
  for (const auto& [key, value, previous] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"orders", "1", "0"}, {"purchases", "160.0000", "0.0000"}, {"receivedUnits", "12.0000", "0.0000"}}) {
    EXPECT_EQ(kpi(byProduct, key)["value"], value) << key;
    EXPECT_EQ(kpi(byProduct, key)["previousValue"], previous) << key;
  }
  // A catalog filter keeps only the matching lines' figures.
  json milk = report("purchases", "period=today&supplierId=" + termTen + "&productVariantId=" + kLeche);
  // 4 × 20 = 80 is the milk's ordered amount; the yogurt of the same order is left out.
  EXPECT_EQ(kpi(milk, "purchases")["value"], "80.0000");
}

TEST_F(ReportRecords, PayablesFallDueAfterTheSuppliersTerm) {
  json body = report("payables", "period=today&sortBy=label&sortDirection=asc");
  struct Case {
    const char* label;
    json dueDate;
    const char* balance;
    const char* status;
  };
  // The first receipt was moved to January 5, 2025, and ten days later is January 15. The second
  // arrived today, so it falls due in thirty days. A balance is the order's total less what was
  // paid: 160 − 60 = 100, although part of the milk is still pending.
  for (const Case& c : std::vector<Case>{{"Proveedor a diez días", "2025-01-15", "100.0000", "Vencida"},
                                         {"Proveedor a treinta días", localToday(30), "55.0000", "Por vencer"},
                                         {"Proveedor de contado", nullptr, "132.0000", "Sin plazo"}}) {
    json row = rowOf(body, c.label);
    ASSERT_TRUE(row.is_object()) << c.label << body.dump();
    EXPECT_EQ(row["dueDate"], c.dueDate) << c.label;
    EXPECT_EQ(row["balance"], c.balance) << c.label;
    EXPECT_EQ(row["status"], c.status) << c.label;
  }
  EXPECT_EQ(rowOf(body, "Proveedor a diez días")["paid"], "60.0000");

  json one = report("payables", "period=today&supplierId=" + termTen);
  ASSERT_EQ(one["rows"].size(), 1u);
  // The supplier's one account is overdue, so its whole balance appears in both payables and
  // overdue.
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"payables", "100.0000"}, {"overdue", "100.0000"}, {"overdueAccounts", "1"}, {"paid", "60.0000"}})
    EXPECT_EQ(kpi(one, key)["value"], value) << key;
  EXPECT_EQ(kpi(one, "payables")["basis"], "current");
  // Paid only by card: a cash filter keeps nothing of it.
  EXPECT_EQ(report("payables", "period=today&paymentMethod=cash&supplierId=" + termTen)["rows"].size(), 0u);
}

TEST_F(ReportRecords, InventoryIsValuedAtTheAverageReceivedCost) {
  // On-hand set by hand: the yogurt cost 10 × 8 and 5 × 11 (average 9); the milk 24 × 21 in the
  // demo's boxes, 2 × 20 and 6 × 22 here (average 676 / 32 = 21.125); the water was never bought.
  struct Case {
    std::string variant;
    const char* onHand;
    json unitCost, value;
    const char* unvalued;
  };
  // Quantities are ten-thousandths: 12.3456 × 9 = 111.1104, and 1.2345 × 21.125 = 26.0788125,
  // rounded to 26.0788. The 7 waters have no cost, so their cost and value are null and they count
  // as unvalued. A stock of −2 keeps its unit cost but is worth zero, not −42.25.
  for (const Case& c : std::vector<Case>{{kYogurt, "123456", "9.0000", "111.1104", "0.0000"},
                                         {kLeche, "12345", "21.1250", "26.0788", "0.0000"},
                                         {kAgua, "70000", nullptr, nullptr, "7.0000"},
                                         {kLeche, "-20000", "21.1250", "0.0000", "0.0000"}}) {
    // Changes the stock row alone. The average comes from what was received, so it stays the same
    // whatever is on hand.
    runSql(sandbox(), "UPDATE stock SET quantity = " + std::string(c.onHand) + " WHERE variant_id = '" + c.variant +
                          "' AND warehouse_id = '" + kBodegaCentro + "'");
    json body = report("inventory", "warehouseId=" + kBodegaCentro + "&productVariantId=" + c.variant);
    ASSERT_EQ(body["rows"].size(), 1u) << body.dump();
    EXPECT_EQ(body["rows"][0]["unitCost"], c.unitCost) << c.onHand;
    EXPECT_EQ(body["rows"][0]["value"], c.value) << c.onHand;
    // A row without a value adds nothing, so the total is zero where the row itself says null.
    EXPECT_EQ(kpi(body, "inventoryValuation")["value"], c.value.is_null() ? json("0.0000") : c.value) << c.onHand;
    EXPECT_EQ(kpi(body, "unvaluedUnits")["value"], c.unvalued) << c.onHand;
  }
}

TEST_F(ReportRecords, LotsShowWhatIsLeftAndWhenItExpires) {
  // The search by prefix keeps out lots of the same variant that this setup did not create.
  json body = report("lots", "productVariantId=" + kYogurt + "&search=RPT-");
  struct Case {
    const char* lot;
    json expiresAt, daysLeft;
    const char* quantity;
    const char* status;
  };
  // The last lot holds 3 + 5 = 8. A null daysLeft means the column is not compared, because the
  // distance to a fixed date changes daily; the 10 days are counted from today.
  const std::vector<Case> cases = {{"RPT-VENCIDO", "2020-01-31", nullptr, "4.0000", "Caducado"},
                                   {"RPT-PRONTO", localToday(10), "10", "3.0000", "Por caducar"},
                                   {"RPT-LEJOS", "2031-12-31", nullptr, "8.0000", "Vigente"}};
  ASSERT_EQ(body["rows"].size(), cases.size()) << body.dump();
  for (std::size_t i = 0; i < cases.size(); ++i) {  // the one expiring first comes first
    const json& row = body["rows"][i];
    EXPECT_EQ(row["lot"], cases[i].lot);
    EXPECT_EQ(row["expiresAt"], cases[i].expiresAt) << cases[i].lot;
    if (!cases[i].daysLeft.is_null()) EXPECT_EQ(row["daysLeft"], cases[i].daysLeft) << cases[i].lot;
    EXPECT_EQ(row["quantity"], cases[i].quantity) << cases[i].lot;
    EXPECT_EQ(row["status"], cases[i].status) << cases[i].lot;
  }
  // The number of days arrives as text, and it goes below zero once a lot has expired.
  EXPECT_EQ(std::stoi(body["rows"][0]["daysLeft"].get<std::string>()) < 0, true);
}

TEST_F(ReportRecords, PromotionsAndAutomaticPricesOfCompletedSales) {
  json promos = report("promotions", kMarch);
  ASSERT_EQ(promos["rows"].size(), 2u) << promos.dump();
  // The two completed sales give 3 + 6 = 9 units and 14 + 28 = 42 of discount. Comparing the whole
  // object also fails on an extra or missing column.
  EXPECT_EQ(promos["rows"][0], (json{{"label", "Yogurt 3 × 2"},
                                     {"type", "Lleva X, paga Y"},
                                     {"tickets", "2"},
                                     {"units", "9.0000"},
                                     {"discount", "42.0000"}}));
  EXPECT_EQ(promos["rows"][1]["label"], "Leche 10 %");
  EXPECT_EQ(promos["rows"][1]["type"], "Porcentaje");
  EXPECT_EQ(kpi(promos, "discount")["value"], "47.0000");
  EXPECT_EQ(kpi(promos, "discount")["previousValue"], "3.0000");
  EXPECT_EQ(kpi(promos, "tickets")["value"], "2");  // the first sale took two promotions
  json milk = report("promotions", std::string(kMarch) + "&productVariantId=" + kLeche);
  ASSERT_EQ(milk["rows"].size(), 1u);
  EXPECT_EQ(milk["rows"][0]["discount"], "5.0000");

  // Grouped by rule or by price list, the answer is one row: the March 10 sale was priced without
  // a rule, so it is left out and adds no row of its own.
  for (const auto& [group, label] : std::vector<std::pair<const char*, const char*>>{{"rule", "Mayoreo desde 6 piezas"},
                                                                                     {"price_list", "Mayoreo"}}) {
    json pricing = report("pricing", std::string(kMarch) + "&groupBy=" + group);
    ASSERT_EQ(pricing["rows"].size(), 1u) << pricing.dump();
    EXPECT_EQ(pricing["rows"][0], (json{{"label", label}, {"tickets", "1"}, {"units", "6.0000"}, {"net", "56.0000"}}));
    EXPECT_EQ(kpi(pricing, "net")["previousValue"], "20.0000");
  }

  // The first sale's yogurt and milk are both dairy: one ticket of the category, not two.
  json dairy = report("products", std::string(kMarch) + "&groupBy=category");
  // Units are 3 + 2 + 6 = 11 and revenue is 28 + 45 + 56 = 129, from the two completed sales of
  // the period.
  EXPECT_EQ(rowOf(dairy, "Lácteos"), (json{{"label", "Lácteos"},
                                           {"units", "11.0000"},
                                           {"revenue", "129.0000"},
                                           {"discounts", "0.0000"},
                                           {"tickets", "2"}}))
      << dairy.dump();

  // Cancelling a sale afterwards takes its promotions and prices out.
  runSql(sandbox(), "UPDATE sales SET status = 'cancelled' WHERE completed_at = '2025-03-11T18:00:00.000Z'");
  // The change stays in the suite's database, so it comes after the other March figures. The March
  // 10 sale still counts for the promotion, but no completed sale priced by the rule is left in
  // the period.
  EXPECT_EQ(rowOf(report("promotions", kMarch), "Yogurt 3 × 2")["tickets"], "1");
  EXPECT_EQ(report("pricing", kMarch)["rows"].size(), 0u);
}

// A database kept from before sale lines carried their sale's number gets them on start, so
// tickets still count every sale once.
TEST(ReportSchema, KeptDatabaseNumbersItsSaleLinesOnStart) {
  // The random name gives VACUUM INTO a new file, since it refuses to write over a database that
  // already has content.
  auto copy = std::filesystem::temp_directory_path() / ("veskar-reports-kept-" + crypto::uuid4() + ".sqlite3");
  {
    Sandbox s;
    runSql(s, saleSql("completed", "2025-03-10T15:00:00.000Z", "20.0000", {{kLeche, "1.0000", "20.0000", {}}}, false));
    // SQLite refuses to drop a column that an index uses, so the index goes first. VACUUM INTO
    // then writes the altered database to the copy, a file with sale lines but no sale numbers on
    // them.
    runSql(
        s,
        "DROP INDEX report_sale_lines_by_variant; ALTER TABLE report_sale_lines DROP COLUMN sale_seq; VACUUM INTO '" +
            copy.string() + "'");
  }
  Options o;
  o.port = 0;
  o.dbPath = copy.string();
  o.quiet = true;
  // Starting the app on the copy is what has to fill in the numbers; no request is sent before the
  // check.
  App app(o);
  app.bind();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  sqlite3_stmt* st = nullptr;
  // COUNT of a column skips nulls, and the SUM adds 1 for each line whose number equals its
  // sale's. The three figures agree when every line has the right number.
  ASSERT_EQ(sqlite3_prepare_v2(db.get(),
                               "SELECT COUNT(*), COUNT(l.sale_seq), SUM(l.sale_seq = s.seq) FROM report_sale_lines l "
                               "JOIN sales s ON s.id = l.sale_id",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // With no lines the sum would be null, read as 0, and the three figures would agree at zero;
  // this check rules that out.
  EXPECT_GT(sqlite3_column_int64(st, 0), 0);
  EXPECT_EQ(sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 0));
  EXPECT_EQ(sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 0));
  // The statement goes before the connection, because sqlite3_close does not close while one is
  // still unfinalized.
  sqlite3_finalize(st);
  db.reset();
  std::error_code ec;
  std::filesystem::remove(copy, ec);
}

}  // namespace
}  // namespace veskar::testing
