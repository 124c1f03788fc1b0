/*
 * Checks which URLs and commands the host lets the page use, and then runs the HTTP request
 * service against a real loopback server. The first tests are plain calls on tables or literals
 * and share nothing. The service tests share a fixture that starts the server, learns its port and
 * builds a service whose scope is that one address. A request goes through create, which checks it
 * and gives an id, then send, which answers with status, headers and a body id, then repeated
 * reads of that body until a flag marks its end.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>

#include "app/access_list.h"
#include "http/base64.h"
#include "http/http_service.h"
#include "http/url_scope.h"

using veskar::Json;

namespace {

struct ScopeCase {
  const char* url;
  bool allowed;
};

class ProductScope : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ProductScope, AdmitsOnlyTheLocalApiAndTheProductDomain) {
  EXPECT_EQ(veskar::isUrlInProductScope(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProductScope,
    ::testing::Values(ScopeCase{"http://127.0.0.1:3002/health", true},
                      ScopeCase{"http://127.0.0.1:3002/v1/organizations/x/sales?limit=5", true},
                      ScopeCase{"http://localhost:3002/", true}, ScopeCase{"https://api.veskar.mx/v1/auth/me", true},
                      ScopeCase{"https://veskar.mx/descargar/version", true},
                      ScopeCase{"https://a.b.veskar.mx/x", true}, ScopeCase{"HTTPS://API.VESKAR.MX/x", true},
                      ScopeCase{"http://127.0.0.1:3003/health", false}, ScopeCase{"http://127.0.0.1/health", false},
                      ScopeCase{"http://api.veskar.mx/x", false}, ScopeCase{"https://example.com/", false},
                      ScopeCase{"https://veskar.mx.example.com/", false}, ScopeCase{"https://evilveskar.mx/", false},
                      ScopeCase{"https://veskar.mx@example.com/", false},
                      ScopeCase{"https://api.veskar.mx:8443/", false}, ScopeCase{"ftp://veskar.mx/", false},
                      ScopeCase{"file:///etc/passwd", false}, ScopeCase{"not a url", false}));

// Permission goes by the whole command name and not by plugin: two window commands pass while
// set_size of the same plugin is refused.
TEST(AccessList, RefusesEverythingNotListed) {
  EXPECT_TRUE(veskar::isAllowedForMainWindow("plugin:http|fetch"));
  EXPECT_TRUE(veskar::isAllowedForMainWindow("plugin:window|set_theme"));
  EXPECT_TRUE(veskar::isAllowedForMainWindow("plugin:window|destroy"));
  EXPECT_FALSE(veskar::isAllowedForMainWindow("plugin:window|set_size"));
  EXPECT_FALSE(veskar::isAllowedForMainWindow("plugin:shell|execute"));
  EXPECT_EQ(veskar::aclRefusal("plugin:fs|read_file"), "Command plugin:fs|read_file not allowed by ACL");
}

TEST(Base64, RoundTripsEveryLength) {
  std::string bytes;
  // Lengths 0 to 9 meet each remainder of division by three, and so each form of base64 padding.
  // The bytes go past 127 (4 * 37 = 148), which would expose a decoder that mishandles signed
  // characters.
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(veskar::base64Decode(veskar::base64Encode(bytes)), bytes);
    bytes.push_back(static_cast<char>(n * 37));
  }
  // Three characters are not a full group of four, and the decoder refuses them instead of
  // guessing the missing padding.
  EXPECT_FALSE(veskar::base64Decode("abc"));
}

// A local peer, with the service told that loopback on its port is in scope.
class HttpServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      // Sends the request's header back in the reply, so a single exchange shows that headers
      // travel both ways.
      res.set_header("X-Echo", req.get_header_value("X-Test"));
      res.set_content(std::string(200000, 'x'), "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Differs from the server's default of 200, so the test can tell that the status is passed
      // on.
      res.status = 201;
      res.set_content(req.body, "application/octet-stream");
    });
    server_.Get("/away",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("https://example.com/steal"); });
    server_.Get("/inside",
                [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(base() + "/echo-get"); });
    server_.Get("/echo-get",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The closing slash keeps a longer port number that starts with the same digits out of scope.
    const std::string prefix = base() + "/";
    service_ = std::make_unique<veskar::HttpService>(
        [prefix](std::string_view url) { return url.substr(0, prefix.size()) == prefix; });
  }
  void TearDown() override {
    // The thread sits in the accept loop until stop() ends it, so joining first would hang.
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Turns the callback into a blocking call. The promise lives on this stack frame, which stays
  // until the answer has arrived.
  veskar::Result<Json> sendAndWait(std::int64_t rid) {
    std::promise<veskar::Result<Json>> done;
    service_->send(Json{{"rid", rid}}, [&](veskar::Result<Json> o) { done.set_value(std::move(o)); });
    return done.get_future().get();
  }

  std::string readAll(std::int64_t bodyRid) {
    std::string all;
    for (;;) {
      auto piece = service_->readBody(Json{{"rid", bodyRid}});
      EXPECT_TRUE(piece.ok()) << piece.error();
      auto bytes = *veskar::base64Decode(piece.value().get<std::string>());
      // The flag has to come off before the piece is appended, or it would end up in the body. A
      // piece of 'h', 'i', 1 adds "hi" and ends the loop.
      char flag = bytes.back();
      bytes.pop_back();
      all += bytes;
      if (flag == 1) return all;
    }
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::unique_ptr<veskar::HttpService> service_;
};

// The refusal comes from create itself, so there is no id to send and no connection is tried.
TEST_F(HttpServiceTest, RefusesOutOfScopeUrlsBeforeConnecting) {
  auto created = service_->create(Json{{"clientConfig", {{"method", "GET"}, {"url", "https://example.com/"}}}});
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), "url not allowed on the configured scope: https://example.com/");
}

TEST_F(HttpServiceTest, SendsHeadersAndBodyAndReadsTheReplyInPieces) {
  auto created = service_->create(Json{
      {"clientConfig",
       {{"method", "GET"}, {"url", base() + "/hello"}, {"headers", Json::array({Json::array({"X-Test", "hola"})})}}}});
  ASSERT_TRUE(created.ok()) << created.error();
  auto sent = sendAndWait(created.value().get<std::int64_t>());
  ASSERT_TRUE(sent.ok()) << sent.error();
  EXPECT_EQ(sent.value()["status"], 200);
  EXPECT_EQ(sent.value()["statusText"], "OK");
  bool echoed = false;
  // The server adds headers of its own, so the expected pair is searched for rather than taken
  // from a fixed position.
  for (const auto& h : sent.value()["headers"])
    if (h[0] == "X-Echo" && h[1] == "hola") echoed = true;
  EXPECT_TRUE(echoed);
  EXPECT_EQ(readAll(sent.value()["rid"].get<std::int64_t>()), std::string(200000, 'x'));

  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end. Zero and 0xff also show that the body is handled as bytes, not as text.
  std::string binary("\0\1\2\xff", 4);
  auto post = service_->create(
      Json{{"clientConfig", {{"method", "POST"}, {"url", base() + "/echo"}, {"data", veskar::base64Encode(binary)}}}});
  auto reply = sendAndWait(post.value().get<std::int64_t>());
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply.value()["status"], 201);
  EXPECT_EQ(readAll(reply.value()["rid"].get<std::int64_t>()), binary);

  // A bodiless write reaches a server that insists on a length.
  auto bare = service_->create(Json{{"clientConfig", {{"method", "POST"}, {"url", base() + "/echo"}}}});
  auto bareReply = sendAndWait(bare.value().get<std::int64_t>());
  ASSERT_TRUE(bareReply.ok()) << bareReply.error();
  EXPECT_EQ(bareReply.value()["status"], 201);
}

TEST_F(HttpServiceTest, FollowsRedirectsOnlyInsideTheScope) {
  auto inside = service_->create(Json{{"clientConfig", {{"method", "GET"}, {"url", base() + "/inside"}}}});
  auto ok = sendAndWait(inside.value().get<std::int64_t>());
  ASSERT_TRUE(ok.ok()) << ok.error();
  // The reply reports the address it finally came from, not the one requested.
  EXPECT_EQ(ok.value()["url"], base() + "/echo-get");

  // The first URL is in scope, so create accepts it. The refusal comes during send, when the
  // redirect's target is checked, and it names that target.
  auto away = service_->create(Json{{"clientConfig", {{"method", "GET"}, {"url", base() + "/away"}}}});
  auto refused = sendAndWait(away.value().get<std::int64_t>());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "url not allowed on the configured scope: https://example.com/steal");
}

// The line break inside the value would end the X-A header and start a second one, X-B, that the
// page never declared as such. It is refused at creation, before anything is sent.
TEST_F(HttpServiceTest, RejectsHeaderInjection) {
  auto created = service_->create(Json{{"clientConfig",
                                        {{"method", "GET"},
                                         {"url", base() + "/hello"},
                                         {"headers", Json::array({Json::array({"X-A", "1\r\nX-B: 2"})})}}}});
  EXPECT_FALSE(created.ok());
}

}  // namespace
