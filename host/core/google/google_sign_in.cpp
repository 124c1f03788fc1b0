/*
 * Runs one Google sign-in from start to finish on a worker thread. The registered command reserves
 * the process-wide slot, then runSignIn opens a loopback listener, sends the browser to Google
 * with a fresh state, nonce and PKCE challenge, and polls until the redirect brings a code. It
 * trades that code for tokens and hands back the ID token once its nonce matches. The order
 * matters: the listener's port is part of the redirect address, so the listener must exist before
 * the URL is built. Each failure travels back as one of the fixed texts below.
 */
#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bridge/args.h"
#include "google/form_encoding.h"
#include "google/google_commands.h"
#include "google/loopback_request.h"
#include "google/loopback_socket.h"
#include "google/pkce.h"
#include "google/token_request.h"

namespace veskar {

namespace {

using namespace google;
using Clock = std::chrono::steady_clock;

// Texts for failed results. kCouldNotStart also answers for an exception thrown at any point of
// the flow, not just at its beginning.
constexpr const char* kBusy = "Ya hay un inicio de sesión con Google en curso.";
constexpr const char* kNotConfigured = "Google no está configurado en esta instalación.";
constexpr const char* kNoListener = "No fue posible abrir el acceso seguro con Google.";
constexpr const char* kCouldNotStart = "No fue posible iniciar con Google.";
constexpr const char* kNoBrowser = "No fue posible abrir el navegador predeterminado.";
constexpr const char* kTimedOut = "Se agotó el tiempo para iniciar con Google.";
constexpr const char* kNotReceived = "No fue posible recibir la respuesta de Google.";
constexpr const char* kCancelled = "Se canceló el acceso con Google.";
constexpr const char* kNoConnection = "No fue posible conectar con Google.";
constexpr const char* kNotCompleted = "No fue posible completar el acceso con Google.";
constexpr const char* kUnreadable = "No fue posible verificar la respuesta de Google.";
constexpr const char* kNoIdentity = "Google no devolvió una identidad verificable.";
constexpr const char* kWrongIdentity = "La respuesta de Google no corresponde a este inicio de sesión.";

constexpr std::string_view kClientIdSuffix = ".apps.googleusercontent.com";
// Sleep between two polls of the non-blocking listener. The deadline is checked once per round, so
// it can be overrun by about this much.
constexpr auto kAcceptPause = std::chrono::milliseconds(50);
// Upper limit for a request head: one that has not ended within this many bytes is dropped.
constexpr std::size_t kRequestBuffer = 4096;

// One sign-in at a time, process-wide.
std::atomic<bool> signInRunning{false};

// Holds the sign-in flag from the moment a call is prepared until its flow
// has ended, or until the call is dropped without running.
class SignInSlot {
  // make_shared needs a public constructor; this private tag marks it as meant for take() alone.
  struct Taken {};

 public:
  static std::shared_ptr<SignInSlot> take() {
    bool expected = false;
    // The test and the set are one atomic step, so of two simultaneous calls exactly one gets the
    // slot and the other gets nullptr.
    if (!signInRunning.compare_exchange_strong(expected, true)) return nullptr;
    return std::make_shared<SignInSlot>(Taken{});
  }
  explicit SignInSlot(Taken) {}
  // Works once per slot. The flow releases early and the destructor calls this again later;
  // without released_ that second call could clear the flag while a newer sign-in holds it.
  void release() {
    if (!released_.exchange(true)) signInRunning.store(false);
  }
  ~SignInSlot() { release(); }
  SignInSlot(const SignInSlot&) = delete;
  SignInSlot& operator=(const SignInSlot&) = delete;

