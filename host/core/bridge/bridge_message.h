#pragma once
// One message from the page, {cmd, args} as JSON text. Its size and nesting
// are checked on the raw text before anything is parsed, so no single message
// can make the host spend unbounded time, memory or stack; past either limit
// the call is refused with one text and nothing else happens. The page checks
// the same limits before it posts (ui/core/host.ts).
#include <cstddef>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace veskar {

struct BridgeLimits {
  // The largest real message is an upload: a product photo of up to 12 MiB
  // travels as base64 (about 16 MiB) inside its multipart body.
  std::size_t maxBytes = std::size_t{32} * 1024 * 1024;
  // Arrays and objects inside one another, the message itself included. The
  // offline store keeps values nested up to 128 levels and the message adds
  // three around them (message, args, input).
  std::size_t maxDepth = 160;
};

struct BridgeMessage {
  std::string name;
  Json args;  // an absent `args` reads as {}
};

std::string bridgeTooLargeText(const BridgeLimits& limits = {});
std::string bridgeTooDeepText(const BridgeLimits& limits = {});

// Whether arrays and objects in `text` nest deeper than `limit`, found by
// one pass over the text that keeps no stack.
bool jsonTextNestedDeeperThan(std::string_view text, std::size_t limit);

// The size, then the nesting, then the parse and the message's shape.
Result<BridgeMessage> decodeBridgeMessage(std::string_view text, const BridgeLimits& limits = {});

}  // namespace veskar
