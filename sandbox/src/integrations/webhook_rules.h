#pragma once
// Pure rules of webhook delivery: where a notice may go, how it is signed, when it is tried again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::integrations {

// Header names of a delivered notice. A receiver recomputes
// HMAC-SHA256(secret, "<timestamp>.<raw body>") in hex and compares it with the signature's "v1=" value.
inline constexpr const char* kSignatureHeader = "X-Veskar-Signature";
inline constexpr const char* kTimestampHeader = "X-Veskar-Timestamp";
inline constexpr const char* kEventHeader = "X-Veskar-Event";
inline constexpr const char* kDeliveryHeader = "X-Veskar-Delivery";

inline constexpr std::size_t kMaxUrlLength = 2048;

struct ParsedUrl {
  std::string scheme;  // "https" or "http"
  std::string host;    // lower case, without the port
  int port = 0;
  std::string path;  // at least "/", query included
};

// The parts of an absolute http(s) URL, or nullopt when it is not one.
std::optional<ParsedUrl> parseUrl(std::string_view url);

// Why the service refuses `url` as a webhook receiver, or nullopt when it is accepted: HTTPS only,
// except plain HTTP to this machine (127.0.0.1, localhost) when `allowLoopback` is set.
std::optional<std::string> receiverUrlProblem(std::string_view url, bool allowLoopback);

// "v1=<hex HMAC-SHA256 of '<timestamp>.<body>' keyed with the secret>"
std::string signature(std::string_view secret, std::string_view timestamp, std::string_view body);

// Automatic attempts per round (the first one included); a manual retry starts a new round.
inline constexpr int kAttemptsPerRound = 5;
// Delay before the next attempt after `failedInRound` failed attempts of this round: the base doubled
// after each failure, capped at one hour; nullopt when the round is spent and the delivery fails.
std::optional<std::int64_t> retryDelayMs(int failedInRound, std::int64_t baseMs);

}  // namespace veskar::integrations