 private:
  std::atomic<bool> released_{false};
};

// A string holding a secret of the attempt, wiped when it goes.
struct Secret {
  std::string value;
  // Copies are allowed, and each wipes its own bytes. OPENSSL_cleanse is used because a plain
  // memset on memory about to be freed may be optimized away.
  ~Secret() {
    if (!value.empty()) OPENSSL_cleanse(value.data(), value.size());
  }
};

// Lets functions with different Result types return the same kind of failure from a plain text.
Failure fail(const char* message) { return Failure(message); }

std::string buildAuthorizationUrl(const std::string& endpoint, const std::string& clientId,
                                  const std::string& redirectUri, const std::string& state, const std::string& nonce,
                                  const std::string& challenge) {
  // An endpoint without a scheme gives an empty URL, which runSignIn reports as kCouldNotStart
  // before any browser is opened.
  if (endpoint.find("://") == std::string::npos) return {};
  const std::string query = formEncode({{"client_id", clientId},
                                        {"redirect_uri", redirectUri},
                                        {"response_type", "code"},
                                        {"scope", "openid email profile"},
                                        {"state", state},
                                        {"nonce", nonce},
                                        {"code_challenge", challenge},
                                        {"code_challenge_method", "S256"}});
  // An endpoint that already carries "?a=1" is continued with '&', so its own parameters survive.
  return endpoint + (endpoint.find('?') == std::string::npos ? '?' : '&') + query;
}

// Dropped covers a peer that left, time that ran out and a full buffer. It costs only that
// connection, whereas TimeoutNotSet ends the whole sign-in.
enum class ReadEnd { Request, Dropped, TimeoutNotSet };

// Reads until the end of the request head, the buffer is full or the peer
// goes away. The whole request must arrive within the read time-out (and the
// sign-in's deadline), so a silent or slow local client cannot hold the
// listener.
ReadEnd readRequest(LoopbackConnection& connection, std::array<unsigned char, kRequestBuffer>& buffer,
                    std::size_t& filled, Clock::time_point giveUp) {
  filled = 0;
  while (true) {
    // Worked out again before each read, so a client sending byte by byte uses up one shared
    // allowance. Rounding up turns a remaining 0.4 ms into 1 ms instead of 0, which would end the
    // wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - Clock::now());
    if (left.count() <= 0) return ReadEnd::Dropped;
    if (!connection.setReadTimeout(left)) return ReadEnd::TimeoutNotSet;
    const auto read = connection.read(buffer.data() + filled, buffer.size() - filled);
    if (read.status != LoopbackConnection::ReadStatus::Data) return ReadEnd::Dropped;
    // The blank line may be split between two reads. If 100 bytes ending in "\r\n\r" were there
    // before, the search restarts at 97 and finds the marker once the last "\n" arrives.
    const std::size_t searchFrom = filled >= 3 ? filled - 3 : 0;
    filled += read.size;
    const std::string_view seen(reinterpret_cast<const char*>(buffer.data()), filled);
    // Tested before the full-buffer check, so a head that ends exactly at the last byte of the
    // buffer still counts.
    if (seen.find("\r\n\r\n", searchFrom) != std::string_view::npos) return ReadEnd::Request;
    if (filled == buffer.size()) return ReadEnd::Dropped;
  }
}

// Waits for this attempt's redirect: the authorization code, or a failure.
Result<Secret> awaitRedirect(LoopbackListener& listener, const std::string& state, Clock::time_point deadline,
                             const GoogleSignInConfig& config) {
  std::array<unsigned char, kRequestBuffer> buffer{};
  // The buffer holds the authorization code in clear text, so it is wiped on every return and also
  // when an exception passes through.
  struct WipeBuffer {
    std::array<unsigned char, kRequestBuffer>& b;
    ~WipeBuffer() { OPENSSL_cleanse(b.data(), b.size()); }
  } wipe{buffer};

  while (true) {
    if (Clock::now() >= deadline) return fail(kTimedOut);
    auto accepted = listener.accept();
    if (accepted.status == LoopbackListener::AcceptStatus::NonePending) {
      std::this_thread::sleep_for(kAcceptPause);
      continue;
    }
    if (accepted.status == LoopbackListener::AcceptStatus::Failed) return fail(kNotReceived);
    // Owned by `accepted`, which lives for one round of the loop: each `continue` below also
    // closes the connection.
    LoopbackConnection& connection = *accepted.connection;

    buffer.fill(0);
    std::size_t filled = 0;
    // The earlier of the two limits wins. With one second left of the sign-in and a three-second
    // connection limit, the client gets one second.
    const auto giveUp = std::min(deadline, Clock::now() + config.connectionReadTimeout);
    switch (readRequest(connection, buffer, filled, giveUp)) {
      case ReadEnd::TimeoutNotSet:
        return fail(kNotReceived);
      case ReadEnd::Dropped:
        continue;  // closed without a reply
      case ReadEnd::Request:
        break;
    }
    const std::string_view request(reinterpret_cast<const char*>(buffer.data()), filled);
    // Whatever a local process sends, only this attempt's redirect ends the wait.
    if (!isUtf8(request)) {
      connection.sendAll(loopbackReply(false));
      continue;
    }
    // Judged against this listener's port and this attempt's state, so a redirect left over from
    // an earlier attempt is answered as Invalid and the wait goes on.
    LoopbackVerdict verdict = judgeLoopbackRequest(request, listener.port(), state);
    switch (verdict.kind) {
      case LoopbackVerdict::Kind::Invalid:
        connection.sendAll(loopbackReply(false));
        continue;
      case LoopbackVerdict::Kind::Cancelled:
        connection.sendAll(loopbackReply(true));
        return fail(kCancelled);
      case LoopbackVerdict::Kind::Code:
        connection.sendAll(loopbackReply(true));
        // The code moves straight into a Secret, so the string that carries it onwards is wiped
        // when it goes.
        Secret code{std::move(verdict.code)};
        return code;
    }
  }
}

// Compares the nonce in the token's payload with the one sent in the authorization URL, which ties
// the token to this attempt. Text that cannot be decoded, or a nonce that is missing or not a
// string, counts as a mismatch.
bool nonceMatches(const std::string& idToken, const std::string& nonce) {
  const std::size_t first = idToken.find('.');
  if (first == std::string::npos) return false;
  const std::size_t second = idToken.find('.', first + 1);
  // The payload lies between the first two dots. In "aaa.bbb.ccc" they are at 3 and 7, so 7 - 3 -
  // 1 = 3 characters are taken from position 4. Without a second dot the rest is taken.
  const auto payload = base64UrlDecode(std::string_view(idToken).substr(
      first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  if (!payload) return false;
  const Json claims = Json::parse(*payload, nullptr, false);
  if (claims.is_discarded() || !claims.is_object()) return false;
  const auto it = claims.find("nonce");
  if (it == claims.end() || !it->is_string()) return false;
  const auto& sent = it->get_ref<const std::string&>();
  // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both sides.
  return sent.size() == nonce.size() && CRYPTO_memcmp(sent.data(), nonce.data(), nonce.size()) == 0;
}

Result<Json> runSignIn(const std::string& clientId, const GoogleSignInConfig& config) {
  // An empty or foreign client ID stops here, before a port is opened or a browser started.
  if (clientId.size() < kClientIdSuffix.size() || !clientId.ends_with(kClientIdSuffix)) return fail(kNotConfigured);

  auto listener = LoopbackListener::open();
  if (!listener) return fail(kNoListener);
  // The same text goes into the authorization URL and the token request; OAuth requires the two to
  // be identical.
  const std::string redirectUri = "http://127.0.0.1:" + std::to_string(listener->port());

  // Three independent values: state comes back in the redirect, nonce comes back inside the ID
  // token, and the verifier stays here until the token request. Only its challenge appears in the
  // URL.
  auto state = randomToken(), nonce = randomToken(), verifierText = randomToken();
  if (!state || !nonce || !verifierText) return fail(kCouldNotStart);
  const Secret verifier{std::move(*verifierText)};

  const std::string url = buildAuthorizationUrl(config.authorizationEndpoint, clientId, redirectUri, *state, *nonce,
                                                codeChallenge(verifier.value));
  if (url.empty()) return fail(kCouldNotStart);
  // An unset openUrl counts as a browser that could not be opened.
  if (!config.openUrl || !config.openUrl(url)) return fail(kNoBrowser);

  // The limit is counted from here, after openUrl has returned.
  auto redirect = awaitRedirect(*listener, *state, Clock::now() + config.redirectTimeLimit, config);
  listener.reset();  // one redirect only: nothing else is listened to from here on
  if (!redirect.ok()) return redirect.failure();
  // Refers into `redirect`, which therefore has to outlive the token request.
  const Secret& code = redirect.value();

  // Wrapped as a Secret because the encoded form repeats both the code and the verifier.
  const Secret form{formEncode({{"client_id", clientId},
                                {"code", code.value},
                                {"code_verifier", verifier.value},
                                {"redirect_uri", redirectUri},
                                {"grant_type", "authorization_code"}})};
  FormPostResult answer = postForm(config.tokenEndpoint, form.value, config.tokenRequestTimeout);
  // Taken over before the outcome is examined, so the tokens in it are wiped on the failure
  // returns too.
  const Secret body{std::move(answer.body)};
  if (answer.kind == FormPostResult::Kind::Unreachable) return fail(kNoConnection);
  // A 400 ends here as kNotCompleted. A 204 passes, but its empty body then fails to parse and
  // gives kUnreadable.
  if (answer.kind == FormPostResult::Kind::Answered && (answer.status < 200 || answer.status > 299))
    return fail(kNotCompleted);
  if (answer.kind == FormPostResult::Kind::TooLarge) return fail(kUnreadable);

  // The last argument turns parse exceptions off; bad JSON comes back as a discarded value
  // instead.
  const Json tokens = Json::parse(body.value, nullptr, false);
  if (tokens.is_discarded() || !tokens.is_object()) return fail(kUnreadable);
  const auto idToken = tokens.find("id_token");
  // A missing or null token means Google gave no identity, while a value of another type means the
  // answer cannot be understood.
  if (idToken == tokens.end() || idToken->is_null()) return fail(kNoIdentity);
  if (!idToken->is_string()) return fail(kUnreadable);
  if (!nonceMatches(idToken->get_ref<const std::string&>(), *nonce)) return fail(kWrongIdentity);

  // The nonce goes back along with the token, so the receiver can match the two as well.
  return Json{{"idToken", *idToken}, {"nonce", *nonce}};
}

}  // namespace

void registerGoogleCommands(CommandTable& table, GoogleSignInConfig config) {
  auto shared = std::make_shared<const GoogleSignInConfig>(std::move(config));
  table.add("google_auth_desktop", RunsOn::BlockingWorker, [shared](const Json& args) -> PreparedCall {
    // Arguments are read before the slot is taken, so a call rejected for its arguments never
    // holds the flag.
    ArgReader reader("google_auth_desktop", args);
    std::string clientId = reader.string("clientId");
    // The flag is taken here, while the call is prepared on the event thread,
    // so a second call is refused at once even before the first call's
    // worker thread has started.
    auto slot = SignInSlot::take();
    if (!slot) return [] { return fail(kBusy); };
    // Copies of this lambda share one slot. If none of them ever runs, destroying the last one
    // frees the flag.
    return [shared, clientId = std::move(clientId), slot]() -> Result<Json> {
      // Cleared on every way out, before the answer reaches the page.
      struct Release {
        SignInSlot& slot;
        ~Release() { slot.release(); }
      } release{*slot};
      try {
        return runSignIn(clientId, *shared);
      } catch (...) {
        return fail(kCouldNotStart);
      }
    };
  });
}

}  // namespace veskar
