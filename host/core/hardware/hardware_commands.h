#pragma once
// The counter-device commands. This build validates every request and
// answers from a simulator: driver `simulator` behaves as a working device,
// every other accepted driver answers that its physical backend is missing.
// Nothing is ever sent to a port, spooler or network device.
#include <cstdint>
#include <string>

#include "bridge/command_table.h"

namespace veskar {

Result<Json> hardwareDiagnose(const std::string& deviceId, const std::string& capability, const std::string& driver);
Result<Json> hardwarePrintReceipt(const std::string& deviceId, const std::string& driver, std::int64_t widthMm,
                                  std::int64_t copies);
Result<Json> hardwarePrintLabels(const std::string& deviceId, const std::string& driver, const std::string& language,
                                 std::int64_t copies);
Result<Json> hardwareOpenDrawer(const std::string& deviceId, const std::string& driver, const std::string& reason);
Result<Json> hardwareReadWeight(const std::string& deviceId, const std::string& driver);

void registerHardwareCommands(CommandTable& table);

}  // namespace veskar
