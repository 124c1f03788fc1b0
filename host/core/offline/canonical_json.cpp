#include "offline/canonical_json.h"

#include <utility>
#include <vector>

namespace veskar::offline {

// nlohmann::json keeps object members in a std::map<std::string, ...>, and
// std::string compares as unsigned bytes, so the default dump is already in
// UTF-8 byte order at every depth. The tests pin this down.
static_assert(std::is_same_v<Json::object_comparator_t, std::less<>>,
              "canonical JSON relies on the bytewise key order of std::string");

Result<std::string> canonicalJson(const Json& value) {
  try {
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::exception& e) {
    return Failure{e.what()};
  }
}

bool nestedDeeperThan(const Json& value, std::size_t limit) {
  // Iterative, so the check itself cannot overflow the stack.
  std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth + 1 > limit) return true;
    for (const Json& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

}  // namespace veskar::offline
