#pragma once
#include <filesystem>

#include "bridge/command_table.h"

namespace veskar {
// Registers the eight offline store commands; every command opens the store
// inside `storeDir` and closes it before answering.
void registerOfflineCommands(CommandTable& table, std::filesystem::path storeDir);
}  // namespace veskar
