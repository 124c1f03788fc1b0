// Read-only integration tokens and signed webhook deliveries, against a receiver in the test.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "integrations/webhook_rules.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

using integrations::receiverUrlProblem;
using integrations::retryDelayMs;
using integrations::signature;

TEST(WebhookRules, ReceiverAddressesAcceptedAndRefused) {
  struct Case {
    std::string url;
    bool loopbackAllowed;
    bool accepted;
  };
  const Case cases[] = {
      {"https://mi-tienda.mx/webhooks/veskar", false, true},
      {"HTTPS://Mi-Tienda.mx:8443/hooks?x=1", false, true},
      {"http://mi-tienda.mx/webhooks", false, false},
      {"http://mi-tienda.mx/webhooks", true, false},  // the switch admits this machine only
      {"http://127.0.0.1:4100/eventos", false, false},
      {"http://127.0.0.1:4100/eventos", true, true},
      {"http://localhost:4100/eventos", true, true},
      {"http://127.0.0.2:4100/", true, false},
      {"ftp://mi-tienda.mx/", false, false},
      {"mi-tienda.mx/webhooks", false, false},
      {"https://", false, false},
      {"https://:443/", false, false},
      {"https://usuario:clave@mi-tienda.mx/", false, false},
      {"https://mi-tienda.mx:99999/", false, false},
      {"https://mi-tienda.mx:80a/", false, false},
      {"https://mi tienda.mx/", false, false},
      {"https://mi-tienda.mx/" + std::string(2048, 'a'), false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!receiverUrlProblem(c.url, c.loopbackAllowed).has_value(), c.accepted)
        << c.url << " loopback=" << c.loopbackAllowed;
}

TEST(WebhookRules, RetriesBackOffByDoublingUntilTheRoundIsSpent) {
  struct Case {
    int failed;
    std::int64_t baseMs;
    std::optional<std::int64_t> delay;
  };
  const Case cases[] = {
      {0, 30000, std::nullopt},
      {1, 30000, 30000},
      {2, 30000, 60000},
      {3, 30000, 120000},
      {4, 30000, 240000},
      {5, 30000, std::nullopt},
      {9, 30000, std::nullopt},
      {4, 1800000, 3600000},  // never more than an hour
      {2, 50, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(retryDelayMs(c.failed, c.baseMs), c.delay) << c.failed << " failed, base " << c.baseMs;
}

TEST(WebhookRules, SignatureIsHmacSha256OfTimestampDotBody) {
  // Reference value from `openssl dgst -sha256 -hmac`.
  EXPECT_EQ(signature("whsec_test", "1765000000", R"({"type":"product.updated"})"),
            "v1=3c47036ffa6188a9a2bfea290b65f65e283e4c7b11474a12fb5e036b19314c0e");
  EXPECT_NE(signature("whsec_test", "1765000001", R"({"type":"product.updated"})"),
            signature("whsec_test", "1765000000", R"({"type":"product.updated"})"));
  EXPECT_NE(signature("whsec_otro", "1765000000", R"({"type":"product.updated"})"),
            signature("whsec_test", "1765000000", R"({"type":"product.updated"})"));
}

// A webhook receiver on this machine that keeps what it was sent and answers `status`.
class Receiver {
 public:
  struct Received {
    std::string event, delivery, timestamp, signature, body;
  };
  Receiver() {
    server_.Post("/eventos", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mu_);
      received_.push_back({req.get_header_value("X-Veskar-Event"), req.get_header_value("X-Veskar-Delivery"),
                           req.get_header_value("X-Veskar-Timestamp"), req.get_header_value("X-Veskar-Signature"),
                           req.body});
      res.status = status_;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Receiver() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/eventos"; }
  void answer(int status) {
    std::lock_guard lock(mu_);
    status_ = status;
  }
  std::vector<Received> received() {
    std::lock_guard lock(mu_);
    return received_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  int status_ = 200;
  std::vector<Received> received_;
};

// Waits for the worker (which runs on its own thread) to reach a state; false when it never does.
bool eventually(const std::function<bool()>& reached) {
  for (int i = 0; i < 400; ++i) {
    if (reached()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return reached();
}

class Integrations : public SandboxSuite<Integrations> {
 protected:
  // Each story's receivers go with it: later notices must not queue for them.
  void TearDown() override { runSql(sb(), "UPDATE webhook_endpoints SET enabled = 0"); }

  Response call(const std::string& method, const std::string& tail, const std::optional<json>& body = std::nullopt,
                const std::string& token = "") const {
    return sb().request(method, orgPath(tail), body, token.empty() ? owner() : token);
  }
  // The fixture's client has no PATCH.
  Response patch(const std::string& tail, const json& body) const {
    httplib::Client cli("127.0.0.1", sb().port());
    auto r =
        cli.Patch(orgPath(tail).c_str(), {{"authorization", "Bearer " + owner()}}, body.dump(), "application/json");
    return r ? Response{r->status, r->body.empty() ? json() : json::parse(r->body, nullptr, false)} : Response{};
  }
  json createToken(const json& scopes = {"catalog.read"}) const {
    auto r = call("POST", "/integrations/tokens", json{{"label", "Mi página web"}, {"scopes", scopes}});
    EXPECT_EQ(r.status, 201) << r.body.dump();
    return r.body["data"];
  }
  json createEndpoint(const std::string& url, const json& eventTypes = nullptr) const {
    auto r =
        call("POST", "/integrations/webhooks", json{{"label", "Receptor"}, {"url", url}, {"eventTypes", eventTypes}});
    EXPECT_EQ(r.status, 201) << r.body.dump();
    return r.body["data"];
  }
  json deliveries(const std::string& endpointId) const {
    return call("GET", "/integrations/webhooks/" + endpointId + "/deliveries").body["data"];
  }
  json attempts(const std::string& deliveryId) const {
    return call("GET", "/integrations/deliveries/" + deliveryId + "/attempts").body["data"];
  }
  void adjustStock() const {
    auto r = call("POST", "/inventory/adjustments",
                  json{{"operationId", crypto::uuid4()},
                       {"warehouseId", kBodegaCentro},
                       {"variantId", variantOf("Arroz blanco 1 kg")},
                       {"direction", "in"},
                       {"quantity", "1"},
                       {"reasonCode", "count_correction"}});
    ASSERT_EQ(r.status, 201) << r.body.dump();
  }
  static bool verifies(const Receiver::Received& r, const std::string& secret) {
    return signature(secret, r.timestamp, r.body) == r.signature;
  }
};

TEST_F(Integrations, TokenIsShownOnceAndKeptOnlyAsItsDigest) {
  json token = createToken();
  std::string value = token["token"];
  EXPECT_EQ(value.rfind("vk_int_", 0), 0u);
  EXPECT_GE(value.size(), 40u);
  EXPECT_EQ(token["scopes"], json({"catalog.read"}));
  EXPECT_TRUE(token["revokedAt"].is_null());

  auto listed = call("GET", "/integrations/tokens");
  ASSERT_EQ(listed.status, 200);
  EXPECT_EQ(listed.body.dump().find(value), std::string::npos);
  EXPECT_EQ(listed.body["data"][0]["id"], token["id"]);

  // The database holds the digest, never the value.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(sb().dbPath().c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  std::string dump;
  sqlite3_exec(
      db.get(), "SELECT * FROM integration_tokens",
      [](void* out, int n, char** values, char**) {
        for (int i = 0; i < n; ++i) *static_cast<std::string*>(out) += values[i] ? values[i] : "";
        return 0;
      },
      &dump, nullptr);
  EXPECT_EQ(dump.find(value), std::string::npos);
  EXPECT_NE(dump.find(crypto::sha256Hex(value)), std::string::npos);
}

TEST_F(Integrations, TokenRequestsAreRefusedUnlessWellFormed) {
  struct Case {
    const char* what;
    json body;
  };
  const Case cases[] = {
      {"no scope", {{"label", "Web"}, {"scopes", json::array()}}},
      {"unknown scope", {{"label", "Web"}, {"scopes", {"catalog.write"}}}},
      {"blank label", {{"label", ""}, {"scopes", {"catalog.read"}}}},
      {"label too long", {{"label", std::string(121, 'a')}, {"scopes", {"catalog.read"}}}},
      {"unknown member", {{"label", "Web"}, {"scopes", {"ai.read"}}, {"token", "mine"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(call("POST", "/integrations/tokens", c.body).status, 400) << c.what;
  // Managing integrations takes the organization's management permission.
  EXPECT_EQ(sb().request("GET", orgPath("/integrations/tokens"), std::nullopt, sb().login(kCashier)).status, 403);
}

TEST_F(Integrations, TokenReadsTheCatalogAndItsStockAndNothingMore) {
  std::string token = createToken({"ai.read"})["token"];
  auto products = call("GET", "/products?limit=5", std::nullopt, token);
  ASSERT_EQ(products.status, 200) << products.body.dump();
  EXPECT_FALSE(products.body["data"].empty());
  std::string productId = products.body["data"][0]["id"];
  EXPECT_EQ(call("GET", "/products/" + productId, std::nullopt, token).status, 200);
  EXPECT_EQ(call("GET", "/inventory?variantId=" + variantOf("Arroz blanco 1 kg"), std::nullopt, token).status, 200);

  // Reads outside the catalog and every other organization are closed to it.
  EXPECT_EQ(call("GET", "/integrations/tokens", std::nullopt, token).status, 403);
  EXPECT_EQ(call("GET", "/sales", std::nullopt, token).status, 403);
  EXPECT_EQ(sb().request("GET", orgPath("/products", kOrgB), std::nullopt, token).status, 403);
  EXPECT_EQ(sb().request("GET", "/v1/auth/me", std::nullopt, token).status, 403);

  // Every write is refused before its handler runs, whatever it would have done.
  struct Case {
    const char* method;
    std::string tail;
    json body;
  };
  const json anything = json::object();
  const Case writes[] = {
      {"POST", "/sales/complete", anything},
      {"POST", "/sales/hold", anything},
      {"POST", "/sales/pricing-preview", anything},
      {"POST", "/cash/open", anything},
      {"POST", "/cash/movements", anything},
      {"POST", "/inventory/adjustments", anything},
      {"POST", "/inventory/opening", anything},
      {"POST", "/categories", json{{"name", "Nueva"}}},
      {"POST", "/brands", json{{"name", "Nueva"}}},
      {"POST", "/price-lists", anything},
      {"POST", "/customers", anything},
      {"PUT", "/business-profile", anything},
      {"PUT", "/shop/products/" + productId + "/publication", json{{"published", true}}},
      {"POST", "/integrations/tokens", json{{"label", "Otra"}, {"scopes", {"catalog.read"}}}},
      {"POST", "/integrations/webhooks", json{{"url", "https://mi-tienda.mx/"}}},
      {"DELETE", "/integrations/webhooks/" + crypto::uuid4(), anything},
      {"POST", "/layaways", anything},
      {"POST", "/hardware", anything},
  };
  for (const Case& w : writes) {
    auto r = call(w.method, w.tail, w.body, token);
    EXPECT_EQ(r.status, 403) << w.method << " " << w.tail << ": " << r.body.dump();
    EXPECT_EQ(r.body.value("error", ""), "read_only") << w.method << " " << w.tail;
  }
  // Its use is noted.
  EXPECT_FALSE(call("GET", "/integrations/tokens").body["data"][0]["lastUsedAt"].is_null());
}

TEST_F(Integrations, RevokedTokenIsRefusedAtOnce) {
  json token = createToken();
  std::string value = token["token"], id = token["id"];
  ASSERT_EQ(call("GET", "/products?limit=1", std::nullopt, value).status, 200);
  EXPECT_EQ(call("POST", "/integrations/tokens/" + id + "/revoke").status, 204);
  auto refused = call("GET", "/products?limit=1", std::nullopt, value);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.body["error"], "unauthorized");
  EXPECT_EQ(call("POST", "/sales/complete", json::object(), value).status, 401);
  json listed = call("GET", "/integrations/tokens").body["data"];
  auto it = std::find_if(listed.begin(), listed.end(), [&](const json& t) { return t["id"] == id; });
  ASSERT_NE(it, listed.end());
  EXPECT_FALSE((*it)["revokedAt"].is_null());
  // A token of the right shape that was never issued is refused the same way.
  EXPECT_EQ(call("GET", "/products", std::nullopt, "vk_int_" + std::string(43, 'A')).status, 401);
}

TEST_F(Integrations, EndpointAddressMustBeHttpsOrThisMachineUnderTheTestSwitch) {
  const std::pair<std::string, int> cases[] = {
      {"https://mi-tienda.mx/webhooks/veskar", 201},
      {"http://mi-tienda.mx/webhooks", 400},
      {"http://127.0.0.1:9/eventos", 201},  // this service runs with the test switch
      {"no es una url", 400},
  };
  for (const auto& [url, status] : cases)
    EXPECT_EQ(call("POST", "/integrations/webhooks", json{{"label", ""}, {"url", url}}).status, status) << url;
  EXPECT_EQ(
      call("POST", "/integrations/webhooks", json{{"url", "https://a.mx/"}, {"eventTypes", json::array()}}).status,
      400);
  EXPECT_EQ(
      call("POST", "/integrations/webhooks", json{{"url", "https://a.mx/"}, {"eventTypes", {"sale.made"}}}).status,
      400);
}

TEST_F(Integrations, NoticesArriveSignedAndARotatedSecretSignsTheNextOne) {
  Receiver receiver;
  json endpoint = createEndpoint(receiver.url());
  std::string id = endpoint["id"], oldSecret = endpoint["secret"];
  EXPECT_EQ(oldSecret.rfind("whsec_", 0), 0u);
  EXPECT_EQ(call("GET", "/integrations/webhooks").body.dump().find(oldSecret), std::string::npos);

  ASSERT_EQ(call("POST", "/integrations/webhooks/" + id + "/test").status, 202);
  ASSERT_TRUE(eventually([&] { return receiver.received().size() == 1; }));
  auto first = receiver.received()[0];
  EXPECT_TRUE(verifies(first, oldSecret));
  json event = json::parse(first.body);
  EXPECT_EQ(event["test"], true);
  EXPECT_EQ(event["type"], first.event);
  EXPECT_EQ(event["organizationId"], kOrgA);
  ASSERT_TRUE(eventually([&] { return deliveries(id)[0]["status"] == "delivered"; }));
  json delivered = deliveries(id)[0];
  EXPECT_EQ(delivered["id"], first.delivery);
  EXPECT_EQ(delivered["attempts"], 1);
  EXPECT_EQ(attempts(delivered["id"])[0]["httpStatus"], 200);

  auto rotated = call("POST", "/integrations/webhooks/" + id + "/rotate-secret");
  ASSERT_EQ(rotated.status, 200);
  std::string newSecret = rotated.body["data"]["secret"];
  EXPECT_NE(newSecret, oldSecret);
  adjustStock();
  ASSERT_TRUE(eventually([&] { return receiver.received().size() == 2; }));
  auto second = receiver.received()[1];
  EXPECT_TRUE(verifies(second, newSecret));
  EXPECT_FALSE(verifies(second, oldSecret));
  EXPECT_EQ(json::parse(second.body)["reason"], "stock.adjusted");
  EXPECT_EQ(second.event, "inventory.changed");
}

TEST_F(Integrations, FailedAttemptsBackOffAndAManualRetryIsANewAttemptOfTheSameDelivery) {
  ASSERT_EQ(sb().request("PUT", "/__sandbox/webhooks", json{{"retryBaseMs", 20}}).status, 204);
  Receiver receiver;
  receiver.answer(500);
  std::string id = createEndpoint(receiver.url())["id"];
  ASSERT_EQ(call("POST", "/integrations/webhooks/" + id + "/test").status, 202);
  ASSERT_TRUE(eventually([&] { return deliveries(id)[0]["status"] == "failed"; }));
  json failed = deliveries(id)[0];
  EXPECT_EQ(failed["attempts"], integrations::kAttemptsPerRound);
  EXPECT_TRUE(failed["nextAttemptAt"].is_null());
  json tried = attempts(failed["id"]);
  ASSERT_EQ(tried.size(), static_cast<std::size_t>(integrations::kAttemptsPerRound));
  for (const auto& a : tried) EXPECT_EQ(a["httpStatus"], 500);
  json listed = call("GET", "/integrations/webhooks").body["data"];
  auto endpoint = std::find_if(listed.begin(), listed.end(), [&](const json& e) { return e["id"] == id; });
  ASSERT_NE(endpoint, listed.end());
  EXPECT_EQ((*endpoint)["lastError"], "El receptor respondió HTTP 500");
  EXPECT_EQ((*endpoint)["pendingCount"], 0);
  EXPECT_TRUE((*endpoint)["lastSuccessAt"].is_null());

  // Only a failed delivery can be retried; the retry sends the same body again.
  receiver.answer(204);
  std::string deliveryId = failed["id"];
  EXPECT_EQ(call("POST", "/integrations/deliveries/" + deliveryId + "/retry").status, 204);
  ASSERT_TRUE(eventually([&] { return deliveries(id)[0]["status"] == "delivered"; }));
  json delivered = deliveries(id)[0];
  EXPECT_EQ(delivered["id"], deliveryId);
  EXPECT_EQ(delivered["attempts"], integrations::kAttemptsPerRound + 1);
  EXPECT_EQ(attempts(deliveryId)[0]["httpStatus"], 204);
  auto got = receiver.received();
  ASSERT_EQ(got.size(), static_cast<std::size_t>(integrations::kAttemptsPerRound + 1));
  EXPECT_EQ(got.front().body, got.back().body);
  EXPECT_EQ(call("POST", "/integrations/deliveries/" + deliveryId + "/retry").status, 409);

  // A receiver that is gone is recorded as a connection error without a status.
  std::string gone = createEndpoint("http://127.0.0.1:9/eventos")["id"];
  ASSERT_EQ(call("POST", "/integrations/webhooks/" + gone + "/test").status, 202);
  ASSERT_TRUE(eventually([&] { return deliveries(gone)[0]["status"] == "failed"; }));
  json noAnswer = attempts(deliveries(gone)[0]["id"])[0];
  EXPECT_TRUE(noAnswer["httpStatus"].is_null());
  EXPECT_FALSE(noAnswer["error"].is_null());
  ASSERT_EQ(sb().request("PUT", "/__sandbox/webhooks", json{{"retryBaseMs", 30000}}).status, 204);
}

TEST_F(Integrations, DisabledOrUninterestedEndpointsReceiveNothing) {
  Receiver receiver;
  std::string off = createEndpoint(receiver.url())["id"];
  std::string productsOnly = createEndpoint(receiver.url(), json{"product.updated"})["id"];
  ASSERT_EQ(
      sb().request("PUT", orgPath("/integrations/webhooks/" + off + "/enabled"), json{{"enabled", false}}, owner())
          .status,
      204);
  EXPECT_EQ(call("POST", "/integrations/webhooks/" + off + "/test").status, 409);
  adjustStock();
  EXPECT_TRUE(deliveries(off).empty());
  EXPECT_TRUE(deliveries(productsOnly).empty());

  // Changing the events takes effect for the next notice; deleting needs the endpoint disabled.
  ASSERT_EQ(patch("/integrations/webhooks/" + productsOnly,
                  json{{"label", "Inventario"}, {"url", receiver.url()}, {"eventTypes", {"inventory.changed"}}})
                .status,
            204);
  adjustStock();
  ASSERT_TRUE(eventually([&] { return receiver.received().size() == 1; }));
  EXPECT_EQ(receiver.received()[0].event, "inventory.changed");
  EXPECT_EQ(call("DELETE", "/integrations/webhooks/" + productsOnly).status, 409);
  EXPECT_EQ(call("DELETE", "/integrations/webhooks/" + off).status, 204);
  EXPECT_EQ(call("GET", "/integrations/webhooks/" + off + "/deliveries").status, 404);
  EXPECT_EQ(receiver.received().size(), 1u);
}

}  // namespace
}  // namespace veskar::testing
