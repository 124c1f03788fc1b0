// google_auth_desktop end to end on this machine: the command runs through
// the dispatcher on its own thread, a fake browser talks to the loopback
// listener over raw sockets, and a local server stands in for Google's token
// endpoint.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/dispatcher.h"
#include "google/google_commands.h"
#include "google/pkce.h"

using veskar::Json;
using veskar::Result;
using namespace std::chrono_literals;

namespace {

// Has to end in the suffix the command checks for. The token-request prefix in the first sign-in
// test spells this id out again, so the two must change together.
constexpr const char* kClientId = "123-abc.apps.googleusercontent.com";
constexpr auto kHangGuard = 30s;  // only keeps a broken build from hanging the suite

// Runs every posted task at once, on the posting thread.
class InlineEvents : public veskar::EventThread {
 public:
  // The task has finished by the time this returns, so the tests need no event loop to pump, and
  // whatever the task does happens on the caller's thread.
  void post(std::function<void()> task) override { task(); }
};

// The fake browser's side: whatever the sign-in asks to open.
class Browser {
 public:
  // Called from the thread that runs the sign-in while the test waits on its own, hence the lock.
  // Every URL is recorded, but only a promise armed beforehand by nextUrl() is told about it.
  bool open(const std::string& url) {
    std::lock_guard lock(mutex_);
    urls_.push_back(url);
    if (!promise_) return opens_;
    promise_->set_value(url);
    // A promise can be set only once and a second set_value would throw, so it is dropped here.
    // Later calls are only counted until nextUrl() arms a new one.
    promise_.reset();
    return opens_;
  }
  // Must be called before the sign-in starts: a URL opened earlier is not handed over afterwards,
  // and the wait in opened() would run into the hang guard. Calling it again while a promise is
  // still pending breaks the older future.
  std::future<std::string> nextUrl() {
    std::lock_guard lock(mutex_);
    promise_.emplace();
    return promise_->get_future();
  }
  std::size_t opened() {
    std::lock_guard lock(mutex_);
    return urls_.size();
  }
  // What open() reports back to the sign-in. It is written without the lock, so set it before
  // starting a command.
  bool opens_ = true;

 private:
  std::mutex mutex_;
  std::optional<std::promise<std::string>> promise_;
  std::vector<std::string> urls_;
};

// The authorization request as the browser received it.
struct AuthorizationRequest {
  std::string endpoint;
  std::vector<std::pair<std::string, std::string>> params;  // raw, in order
  std::uint16_t port = 0;

  // Splits the query without decoding it, so tests compare the encoded text exactly as sent.
  // "a=1&b=2" gives the pairs (a, 1) and (b, 2). The URL must contain a '?', because the text
  // after it is taken as the query.
  explicit AuthorizationRequest(const std::string& url) {
    const auto q = url.find('?');
    endpoint = url.substr(0, q);
    std::string rest = url.substr(q + 1);
    while (!rest.empty()) {
      const auto amp = rest.find('&');
      const std::string piece = rest.substr(0, amp);
      const auto eq = piece.find('=');
      params.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
      // The last piece has no '&' after it; emptying the rest is what ends the loop.
      rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    }
    const std::string prefix = "http%3A%2F%2F127.0.0.1%3A";
    const std::string redirect = get("redirect_uri");
    if (redirect.rfind(prefix, 0) == 0) port = static_cast<std::uint16_t>(std::stoi(redirect.substr(prefix.size())));
  }
  std::string get(const std::string& name) const {
    for (const auto& [k, v] : params)
      if (k == name) return v;
    return {};
  }
  // The query goes in as given, so callers encode it themselves, or leave it malformed on purpose.
  // Passing a host changes only the header: the connection still goes to the same listener.
  std::string redirect(const std::string& query, const std::string& host = "") const {
    return "GET /?" + query + " HTTP/1.1\r\nHost: " + (host.empty() ? "127.0.0.1:" + std::to_string(port) : host) +
           "\r\nUser-Agent: test\r\nAccept: text/html\r\n\r\n";
  }
};

// One connection to the loopback listener: sends `bytes`, then reads until
// the listener closes. Empty when it closed without replying.
std::string visit(std::uint16_t port, const std::string& bytes, bool sendAndHold = false) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // If the listener neither replies nor closes, recv gives up after 30 seconds and the test fails
  // on its comparison instead of hanging.
  timeval guard{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A marker distinct from the empty string, so a test can tell "nobody is listening" from
  // "accepted, then closed without a word".
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return "<refused>";
  }
  // send may take only part of the data, so the rest is offered again. MSG_NOSIGNAL matters
  // because the listener may close before reading everything, and the resulting SIGPIPE would kill
  // the whole test process; as an error it just ends the loop.
  for (std::size_t sent = 0; sent < bytes.size();) {
    const auto n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // Closing only the sending half tells the listener no more bytes will come while the reply can
  // still be read. When holding, that signal is withheld, so only the listener's own read time
  // limit can end the connection.
  if (!sendAndHold) ::shutdown(fd, SHUT_WR);
  std::string reply;
  char buffer[1024];
  // Zero means the listener closed and a negative value means an error or the timeout; either way
  // the bytes received so far are returned.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return reply;
}

const std::string kOkPage = "Ya puedes cerrar esta pestaña y volver a VESKAR.";
const std::string kRefusedPage = "La respuesta no corresponde a este inicio de sesión.";

std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }
// The body starts after the blank line, four characters past where the headers end. A reply
// without one yields an empty body.
std::string body(const std::string& reply) {
  const auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? "" : reply.substr(end + 4);
}

