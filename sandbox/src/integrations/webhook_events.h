#pragma once
// Notices queued for the organization's webhook endpoints; the worker sends them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "db/db.h"

namespace veskar::integrations {

// The six kinds of notice an endpoint can listen to (all six when it names none).
inline constexpr std::string_view kEventTypes[] = {"product.updated", "product.published", "inventory.changed",
                                                   "price.changed",   "category.updated",  "store.updated"};
bool isEventType(std::string_view type);

struct Notice {
  std::string type;    // one of kEventTypes
  std::string reason;  // what happened, e.g. "sale.completed", "stock.adjusted", "test"
  nlohmann::json data = nlohmann::json::object();
};

// Queues the notice for every enabled endpoint of the organization that listens to its type, or
// only for `endpointId` (a test notice); returns how many deliveries were queued. The body is
// fixed here, so every attempt of a delivery sends the same bytes.
int publish(db::Connection& c, const std::string& orgId, const Notice& notice,
            const std::optional<std::string>& endpointId = std::nullopt);

}  // namespace veskar::integrations
