// What the HTTP request service holds for the page, and for how long: a
// cancelled request is freed at once, an abandoned request or reply body is
// dropped after its time (on a clock the test moves), the number of live
// requests and the size of a reply are bounded, a request runs out of time,
// and no transfer outlives the service.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "http/base64.h"
#include "http/http_service.h"

using veskar::Json;
using namespace std::chrono_literals;

namespace {

class HttpRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kTextBytes, 'x'), "text/plain");  // several pieces
    });
    // The same text without a declared length.
    server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        const std::string part(kTextBytes / 10, 'x');
        for (int i = 0; i < 10; ++i) sink.write(part.data(), part.size());
        sink.done();
        return true;
      });
    });
    // A short body under a pile of headers.
    server_.Get("/headers", [](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 200; ++i) res.set_header("X-Relleno-" + std::to_string(i), std::string(1000, 'h'));
      res.set_content("corto", "text/plain");
    });
    // Bytes that are not text, and a body past what travels with the headers.
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("\xff\x00\xfe", 3), "application/octet-stream");
    });
    server_.Get("/large", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1024 * 1024 + 1, 'y'), "text/plain");
    });
    // Answers only once the test lets it.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      slowReached_.set_value();
      release_.wait();
      res.set_content("tarde", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(5ms);
    startService({});
  }
  // The service under test, with at most four live requests.
  void startService(veskar::HttpLimits limits) {
    const std::string prefix = base() + "/";
    limits.maxLiveRequests = 4;
    service_ = std::make_unique<veskar::HttpService>(
        [prefix](std::string_view url) { return url.substr(0, prefix.size()) == prefix; }, limits,
        [this] { return std::chrono::steady_clock::time_point(elapsed_.load()); });
  }
  void TearDown() override {
    letSlowAnswer_.set_value();
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void wait(std::chrono::seconds time) { elapsed_ = elapsed_.load() + time; }

  veskar::Result<Json> create(const std::string& body = "", const std::string& path = "/text") {
    Json config = {{"method", body.empty() ? "GET" : "POST"}, {"url", base() + path}};
    if (!body.empty()) config["data"] = Json::array();
    for (char c : body) config["data"].push_back(static_cast<unsigned char>(c));
    return service_->create(Json{{"clientConfig", config}});
  }
  std::int64_t created(const std::string& body = "", const std::string& path = "/text") {
    auto rid = create(body, path);
    EXPECT_TRUE(rid.ok()) << rid.error();
    return rid.ok() ? rid.value().get<std::int64_t>() : -1;
  }
  veskar::Result<Json> send(std::int64_t rid) {
    std::promise<veskar::Result<Json>> done;
    service_->send(Json{{"rid", rid}}, [&](veskar::Result<Json> o) { done.set_value(std::move(o)); });
    return done.get_future().get();
  }
  veskar::Result<Json> readPiece(std::int64_t bodyRid) { return service_->readBody(Json{{"rid", bodyRid}}); }
  std::size_t bodySize(std::int64_t bodyRid) {
    std::size_t total = 0;
    for (;;) {
      auto piece = readPiece(bodyRid);
      if (!piece.ok()) return 0;
      auto bytes = veskar::base64Decode(piece.value().get<std::string>());
      if (!bytes || bytes->empty()) return 0;
      total += bytes->size() - 1;
      if (bytes->back() == 1) return total;
    }
  }

  static constexpr std::size_t kTextBytes = 400000;

  std::promise<void> letSlowAnswer_;
  // Initialized from letSlowAnswer_, so it has to be declared after it.
  std::shared_future<void> release_ = letSlowAnswer_.get_future().share();
  std::promise<void> slowReached_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<std::chrono::steady_clock::duration> elapsed_{std::chrono::steady_clock::duration::zero()};
  // Last member, hence first destroyed: its clock reads elapsed_, which must still exist then.
  std::unique_ptr<veskar::HttpService> service_;
};

