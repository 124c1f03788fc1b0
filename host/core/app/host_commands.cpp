/*
 * Fills a single command table group by group, giving the offline, secure session and Google
 * groups their folder, vault and configuration from the environment.
 */
#include "app/host_commands.h"

#include "barcode/barcode_commands.h"
#include "hardware/hardware_commands.h"
#include "offline/offline_commands.h"
#include "vault/secure_session_commands.h"

namespace veskar {

CommandTable buildHostCommands(const HostEnvironment& env) {
  CommandTable table;
  registerOfflineCommands(table, env.offlineStoreDir);
  registerSecureSessionCommands(table, env.vault);
  registerHardwareCommands(table);
  registerGoogleCommands(table, env.google);
  registerBarcodeCommands(table);
  return table;
}

}  // namespace veskar