// Only the middle part depends on the claims; the outer two are fixed. Equal claims therefore give
// an identical token, which lets the success test rebuild the expected one and compare it whole.
std::string idTokenFor(const Json& claims) {
  return "eyJhbGciOiJSUzI1NiJ9." + veskar::google::base64UrlEncode(claims.dump()) + ".c2lnbmF0dXJl";
}

// Stands in for Google's token endpoint.
class TokenEndpoint {
 public:
  TokenEndpoint() {
    server_.Post("/token", [this](const httplib::Request& request, httplib::Response& response) {
      // Requests arrive on the server's thread while the test sets answers and reads forms on its
      // own. The form is stored before the reply goes out, so it is visible once the sign-in has
      // its answer.
      std::lock_guard lock(mutex_);
      forms_.push_back(request.body);
      response.status = status_;
      response.set_content(answer_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Binding first makes the port known; listening then blocks until stop(), so it needs its own
    // thread. The constructor waits for the server to run, so neither a request nor the
    // destructor's stop() can come too early.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  // stop() makes the listening call return, which lets join() finish. Destroying the thread while
  // still joinable would terminate the process.
  ~TokenEndpoint() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/token"; }
  // Call it before sending the redirect that carries a code, since the token request may follow
  // immediately. Until then the endpoint answers 500 with an empty body, so a forgotten answer
  // shows up as a failed sign-in.
  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    answer_ = std::move(body);
  }
  std::vector<std::string> forms() {
    std::lock_guard lock(mutex_);
    return forms_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  int status_ = 500;
  std::string answer_;
  std::vector<std::string> forms_;
};

class GoogleSignIn : public ::testing::Test {
 protected:
  veskar::GoogleSignInConfig config() {
    veskar::GoogleSignInConfig c;
    c.openUrl = [this](const std::string& url) { return browser.open(url); };
    c.authorizationEndpoint = "https://accounts.example.test/o/oauth2/v2/auth";
    c.tokenEndpoint = tokens.url();
    c.redirectTimeLimit = kHangGuard;
    // Kept far below the redirect limit: strays that hold their side open are ended by this
    // timeout, and the sign-in must still have time left for the real redirect.
    c.connectionReadTimeout = 300ms;
    return c;
  }

  // The order matters: the old dispatcher goes before the table it was built from is replaced, and
  // the new one is created only once the command is registered. Tests call this again to replace
  // the configuration SetUp installed.
  void build(veskar::GoogleSignInConfig c) {
    dispatcher.reset();
    table = veskar::CommandTable();
    veskar::registerGoogleCommands(table, std::move(c));
    dispatcher = std::make_unique<veskar::Dispatcher>(table, events, 1);
  }
  void SetUp() override { build(config()); }

  // Starts the command as the page would; the answer arrives later.
  std::future<Result<Json>> start(const std::string& clientId = kClientId) {
    // Shared because a promise cannot be copied with the callback that holds it, and because the
    // answer may come long after this function has returned.
    auto promise = std::make_shared<std::promise<Result<Json>>>();
    dispatcher->dispatch("google_auth_desktop", Json{{"clientId", clientId}},
                         [promise](const Result<Json>& outcome) { promise->set_value(outcome); });
    // Taking the future after dispatching is fine even if the answer is already in: the value
    // waits in the promise's shared state.
    return promise->get_future();
  }
  // get() uses the future up, so each answer can be finished only once.
  static Result<Json> finish(std::future<Result<Json>>& answer) {
    if (answer.wait_for(kHangGuard) != std::future_status::ready) {
      ADD_FAILURE() << "the sign-in never answered";
      std::abort();  // its thread still uses the fixture
    }
    return answer.get();
  }
  static AuthorizationRequest opened(std::future<std::string> url) {
    if (url.wait_for(kHangGuard) != std::future_status::ready) {
      ADD_FAILURE() << "the browser was never opened";
      std::abort();
    }
    return AuthorizationRequest(url.get());
  }
  // Google's side: an identity token for the nonce the browser carried.
  void tokensFor(const AuthorizationRequest& auth) {
    // The nonce goes into the token just as it stood in the authorization URL, because the sign-in
    // compares the two. Call this before visiting with a code.
    tokens.answer(200,
                  Json{{"access_token", "ya29.x"}, {"id_token", idTokenFor({{"nonce", auth.get("nonce")}})}}.dump());
  }

  // Members are destroyed in reverse order, so the dispatcher goes first, while the table, events,
  // token server and browser its command works with still exist. Keep it declared last.
  Browser browser;
  TokenEndpoint tokens;
  InlineEvents events;
  veskar::CommandTable table;
  std::unique_ptr<veskar::Dispatcher> dispatcher;
};

TEST_F(GoogleSignIn, CompletesWhenTheRightRedirectFollowsStrayRequests) {
  auto url = browser.nextUrl();
  auto answer = start();
  const AuthorizationRequest auth = opened(std::move(url));

  // The authorization request: parameters in their order, form-encoded.
  EXPECT_EQ(auth.endpoint, "https://accounts.example.test/o/oauth2/v2/auth");
  std::vector<std::string> names;
  for (const auto& [name, _] : auth.params) names.push_back(name);
  // Comparing the whole list catches a missing, extra or reordered parameter.
  EXPECT_EQ(names, (std::vector<std::string>{"client_id", "redirect_uri", "response_type", "scope", "state", "nonce",
                                             "code_challenge", "code_challenge_method"}));
  ASSERT_NE(auth.port, 0);
  EXPECT_EQ(auth.get("client_id"), kClientId);
  EXPECT_EQ(auth.get("redirect_uri"), "http%3A%2F%2F127.0.0.1%3A" + std::to_string(auth.port));
  EXPECT_EQ(auth.get("response_type"), "code");
  EXPECT_EQ(auth.get("scope"), "openid+email+profile");
  EXPECT_EQ(auth.get("code_challenge_method"), "S256");
  // 43 characters is the length of 32 bytes in unpadded base64url: 256 bits at 6 bits per
  // character, rounded up.
  for (const char* value : {"state", "nonce", "code_challenge"}) EXPECT_EQ(auth.get(value).size(), 43u) << value;
  EXPECT_NE(auth.get("state"), auth.get("nonce"));

  const std::string state = auth.get("state");
  struct Stray {
    const char* name;
    std::string bytes;
    bool hold;           // keep our side open, saying nothing more
    const char* status;  // "" when the listener must close without a reply
  };
  // The strays share one listener and run in turn, and the valid redirect afterwards uses the same
  // port, so none of them may end the sign-in. Several carry the right state so that just one
  // thing is wrong: the host name, the code's length or its encoding. The made-up state of 43
  // characters has the right length, so only its content can give it away.
  const Stray strays[] = {
      {"favicon", "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(auth.port) + "\r\n\r\n", false,
       "HTTP/1.1 400 Bad Request"},
      {"wrong_state", auth.redirect("state=" + std::string(43, 'x') + "&code=abc"), false, "HTTP/1.1 400 Bad Request"},
      {"error_wrong_state", auth.redirect("error=access_denied&state=nope"), false, "HTTP/1.1 400 Bad Request"},
      {"host_by_name", auth.redirect("state=" + state + "&code=abc", "localhost:" + std::to_string(auth.port)), false,
       "HTTP/1.1 400 Bad Request"},
      {"code_2048", auth.redirect("state=" + state + "&code=" + std::string(2048, 'c')), false,
       "HTTP/1.1 400 Bad Request"},
      {"not_utf8", auth.redirect("state=" + state + "&code=\xFF\xFE"), false, "HTTP/1.1 400 Bad Request"},
      {"opened_and_closed", "", false, ""},
      {"half_a_request", "GET /?state=" + state + "&code=abc HTTP/1.1\r\nHost: 127", false, ""},
      {"silent", "", true, ""},
      {"slow_and_unfinished", "GET /?state=", true, ""},
      {"no_blank_line_in_4096_bytes", "GET /?" + std::string(5000, 'a'), false, ""},
  };
  for (const Stray& stray : strays) {
    const std::string reply = visit(auth.port, stray.bytes, stray.hold);
    if (std::string(stray.status).empty()) {
      // This also rules out "<refused>", which would mean an earlier stray had brought the
      // listener down.
      EXPECT_EQ(reply, "") << stray.name;
    } else {
      EXPECT_EQ(statusLine(reply), stray.status) << stray.name;
      EXPECT_EQ(body(reply), kRefusedPage) << stray.name;
    }
  }

  tokensFor(auth);
  const std::string code = "4/0AeanS0b+code with spaces/&=";
  // The code is form-encoded: %2B is a plus sign and + is a space. Mixing them up while decoding
  // would change the code in the token request checked below. The additional scope parameter must
  // not get in the way.
  const std::string reply =
      visit(auth.port, auth.redirect("state=" + state + "&code=4%2F0AeanS0b%2Bcode+with+spaces%2F%26%3D&scope=email"));
  // Compared whole, so header order and spacing count too. Content-Length is in bytes: size()
  // counts the ñ of the UTF-8 page as two.
  EXPECT_EQ(reply,
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
            "Content-Length: " +
                std::to_string(kOkPage.size()) + "\r\nConnection: close\r\n\r\n" + kOkPage);

  const Result<Json> outcome = finish(answer);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  // Equality of the whole object also shows that nothing else is passed on, such as the access
  // token the endpoint returned.
  EXPECT_EQ(outcome.value(),
            (Json{{"idToken", idTokenFor({{"nonce", auth.get("nonce")}})}, {"nonce", auth.get("nonce")}}));

  // The token request: the code and the verifier behind the challenge, no secret.
  const auto forms = tokens.forms();
  // Exactly one form: no stray caused a token request, not even those carrying a code with the
  // right state.
  ASSERT_EQ(forms.size(), 1u);
  const std::string prefix =
      "client_id=123-abc.apps.googleusercontent.com&code=4%2F0AeanS0b%2Bcode+with+spaces%2F%26%3D&code_verifier=";
  ASSERT_EQ(forms[0].rfind(prefix, 0), 0u) << forms[0];
  const std::string verifier = forms[0].substr(prefix.size(), 43);
  // Hashing the verifier sent here has to reproduce the challenge the browser carried earlier,
  // which ties the two requests to one attempt.
  EXPECT_EQ(veskar::google::codeChallenge(verifier), auth.get("code_challenge"));
  // Matching everything after the 43 characters also fixes the verifier's length and proves that
  // no field follows grant_type.
  EXPECT_EQ(forms[0].substr(prefix.size() + 43),
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A" + std::to_string(auth.port) + "&grant_type=authorization_code");

  // One redirect per sign-in: the listener is gone.
  EXPECT_EQ(visit(auth.port, auth.redirect("state=" + state + "&code=again")), "<refused>");
}

TEST_F(GoogleSignIn, DecliningWithTheRightStateCancels) {
  auto url = browser.nextUrl();
  auto answer = start();
  const AuthorizationRequest auth = opened(std::move(url));
  // The browser sees the same page as after a success; only the command's answer tells the two
  // apart.
  const std::string reply = visit(auth.port, auth.redirect("error=access_denied&state=" + auth.get("state")));
  EXPECT_EQ(statusLine(reply), "HTTP/1.1 200 OK");
  EXPECT_EQ(body(reply), kOkPage);
  const Result<Json> outcome = finish(answer);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Se canceló el acceso con Google.");
  EXPECT_TRUE(tokens.forms().empty());
}

TEST_F(GoogleSignIn, ASecondCallWhileOneRunsIsRefusedAtOnce) {
  auto url = browser.nextUrl();
  auto first = start();
  auto second = start();
  // The first sign-in cannot end before the visit further down, so an answer here proves the
  // second call was not queued behind it.
  const Result<Json> refused = finish(second);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Ya hay un inicio de sesión con Google en curso.");
  EXPECT_EQ(first.wait_for(0s), std::future_status::timeout);  // still waiting for the browser

  const AuthorizationRequest auth = opened(std::move(url));
  tokensFor(auth);
  visit(auth.port, auth.redirect("state=" + auth.get("state") + "&code=c"));
  EXPECT_TRUE(finish(first).ok());

  // Once the first has answered, the next one is accepted.
  url = browser.nextUrl();
  auto third = start();
  const AuthorizationRequest again = opened(std::move(url));
  // Neither the error's value nor its position matters: "x" placed after the state cancels just as
  // access_denied before it does.
  visit(again.port, again.redirect("state=" + again.get("state") + "&error=x"));
  EXPECT_EQ(finish(third).error(), "Se canceló el acceso con Google.");
}

TEST_F(GoogleSignIn, APreparedCallThatNeverRunsReleasesTheFlag) {
  // With the browser refusing to open, a call that gets past the flag ends at once with its own
  // message, which tells a free flag from a held one.
  browser.opens_ = false;
  {
    // Preparing alone takes the flag, before anything runs. Leaving this block destroys the
    // prepared call, and that gives the flag back.
    auto held = table.prepare("google_auth_desktop", {{"clientId", kClientId}});
    ASSERT_FALSE(held.rejection);
    EXPECT_EQ(veskar::invokeNow(table, "google_auth_desktop", {{"clientId", kClientId}}).error(),
              "Ya hay un inicio de sesión con Google en curso.");
  }
  EXPECT_EQ(veskar::invokeNow(table, "google_auth_desktop", {{"clientId", kClientId}}).error(),
            "No fue posible abrir el navegador predeterminado.");
}

TEST_F(GoogleSignIn, TimesOutWithoutTheBrowser) {
  auto c = config();
  c.redirectTimeLimit = 200ms;
  build(c);
  auto answer = start();
  const Result<Json> outcome = finish(answer);
  // Shows that the browser step succeeded and the time ran out while waiting for the redirect.
  EXPECT_EQ(browser.opened(), 1u);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Se agotó el tiempo para iniciar con Google.");
}

TEST_F(GoogleSignIn, ClientIdMustCarryGoogleSuffix) {
  browser.opens_ = false;  // a client id that passes then fails at the browser
  struct Case {
    std::string clientId;
    bool passes;
  };
  // The edges of an ends-with check: the bare suffix passes, while a missing last letter, a
  // missing leading dot or text after the suffix fails.
  for (const Case& c : {Case{".apps.googleusercontent.com", true}, Case{"1.apps.googleusercontent.com", true},
                        Case{".apps.googleusercontent.co", false}, Case{"apps.googleusercontent.com", false},
                        Case{"1.apps.googleusercontent.com.evil.example", false}, Case{"", false}}) {
    // The count grows over the loop, so each case looks at the difference: 1 if the browser was
    // tried, 0 if the id was turned down before that.
    const auto before = browser.opened();
    const Result<Json> outcome = veskar::invokeNow(table, "google_auth_desktop", {{"clientId", c.clientId}});
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), c.passes ? "No fue posible abrir el navegador predeterminado."
                                        : "Google no está configurado en esta instalación.")
        << c.clientId;
    EXPECT_EQ(browser.opened() - before, c.passes ? 1u : 0u) << c.clientId;
  }
}

TEST_F(GoogleSignIn, NoBrowserOpenerMeansNoBrowser) {
  auto c = config();
  // An empty opener gives the same message as one that returns false.
  c.openUrl = nullptr;
  build(c);
  EXPECT_EQ(veskar::invokeNow(table, "google_auth_desktop", {{"clientId", kClientId}}).error(),
            "No fue posible abrir el navegador predeterminado.");
}

struct TokenAnswer {
  // Also becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  int status;
  // The answer body; "{nonce}" stands for the attempt's nonce.
  std::string body;
  const char* failure;
};

// GoogleTest uses this to describe the parameter in its output instead of dumping the struct's
// bytes.
void PrintTo(const TokenAnswer& c, std::ostream* os) { *os << c.name; }

class GoogleTokenAnswers : public GoogleSignIn, public ::testing::WithParamInterface<TokenAnswer> {};

TEST_P(GoogleTokenAnswers, AreJudged) {
  const TokenAnswer& c = GetParam();
  if (c.status == 0) {  // nothing listens there
    auto cfg = config();
    cfg.tokenEndpoint = "http://127.0.0.1:1/token";
    build(cfg);
  }
  auto url = browser.nextUrl();
  auto answer = start();
  const AuthorizationRequest auth = opened(std::move(url));
  std::string text = c.body;
  // The nonce exists only once the sign-in has opened the browser, so the placeholder is filled in
  // now, on a copy. The 7 is the length of "{nonce}"; bodies without it go out unchanged.
  if (const auto at = text.find("{nonce}"); at != std::string::npos) text.replace(at, 7, auth.get("nonce"));
  tokens.answer(c.status, text);
  // The page acknowledges the redirect only, so it is 200 even in these cases, where the token
  // exchange then fails.
  EXPECT_EQ(statusLine(visit(auth.port, auth.redirect("state=" + auth.get("state") + "&code=c"))), "HTTP/1.1 200 OK");
  const Result<Json> outcome = finish(answer);
  ASSERT_FALSE(outcome.ok()) << outcome.value().dump();
  EXPECT_EQ(outcome.error(), c.failure);
}

std::string tokenWith(const Json& claims) { return Json{{"id_token", idTokenFor(claims)}}.dump(); }
// Takes the token text as it is, for tokens too malformed to be built from claims.
std::string tokenText(const std::string& idToken) { return Json{{"id_token", idToken}}.dump(); }

// For an id_token that is a string but does not yield this attempt's nonce, whether the token is
// malformed or the claim is missing, different or not a string.
constexpr const char* kWrongIdentity = "La respuesta de Google no corresponde a este inicio de sesión.";
// For a 200 answer that is not a JSON object, or whose id_token has the wrong type. A null
// id_token is not a wrong type here: it counts as absent and gets the next message.
constexpr const char* kUnreadable = "No fue posible verificar la respuesta de Google.";
constexpr const char* kNoIdentity = "Google no devolvió una identidad verificable.";

INSTANTIATE_TEST_SUITE_P(
    Google, GoogleTokenAnswers,
    ::testing::Values(TokenAnswer{"wrong_nonce", 200, tokenWith({{"nonce", "someone-elses-nonce"}}), kWrongIdentity},
                      TokenAnswer{"nonce_not_a_string", 200, tokenWith({{"nonce", 42}}), kWrongIdentity},
                      TokenAnswer{"no_nonce", 200, tokenWith({{"sub", "1"}}), kWrongIdentity},
                      TokenAnswer{"no_dots", 200, tokenText("opaque"), kWrongIdentity},
                      TokenAnswer{"payload_not_base64", 200, tokenText("h.{nonce}!.s"), kWrongIdentity},
                      TokenAnswer{"payload_padded", 200,
                                  tokenText("h." + veskar::google::base64UrlEncode(R"({"nonce":"n"})") + "=.s"),
                                  kWrongIdentity},
                      TokenAnswer{"payload_not_json", 200,
                                  tokenText("h." + veskar::google::base64UrlEncode("nonce") + ".s"), kWrongIdentity},
                      TokenAnswer{"error_status", 400, R"({"error":"invalid_grant"})",
                                  "No fue posible completar el acceso con Google."},
                      TokenAnswer{"not_json", 200, "<html>", kUnreadable}, TokenAnswer{"array", 200, "[]", kUnreadable},
                      TokenAnswer{"id_token_not_string", 200, R"({"id_token":5})", kUnreadable},
                      TokenAnswer{"no_id_token", 200, R"({"access_token":"ya29.x"})", kNoIdentity},
                      TokenAnswer{"null_id_token", 200, R"({"id_token":null})", kNoIdentity},
                      TokenAnswer{"unreachable", 0, "", "No fue posible conectar con Google."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
