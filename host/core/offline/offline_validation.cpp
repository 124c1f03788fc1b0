/*
 * Checks arguments by form alone: length, characters and fixed names, without looking at the
 * store. The operation and cache checks test the scope first, so a bad scope decides the message
 * even when other fields are wrong too.
 */
#include "offline/offline_validation.h"

#include <algorithm>
#include <array>

namespace veskar::offline {

namespace {
constexpr std::size_t kMaxIdBytes = 64;
constexpr std::size_t kMaxCacheKeyBytes = 512;

bool isIdChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }
}  // namespace

// The empty test is needed because all_of holds when there are no characters. An id of 64 bytes
// passes, one of 65 fails.
bool isLocalId(std::string_view id) {
  return !id.empty() && id.size() <= kMaxIdBytes && std::all_of(id.begin(), id.end(), isIdChar);
}

bool isOperationState(std::string_view state) {
  static constexpr std::array<std::string_view, 5> kStates{"pending", "syncing", "synced", "failed", "conflict"};
  return std::find(kStates.begin(), kStates.end(), state) != kStates.end();
}

Status checkScope(const OfflineScope& scope) {
  if (!isLocalId(scope.organizationId) || !isLocalId(scope.branchId) || !isLocalId(scope.registerId))
    return Failure{message::kInvalidScope};
  return succeeded();
}

Status checkOperation(const QueueOperation& op) {
  if (auto scope = checkScope(op.scope); !scope.ok()) return scope;
  if (!isLocalId(op.id) || op.kind != kCompleteSale) return Failure{message::kOperationNotAllowed};
  return succeeded();
}

Status checkCachePut(const CachePut& put) {
  if (auto scope = checkScope(put.scope); !scope.ok()) return scope;
  if (put.cacheKey.empty() || put.cacheKey.size() > kMaxCacheKeyBytes) return Failure{message::kInvalidCacheKey};
  return succeeded();
}

// Whether the operation exists, or may move from its present state, is not tested here.
Status checkTransition(const Transition& change) {
  if (!isLocalId(change.id) || !isOperationState(change.state)) return Failure{message::kInvalidTransition};
  return succeeded();
}

}  // namespace veskar::offline