// A reply the page reads whole comes in one answer: text as it is, other
// bytes in base64, and a body past the inline size still as pieces.
TEST_F(HttpRequests, ABodyCanComeWithTheStatusAndHeaders) {
  struct Case {
    const char* path;
    const char* member;  // nullptr: no body in the answer
    std::string expected;
  };
  const Case cases[] = {
      {"/headers", "bodyText", "corto"},
      {"/bytes", "body", veskar::base64Encode(std::string("\xff\x00\xfe", 3))},
      {"/large", nullptr, ""},
  };
  for (const auto& c : cases) {
    std::promise<veskar::Result<Json>> done;
    service_->send(Json{{"rid", created("", c.path)}, {"inlineBody", true}},
                   [&](veskar::Result<Json> o) { done.set_value(std::move(o)); });
    auto reply = done.get_future().get();
    ASSERT_TRUE(reply.ok()) << c.path << ": " << reply.error();
    EXPECT_EQ(reply.value()["status"], 200) << c.path;
    if (c.member) {
      EXPECT_EQ(reply.value()[c.member], c.expected) << c.path;
      EXPECT_EQ(reply.value()["rid"], 0) << c.path;
    } else {
      EXPECT_FALSE(reply.value().contains("bodyText") || reply.value().contains("body")) << c.path;
      EXPECT_EQ(bodySize(reply.value()["rid"].get<std::int64_t>()), 1024u * 1024u + 1) << c.path;
    }
  }
  EXPECT_EQ(service_->liveBodies(), 0u);
}

// The piece that reaches the end carries the end flag, so nothing is left to read.
TEST_F(HttpRequests, TheLastPieceEndsTheBody) {
  auto reply = send(created("", "/headers"));
  ASSERT_TRUE(reply.ok());
  const auto bodyRid = reply.value()["rid"].get<std::int64_t>();
  auto piece = veskar::base64Decode(readPiece(bodyRid).value().get<std::string>());
  ASSERT_TRUE(piece);
  EXPECT_EQ(*piece, std::string("corto\1", 6));
  EXPECT_EQ(service_->liveBodies(), 0u);
  EXPECT_EQ(readPiece(bodyRid).error(), "el cuerpo de la respuesta no existe");
}

TEST_F(HttpRequests, CancellingACreatedRequestFreesItAtOnce) {
  const auto kept = created();
  const auto dropped = created(std::string(1000, 'b'));
  EXPECT_EQ(service_->liveRequests(), 2u);
  ASSERT_TRUE(service_->cancel(Json{{"rid", dropped}}).ok());
  EXPECT_EQ(service_->liveRequests(), 1u);
  EXPECT_EQ(send(dropped).error(), "la solicitud HTTP no existe");
  // The request that was kept still goes through, so cancelling touched only the one named; once
  // answered, it no longer counts as live either.
  EXPECT_TRUE(send(kept).ok());
  EXPECT_EQ(service_->liveRequests(), 0u);
}

// On the test clock, `early` starts at 0 s and `late` at 30 s. At 59 s both live; at 60 s `early`
// is gone, so the limit itself already counts as expired, while `late` is only 30 s old and can
// still be sent.
TEST_F(HttpRequests, ARequestNotSentWithinAMinuteIsDropped) {
  const auto early = created("cuerpo");
  wait(30s);
  const auto late = created();
  wait(29s);
  EXPECT_EQ(service_->liveRequests(), 2u);
  wait(1s);  // a minute since the first was created
  EXPECT_EQ(service_->liveRequests(), 1u);
  EXPECT_EQ(send(early).error(), "la solicitud HTTP no existe");
  auto reply = send(late);
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply.value()["status"], 200);
}

TEST_F(HttpRequests, TheNumberOfLiveRequestsIsBounded) {
  std::vector<std::int64_t> rids;
  for (int i = 0; i < 4; ++i) rids.push_back(created());
  auto refused = create();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "demasiadas solicitudes HTTP abiertas en el host: 4 como máximo");
  // Cancelling, sending to the end or running out of time each makes room.
  ASSERT_TRUE(service_->cancel(Json{{"rid", rids[0]}}).ok());
  rids.push_back(created());
  ASSERT_TRUE(send(rids[1]).ok());
  rids.push_back(created());
  EXPECT_FALSE(create().ok());
  wait(60s);
  EXPECT_EQ(service_->liveRequests(), 0u);
  EXPECT_TRUE(create().ok());
}

TEST_F(HttpRequests, ARequestIsSentOnceAndCancellingItUnderWayFreesItAtOnce) {
  const auto rid = created("", "/slow");
  std::promise<veskar::Result<Json>> first;
  service_->send(Json{{"rid", rid}}, [&](veskar::Result<Json> o) { first.set_value(std::move(o)); });
  // Until the handler is reached, the transfer might not have begun, and the checks below would be
  // testing a request that was merely created.
  slowReached_.get_future().wait();
  // The refusal comes back although the first send is still open, so this blocking helper returns
  // at once.
  EXPECT_EQ(send(rid).error(), "la solicitud HTTP ya se envió");
  // A request under way never runs out of time.
  wait(120s);
  EXPECT_EQ(service_->liveRequests(), 1u);
  ASSERT_TRUE(service_->cancel(Json{{"rid", rid}}).ok());
  EXPECT_EQ(service_->liveRequests(), 0u);
  // Cancelling still answers the pending callback, with an error, and leaves no reply body behind.
  EXPECT_EQ(first.get_future().get().error(), "Request canceled");
  EXPECT_EQ(service_->liveBodies(), 0u);
}

