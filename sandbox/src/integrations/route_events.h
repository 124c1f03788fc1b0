#pragma once
// Which successful writes become webhook notices. Kept beside the router rather than in each
// route, so every write path of a kind notifies the same way and only after it has committed.
#include <optional>
#include <string>

#include "http/api.h"
#include "http/router.h"
#include "integrations/webhook_events.h"

namespace veskar::integrations {

// The notice a write produced, or nullopt when it produces none (reads, refusals, replays).
std::optional<Notice> noticeFor(const http::Route& route, const api::Ctx& ctx, const api::Reply& reply);

}  // namespace veskar::integrations
