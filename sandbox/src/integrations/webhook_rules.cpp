/*
 * Decides which receiver URLs are accepted, how a body is signed and how long to wait after a
 * failure, without keeping any state. receiverUrlProblem judges the pieces that parseUrl returns,
 * and the worker parses the URL again when it sends. Refusals come back as values, not as
 * exceptions.
 */
#include "integrations/webhook_rules.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>

#include "util/crypto.h"

namespace veskar::integrations {

namespace {
constexpr std::int64_t kMaxDelayMs = 60LL * 60 * 1000;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

// Cuts the text after the scheme, then at the first slash, question mark or hash.
// HOST:8443/in?a=1#top gives host "host", port 8443 and path /in?a=1; the fragment is dropped.
std::optional<ParsedUrl> parseUrl(std::string_view url) {
  auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  ParsedUrl out;
  out.scheme = lower(url.substr(0, sep));
  if (out.scheme != "https" && out.scheme != "http") return std::nullopt;
  std::string_view rest = url.substr(sep + 3);
  std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  // Spaces and control characters are refused anywhere in the text, line breaks included. The cast
  // keeps bytes above 0x7F from comparing as negative.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20) return std::nullopt;
  std::string_view host = authority;
  out.port = out.scheme == "https" ? 443 : 80;
  if (auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.front() != '[') {
    std::string_view digits = authority.substr(colon + 1);
    // At most five digits reach stoi, so it cannot overflow; 70000 passes here and fails the range
    // check below.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::nullopt;
    out.port = std::stoi(std::string(digits));
    if (out.port < 1 || out.port > 65535) return std::nullopt;
    host = authority.substr(0, colon);
  }
  if (host.empty()) return std::nullopt;
  out.host = lower(host);
  std::string path(tail.substr(0, tail.find('#')));
  // A query directly after the host gets a slash in front, so ?a=1 becomes /?a=1.
  out.path = path.empty() || path[0] != '/' ? "/" + path : path;
  return out;
}

std::optional<std::string> receiverUrlProblem(std::string_view url, bool allowLoopback) {
  if (url.size() > kMaxUrlLength) return "La URL no puede tener más de 2048 caracteres.";
  auto parsed = parseUrl(url);
  if (!parsed) return "Escribe una URL completa, por ejemplo https://mi-tienda.mx/webhooks/veskar.";
  if (parsed->scheme == "https") return std::nullopt;
  bool loopback = parsed->host == "127.0.0.1" || parsed->host == "localhost";
  if (allowLoopback && loopback) return std::nullopt;
  return "La URL del webhook debe usar HTTPS.";
}

std::string signature(std::string_view secret, std::string_view timestamp, std::string_view body) {
  std::string message;
  message.reserve(timestamp.size() + 1 + body.size());
  message.append(timestamp).append(".").append(body);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
  // HMAC sets length to 32 for SHA-256, so only the digest is encoded and not the rest of the
  // larger buffer.
  return "v1=" + crypto::hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::optional<std::int64_t> retryDelayMs(int failedInRound, std::int64_t baseMs) {
  if (failedInRound < 1 || failedInRound >= kAttemptsPerRound) return std::nullopt;
  std::int64_t delay = baseMs;
  // With a base of 30000, failures 1 to 4 give 30000, 60000, 120000 and 240000, and the fifth
  // gives nullopt. Doubling stops once the cap is reached, and min trims a last step that went
  // over it.
  for (int i = 1; i < failedInRound && delay < kMaxDelayMs; ++i) delay *= 2;
  return std::min(delay, kMaxDelayMs);
}

}  // namespace veskar::integrations
