#pragma once
// The one rule for commands that take no arguments: absent (the bridge reads
// it as {}), null or {} are accepted; anything else is refused with the
// bridge's text before the command runs, as for any other decoding failure.
#include <string_view>

#include "common/json.h"

namespace veskar {

// Throws ArgError unless `args` is null or an empty object.
void expectNoArgs(std::string_view command, const Json& args);

}  // namespace veskar
