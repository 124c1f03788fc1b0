#pragma once
// The decoded arguments of the store commands, as the page sends them.
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace veskar::offline {

struct OfflineScope {
  std::string organizationId;
  std::string branchId;
  std::string registerId;
};

struct QueueOperation {
  std::string id;
  OfflineScope scope;
  std::string kind;
  Json payload;
  std::string createdAt;
  std::vector<std::string> dependsOn;
};

struct CachePut {
  OfflineScope scope;
  std::string cacheKey;
  Json payload;
  std::string updatedAt;
};

struct CacheGet {
  OfflineScope scope;
  std::string cacheKey;
};

struct Transition {
  std::string id;
  std::string state;
  std::optional<std::string> detail;
  Json conflict;  // null when the page sent none
  std::string updatedAt;
};

// offline_list_review: which operations a person looks at.
struct ReviewQuery {
  std::string view;  // "open" or "settled"
};

// offline_settle_conflict: how a person settled a refused sale.
struct Settlement {
  std::string id;
  std::string outcome;  // "recharged" (note: the new sale's folio) or "discarded" (note: the reason)
  std::string note;
  std::string updatedAt;
};

}  // namespace veskar::offline