TEST_F(HttpRequests, AReplyBodyNobodyReadsForAMinuteIsDropped) {
  auto reading = send(created());
  auto abandoned = send(created());
  ASSERT_TRUE(reading.ok() && abandoned.ok());
  // A reply's rid names its body and is separate from the rid of the request that produced it.
  const auto readRid = reading.value()["rid"].get<std::int64_t>();
  const auto leftRid = abandoned.value()["rid"].get<std::int64_t>();
  EXPECT_EQ(service_->liveBodies(), 2u);
  // Every read starts the minute again.
  for (int i = 0; i < 3; ++i) {
    // Reads fall at 40, 80 and 120 s, never a full minute apart, while the other body passes its
    // minute at 60 s. Three reads must not finish the text, since a body read to its end is
    // released and the count below would be 0.
    wait(40s);
    ASSERT_TRUE(readPiece(readRid).ok()) << i;
  }
  EXPECT_EQ(service_->liveBodies(), 1u);
  EXPECT_EQ(readPiece(leftRid).error(), "el cuerpo de la respuesta no existe");
  ASSERT_TRUE(service_->cancelBody(Json{{"rid", readRid}}).ok());
  EXPECT_EQ(service_->liveBodies(), 0u);
}

TEST_F(HttpRequests, AReplyPastTheBoundFailsAndLeavesNothingBehind) {
  struct Case {
    const char* path;
    std::size_t bound;
    std::size_t body;  // 0: refused
  };
  // Headers count too; a few kilobytes of room cover those of the plain replies.
  const Case cases[] = {
      {"/text", kTextBytes + 8192, kTextBytes},
      {"/text", kTextBytes - 1, 0},
      {"/chunked", kTextBytes + 8192, kTextBytes},
      {"/chunked", kTextBytes - 1, 0},
      {"/headers", 300000, 5},
      {"/headers", 100000, 0},
  };
  // For each path one bound lies above the reply and one below. /chunked announces no length, so
  // its excess can show only as the data arrives; /headers has a body of 5 bytes, so only its
  // headers can exceed 100000.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.bound));
    veskar::HttpLimits limits;
    limits.maxReplyBytes = c.bound;
    startService(limits);
    auto reply = send(created("", c.path));
    if (c.body == 0) {
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), "La respuesta del servicio es demasiado grande.");
    } else {
      ASSERT_TRUE(reply.ok()) << reply.error();
      // Reading to the end also releases the body, which is why liveBodies() is 0 below in the
      // accepted cases too.
      EXPECT_EQ(bodySize(reply.value()["rid"].get<std::int64_t>()), c.body);
    }
    EXPECT_EQ(service_->liveRequests(), 0u);
    EXPECT_EQ(service_->liveBodies(), 0u);
  }
}

TEST_F(HttpRequests, ARequestThatOutlastsItsTimeFails) {
  veskar::HttpLimits limits;
  // This limit runs on real time: the test clock is never moved here, yet the request fails while
  // /slow is still being held.
  limits.requestTimeout = 200ms;
  startService(limits);
  auto reply = send(created("", "/slow"));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "El servicio tardó demasiado en responder.");
  EXPECT_EQ(service_->liveRequests(), 0u);
  EXPECT_EQ(service_->liveBodies(), 0u);
}

TEST_F(HttpRequests, DestroyingTheServiceStopsATransferUnderWayWithoutAnswering) {
  const auto rid = created("", "/slow");
  // Held by the callback: once the service is gone, only the test holds it.
  auto witness = std::make_shared<int>(0);
  std::atomic<int> answers{0};
  service_->send(Json{{"rid", rid}}, [witness, &answers](const veskar::Result<Json>&) { ++answers; });
  slowReached_.get_future().wait();
  // Returns while /slow is still held by the server, so the service cannot be waiting for the peer
  // to answer.
  service_.reset();
  EXPECT_EQ(witness.use_count(), 1);
  EXPECT_EQ(answers.load(), 0);
}

}  // namespace
