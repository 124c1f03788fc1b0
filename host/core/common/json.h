#pragma once
// The JSON value type of the host: bridge arguments and answers, store payloads.
#include <nlohmann/json.hpp>

namespace veskar {
using Json = nlohmann::json;
}  // namespace veskar
