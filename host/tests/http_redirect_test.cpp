// Redirects the HTTP request service follows itself: the page's
// authorization header reaches only the origin it was written for, while its
// other headers go on to every hop.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "http/base64.h"
#include "http/http_service.h"
#include "http/redirects.h"

using veskar::Json;
using namespace std::chrono_literals;

namespace {

// A loopback peer whose /record answers with the headers it got.
struct Peer {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  Peer() {
    // The body spells out what arrived, so one string comparison covers both headers. A missing
    // Authorization shows as "-", which keeps it apart from one sent with an empty value.
    server.Get("/record", [](const httplib::Request& req, httplib::Response& res) {
      const std::string auth = req.has_header("Authorization") ? req.get_header_value("Authorization") : "-";
      res.set_content("auth=" + auth + ";otro=" + req.get_header_value("X-Otro"), "text/plain");
    });
    // Binding here, before the listening thread exists, fixes the port early: the routes and the
    // scope check need both peers' addresses before either one starts.
    port = server.bind_to_any_port("127.0.0.1");
  }
  // Call it once the routes are registered. It returns when the server reports that it is running,
  // so that stop() later meets a live accept loop and the join can finish.
  void start() {
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(5ms);
  }
  // A peer that was never started has no thread to join, and joining it would throw.
  ~Peer() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
};

class HttpRedirects : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string home = origin_.base(), other = elsewhere_.base();
    // The same server and port under another host name, so that the host is the one part of the
    // origin that differs.
    const std::string homeByName = "http://localhost:" + std::to_string(origin_.port);
    auto redirect = [](std::string to) {
      return [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); };
    };
    origin_.server.Get("/same", redirect(home + "/record"));
    origin_.server.Get("/other-port", redirect(other + "/record"));
    origin_.server.Get("/other-host", redirect(homeByName + "/record"));
    // Two hops: this peer sends the request to the other one, whose /back sends it home to
    // /record.
    origin_.server.Get("/there-and-back", redirect(other + "/back"));
    elsewhere_.server.Get("/back", redirect(home + "/record"));
    origin_.start();
    elsewhere_.start();
    // Both peers are in scope, under either name.
    service_ = std::make_unique<veskar::HttpService>([home, other, homeByName](std::string_view url) {
      for (const std::string& prefix : {home, other, homeByName})
        if (url.substr(0, prefix.size() + 1) == prefix + "/") return true;
      return false;
    });
  }

  // The body of the reply to a GET of `path` on the first peer.
  std::string fetch(const std::string& path, const std::string& authName) {
    Json headers = Json::array({Json::array({authName, "Bearer secreto"}), Json::array({"X-Otro", "sigue"})});
    auto rid = service_->create(
        Json{{"clientConfig", {{"method", "GET"}, {"url", origin_.base() + path}, {"headers", headers}}}});
    // Errors are returned as the text itself, so a failed request shows its reason in the
    // comparison of the test.
    if (!rid.ok()) return rid.error();
    std::promise<veskar::Result<Json>> done;
    // The callback writes to a local promise, so the wait on the next line must come before this
    // function returns.
    service_->send(Json{{"rid", rid.value()}}, [&](veskar::Result<Json> o) { done.set_value(std::move(o)); });
    auto reply = done.get_future().get();
    if (!reply.ok()) return reply.error();
    std::string all;
    for (;;) {
      auto piece = service_->readBody(Json{{"rid", reply.value()["rid"]}});
      if (!piece.ok()) return piece.error();
      auto bytes = veskar::base64Decode(piece.value().get<std::string>());
      if (!bytes || bytes->empty()) return all;
      // The last byte of a piece is a flag and not part of the body: "ab" with flag 0, then "c"
      // with flag 1, gives "abc".
      all += bytes->substr(0, bytes->size() - 1);
      if (bytes->back() == 1) return all;
    }
  }

  Peer origin_;
  Peer elsewhere_;
  // Declared last and so destroyed first, while both peers still answer.
  std::unique_ptr<veskar::HttpService> service_;
};

TEST_F(HttpRedirects, AuthorizationStaysWithItsOrigin) {
  struct Case {
    const char* path;
    const char* authName;
    const char* seen;
  };
  // The spelling of the header name varies because HTTP ignores its case: a check for the exact
  // word would let the other spellings through to a foreign origin.
  const Case cases[] = {
      {"/record", "Authorization", "auth=Bearer secreto;otro=sigue"},
      {"/same", "authorization", "auth=Bearer secreto;otro=sigue"},
      {"/other-port", "Authorization", "auth=-;otro=sigue"},
      {"/other-port", "AUTHORIZATION", "auth=-;otro=sigue"},
      {"/other-host", "aUtHoRiZaTiOn", "auth=-;otro=sigue"},
      // Once dropped it is not sent again, not even back home.
      {"/there-and-back", "Authorization", "auth=-;otro=sigue"},
  };
  for (const Case& c : cases) EXPECT_EQ(fetch(c.path, c.authName), c.seen) << c.path << " " << c.authName;
}

TEST(RedirectRules, SameOriginComparesSchemeHostAndPort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"https://api.veskar.mx/v1/a", "https://api.veskar.mx/v1/b?x=1", true},
      {"https://api.veskar.mx/", "https://API.veskar.mx:443/", true},
      {"HTTP://127.0.0.1:3002/a", "http://127.0.0.1:3002/b", true},
      {"https://api.veskar.mx/", "https://veskar.mx/", false},
      {"https://veskar.mx/", "http://veskar.mx/", false},
      {"http://127.0.0.1:3002/", "http://127.0.0.1:3003/", false},
      {"http://127.0.0.1:3002/", "http://localhost:3002/", false},
      {"https://veskar.mx/", "not a url", false},
  };
  for (const Case& c : cases) EXPECT_EQ(veskar::sameOrigin(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace
