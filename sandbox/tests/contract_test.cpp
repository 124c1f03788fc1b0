// The service contract every caller relies on: error bodies, sessions, access, paging.
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// Passing its own type gives this suite its own instantiation of SandboxSuite, so static members
// of that template are not shared with other suites.
class Contract : public SandboxSuite<Contract> {
 protected:
};

// An error body has exactly two members, error and a non-empty message, so an added member fails
// here. The object check comes first because the lookups by name need one. A failed ASSERT leaves
// this helper only; the calling test goes on.
void expectErrorBody(const Response& r) {
  ASSERT_TRUE(r.body.is_object()) << r.body.dump();
  EXPECT_TRUE(r.body["error"].is_string());
  EXPECT_FALSE(r.body.value("message", "").empty());
  EXPECT_EQ(r.body.size(), 2u) << r.body.dump();
}

TEST_F(Contract, HealthAnswersTheLiteralRecord) {
  auto r = sb().request("GET", "/health");
  EXPECT_EQ(r.status, 200);
  // The whole body is compared, so an added member fails as well. The request carries no token,
  // which keeps the route open to callers without a session.
  EXPECT_EQ(r.body, (json{{"status", "ok"}, {"service", "veskar-api"}}));
}

TEST_F(Contract, BadRequestsAreRefusedWithAnErrorBodyAndWriteNothing) {
  std::string token = sb().login(kOwner);
  // Counted before the refused requests and again after them. The list stops at 100 rows, so the
  // comparison tells something only while there are fewer sales than that.
  auto salesBefore = sb().request("GET", orgPath("/sales?limit=100"), std::nullopt, token).body["data"].size();
  struct Case {
    const char* what;
    std::string method, path;
    // Kept as text because malformed JSON cannot be held in a json value.
    std::string rawBody;
    int status;
  };
  // The closing brace is left off so that a case can append a member or replace the last value
  // before closing the object.
  std::string validOpen = R"({"operationId":")" + crypto::uuid4() + R"(","branchId":")" + kCentro +
                          R"(","registerId":")" + kCaja1 + R"(","openingAmount":"100")";
  // For the wrong type, the last five characters, "100" with its quotes, are cut off and 100} is
  // added, which turns the amount into a number. The oversize body is 5 MiB of spaces, which is
  // not JSON either, but the size has to be reported first, as 413 and not 400.
  const Case cases[] = {
      {"malformed JSON", "POST", orgPath("/cash/open"), "{\"operationId\": ", 400},
      {"array body", "POST", orgPath("/cash/open"), "[]", 400},
      {"wrong type", "POST", orgPath("/cash/open"), validOpen.substr(0, validOpen.size() - 5) + "100}", 400},
      {"unknown member", "POST", orgPath("/cash/open"), validOpen + R"(,"extra":true})", 400},
      {"quantity with five decimals", "POST", orgPath("/sales/pricing-preview"),
       R"({"branchId":")" + kCentro + R"(","warehouseId":")" + kBodegaCentro + R"(","priceListId":")" + kMenudeo +
           R"(","lines":[{"variantId":")" + variantOf("Bolillo") + R"(","quantity":"1.23456"}]})",
       400},
      {"oversize body", "POST", orgPath("/cash/open"), std::string(5 * 1024 * 1024, ' '), 413},
      {"identifier that is not a UUID", "GET", orgPath("/sales/not-a-uuid"), "", 404},
      {"unknown route", "GET", "/v1/nothing-here", "", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The raw client sends the body text untouched. The token is valid, so a refusal is due to the
    // request and not to the session.
    httplib::Client cli("127.0.0.1", sb().port());
    httplib::Headers h{{"authorization", "Bearer " + token}};
    auto res =
        c.method == "GET" ? cli.Get(c.path.c_str(), h) : cli.Post(c.path.c_str(), h, c.rawBody, "application/json");
    // The result is false when no response arrived, and it must be checked before it is
    // dereferenced.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    // With exceptions turned off, a reply that is not JSON becomes a discarded value, which fails
    // the object check instead of throwing out of the loop.
    expectErrorBody(Response{res->status, json::parse(res->body, nullptr, false)});
  }
  // A null body means the register has no open session, so none of the refused open requests took
  // effect.
  EXPECT_TRUE(sb().request("GET", orgPath("/cash/current?registerId=" + kCaja1), std::nullopt, token).body.is_null());
  EXPECT_EQ(sb().request("GET", orgPath("/sales?limit=100"), std::nullopt, token).body["data"].size(), salesBefore);
}

TEST_F(Contract, SignInOutcomes) {
  auto ok =
      sb().request("POST", "/v1/auth/login",
                   json{{"email", "DUENO@demo.veskar.mx"}, {"password", "Esperanza2026"}, {"clientType", "desktop"}});
  ASSERT_EQ(ok.status, 200);
  EXPECT_GE(ok.body["sessionToken"].get<std::string>().size(), 32u);
  EXPECT_EQ(ok.body["memberships"].size(), 1u);

  // The password is the right one here, so the answer is 403 with its own error word and not the
  // 401 of a wrong password.
  auto unverified = sb().request("POST", "/v1/auth/login",
                                 json{{"email", seed::kDemoUsers[kUnverified].email},
                                      {"password", seed::kDemoUsers[kUnverified].password},
                                      {"clientType", "desktop"}});
  EXPECT_EQ(unverified.status, 403);
  EXPECT_EQ(unverified.body["error"], "email_unverified");

  // No other test in this suite signs in as this user, so the failed attempts do not touch an
  // account the others log in with.
  json wrong{{"email", seed::kDemoUsers[kTwoOrgs].email}, {"password", "nope"}, {"clientType", "desktop"}};
  std::vector<int> statuses;
  for (int i = 0; i < 6; ++i) statuses.push_back(sb().request("POST", "/v1/auth/login", wrong).status);
  // Five wrong passwords get 401 and the sixth 429. The request after it, still refused, checks
  // the shape of the error body.
  EXPECT_EQ(statuses, (std::vector<int>{401, 401, 401, 401, 401, 429}));
  expectErrorBody(sb().request("POST", "/v1/auth/login", wrong));
}

