#pragma once
#include <filesystem>

#include "bridge/command_table.h"

namespace veskar {
// Registers the offline store commands (the eight of the queue and cache,
// the requeue of interrupted operations, and the review listing and settling
// of kept sales) on one connection to the store inside `storeDir`, kept
// open by the table and closed when the table goes.
void registerOfflineCommands(CommandTable& table, std::filesystem::path storeDir);
}  // namespace veskar
