#pragma once
#include "bridge/command_table.h"

namespace veskar {
void registerHardwareCommands(CommandTable& table);
}  // namespace veskar