TEST_F(Contract, LoggedOutAndUnknownTokensAre401) {
  std::string token = sb().login(kOwner);
  // Shows that the token works first; without this, the 401 after logout could have another cause.
  EXPECT_EQ(sb().request("GET", "/v1/auth/me", std::nullopt, token).status, 200);
  EXPECT_EQ(sb().request("POST", "/v1/auth/logout", std::nullopt, token).status, 200);
  auto after = sb().request("GET", "/v1/auth/me", std::nullopt, token);
  EXPECT_EQ(after.status, 401);
  expectErrorBody(after);
  EXPECT_EQ(sb().request("GET", orgPath("/registers"), std::nullopt, token).status, 401);
  // A token that was never issued and a missing token must end the same way as a logged-out one.
  EXPECT_EQ(sb().request("GET", "/v1/auth/me", std::nullopt, std::string(43, 'x')).status, 401);
  EXPECT_EQ(sb().request("GET", "/v1/auth/me").status, 401);
}

TEST_F(Contract, MembershipPermissionAndBranchAreChecked) {
  std::string cashier = sb().login(kCashier);
  struct Case {
    const char* what;
    std::string method, path;
    std::optional<json> body;
    int status;
  };
  // Each refused case meets a different barrier. The last one asks the same lookup route for the
  // cashier's own branch and gets 200, so the 403 for the other branch is about the branch and not
  // the route.
  const Case cases[] = {
      {"another organization", "GET", orgPath("/registers", kOrgB), std::nullopt, 403},
      {"a branch outside the membership", "GET", orgPath("/pos/lookup?branchId=" + kNorte), std::nullopt, 403},
      {"a permission the role lacks", "PUT", orgPath("/business-profile"), json{{"profileKey", "barber"}}, 403},
      {"discounts without sales.discount", "POST", orgPath("/sales/pricing-preview"),
       json{{"branchId", kCentro},
            {"warehouseId", kBodegaCentro},
            {"priceListId", kMenudeo},
            {"saleDiscountAmount", "5"},
            {"discountReason", "Cliente frecuente"},
            {"lines", json::array({{{"variantId", variantOf("Bolillo")}, {"quantity", "10"}}})}},
       403},
      {"the counter itself", "GET", orgPath("/pos/lookup?branchId=" + kCentro + "&limit=1"), std::nullopt, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = sb().request(c.method, c.path, c.body, cashier);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
    if (c.status != 200) expectErrorBody(r);
  }
  // The refused PUT asked for barber; still reading grocery shows that it wrote nothing.
  EXPECT_EQ(sb().request("GET", "/v1/organizations/" + kOrgA + "/business-profile", std::nullopt, cashier)
                .body["data"]["profileKey"],
            "grocery");
}

TEST_F(Contract, PagingWalksEveryRowOnce) {
  std::string token = sb().login(kOwner);
  std::set<std::string> ids;
  std::string cursor;
  int pages = 0;
  while (true) {
    std::string path = orgPath("/products?limit=7") + (cursor.empty() ? "" : "&cursor=" + cursor);
    auto r = sb().request("GET", path, std::nullopt, token);
    ASSERT_EQ(r.status, 200);
    // insert reports false in second when the id is already present, so a row served on two pages
    // fails at once.
    for (const auto& row : r.body["data"]) EXPECT_TRUE(ids.insert(row["id"].get<std::string>()).second);
    ++pages;
    // Ends the loop if the cursor never becomes null.
    ASSERT_LT(pages, 50);
    if (r.body["nextCursor"].is_null()) break;
    cursor = r.body["nextCursor"];
  }
  EXPECT_EQ(ids.size(), 60u);
  // Sixty rows in pages of 7 make eight full pages, 56 rows, and a ninth with 4. That short page
  // must already carry the null cursor, or an empty tenth would be counted.
  EXPECT_EQ(pages, 9);
  EXPECT_EQ(sb().request("GET", orgPath("/products?cursor=%25%25"), std::nullopt, token).status, 422);
}

}  // namespace
}  // namespace veskar::testing

// A second stand-in on a busy port must fail to start, not quietly take half of the connections.
TEST(SandboxStart, RefusesAPortAnotherInstanceListensOn) {
  veskar::testing::Sandbox first;
  auto dir = std::filesystem::temp_directory_path() / ("veskar-sandbox-port-" + veskar::crypto::uuid4());
  std::filesystem::create_directories(dir);
  veskar::Options o;
  o.port = first.port();
  // The second instance gets its own database file, so the busy port is the one thing the two
  // share.
  o.dbPath = (dir / "sandbox.sqlite3").string();
  o.quiet = true;
  veskar::App second(o);
  // EXPECT lets the test go on to the cleanup below even when nothing is thrown.
  EXPECT_THROW(second.bind(), std::runtime_error);
  std::error_code ec;
  // The error_code overload does not throw for a file system error, so a directory that cannot be
  // removed does not fail the test.
  std::filesystem::remove_all(dir, ec);
}
