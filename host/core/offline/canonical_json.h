#pragma once
// The one text form the store keeps JSON values in: compact, with the
// members of every object ordered by the bytes of their UTF-8 keys. Two
// values that differ only in member order get the same text, which is what
// makes a repeated enqueue recognisable.
#include <cstddef>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace veskar::offline {

Result<std::string> canonicalJson(const Json& value);

// Arrays and objects may nest at most this deep in a value the store keeps;
// deeper values would exhaust the stack of the recursive serialiser.
inline constexpr std::size_t kMaxJsonDepth = 128;
bool nestedDeeperThan(const Json& value, std::size_t limit);

}  // namespace veskar::offline
