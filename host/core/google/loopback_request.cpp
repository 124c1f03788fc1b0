/*
 * Decides whether an HTTP request reaching the loopback port is the answer to the sign-in under
 * way, and builds the reply for the browser. The host, request line and state must match before
 * the verdict can be a cancellation or a code; anything else gets the default verdict. Parsing
 * works on views into the request, and only the cleaned query and its decoded parameters are
 * copied.
 */
#include "google/loopback_request.h"

#include <openssl/crypto.h>

#include <vector>

#include "google/form_encoding.h"

namespace veskar::google {

namespace {

constexpr std::size_t kMaxCodeBytes = 2047;

// The views point into `text`, which must outlive them. There is at least one line even for empty
// input, so the caller may use front().
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

bool asciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && asciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && asciiSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The query of `target` as a URL parser sees it once the target is put after
// "http://127.0.0.1:<port>": surrounding controls and spaces dropped, tabs
// and line breaks removed, the fragment cut off.
std::string queryOf(std::string_view target) {
  while (!target.empty() && static_cast<unsigned char>(target.front()) <= 0x20) target.remove_prefix(1);
  while (!target.empty() && static_cast<unsigned char>(target.back()) <= 0x20) target.remove_suffix(1);
  std::string cleaned;
  for (char c : target)
    if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
  const std::size_t question = cleaned.find('?');
  if (question == std::string::npos) return {};
  const std::size_t hash = cleaned.find('#', question);
  // For "/?a=1#b" the marks sit at 1 and 5, so three characters remain: "a=1".
  return cleaned.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so timing doesn't reveal how much
// of a guess was right. It reads equal lengths from both sides, hence the size test first.
bool sameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

LoopbackVerdict judgeLoopbackRequest(std::string_view request, std::uint16_t port, std::string_view state) {
  const LoopbackVerdict invalid{};
  const auto lines = splitLines(request);
  const std::string expectedHost = "127.0.0.1:" + std::to_string(port);

  const std::string_view* host = nullptr;
  for (const auto& line : lines) {
    if (line.starts_with("Host: ") || line.starts_with("host: ")) {
      host = &line;
      break;
    }
  }
  // Both accepted spellings of the prefix are six characters long. The rest must equal the address
  // and port exactly, so "localhost" with the right port is refused.
  if (!host || trim(host->substr(6)) != expectedHost) return invalid;

  constexpr std::string_view kMethod = "GET ", kRoot = "GET /?", kVersion = " HTTP/1.1";
  const std::string_view requestLine = lines.front();
  if (!requestLine.starts_with(kRoot) || !requestLine.ends_with(kVersion) ||
      requestLine.size() < kMethod.size() + kVersion.size())
    return invalid;
  const std::string_view target =
      requestLine.substr(kMethod.size(), requestLine.size() - kMethod.size() - kVersion.size());

  const auto params = formDecode(queryOf(target));
  const auto sentState = params.find("state");
  // State comes before `error` and `code`, so a request without the right state can't even cancel
  // the sign-in.
  if (sentState == params.end() || !sameSecret(sentState->second, state)) return invalid;
  if (params.contains("error")) return {LoopbackVerdict::Kind::Cancelled, {}};
  const auto code = params.find("code");
  // The limit applies to the code after percent-decoding, and an empty one counts as missing.
  if (code == params.end() || code->second.empty() || code->second.size() > kMaxCodeBytes) return invalid;
  return {LoopbackVerdict::Kind::Code, code->second};
}

std::string loopbackReply(bool accepted) {
  const std::string body = accepted ? "Ya puedes cerrar esta pestaña y volver a VESKAR."
                                    : "La respuesta no corresponde a este inicio de sesión.";
  // Content-Length counts bytes, as size() does; an accented letter takes two in UTF-8.
  return std::string(accepted ? "HTTP/1.1 200 OK" : "HTTP/1.1 400 Bad Request") +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace veskar::google
