/*
 * Checks the arguments of five counter-device commands and answers them with fixed texts or a
 * fixed weight. Control runs from registerHardwareCommands, whose lambdas decode the JSON and
 * return a prepared call, into the handler of the same command. Each handler checks the device
 * reference first, then its own parameters, and last chooses its answer by driver. Refused input
 * becomes a Failure, while a missing physical backend is mostly an ordinary answer with `ok`
 * false. The handlers keep no state between calls.
 */
#include "hardware/hardware_commands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "bridge/args.h"

namespace veskar {

namespace {

constexpr std::string_view kSimulator = "simulator";
// The array sizes are written out, so a new key needs its count raised as well. The comparison in
// oneOf is exact and case-sensitive.
constexpr std::array<std::string_view, 8> kDrivers = {"simulator",     "native_escpos", "native_zpl",
                                                      "native_tspl",   "native_drawer", "native_scale",
                                                      "browser_print", "keyboard_wedge"};
constexpr std::array<std::string_view, 5> kCapabilities = {"barcode_scanner", "receipt_printer", "label_printer",
                                                           "cash_drawer", "scale"};
constexpr std::array<std::string_view, 4> kLabelLanguages = {"zpl", "tspl", "escpos", "browser"};
constexpr std::array<std::string_view, 4> kDrawerReasons = {"test", "manual", "cash_payment", "non_cash_policy"};
// Inclusive bound: 120 bytes pass, 121 are refused. As deviceIdChar admits ASCII only, bytes and
// characters are the same here.
constexpr std::size_t kMaxDeviceIdBytes = 120;

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& keys, const std::string& value) {
  return std::find(keys.begin(), keys.end(), value) != keys.end();
}

// Compares ranges by hand, so the accepted set does not depend on the locale. Spaces, slashes and
// non-ASCII bytes are refused.
bool deviceIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == ':' || c == '_';
}

// First check of every command; its message wins over any parameter's.
bool deviceReferenceAllowed(const std::string& deviceId, const std::string& driver) {
  // The empty case needs its own test, since all_of is true for an empty string.
  if (deviceId.empty() || deviceId.size() > kMaxDeviceIdBytes) return false;
  if (!std::all_of(deviceId.begin(), deviceId.end(), deviceIdChar)) return false;
  return oneOf(kDrivers, driver);
}

// Wraps an answer as a successful Result. With `ok` false the command itself still succeeded,
// which callers must tell apart from a Failure.
Result<Json> result(bool ok, const char* message) { return Json{{"ok", ok}, {"message", message}}; }

// Shared by the handlers, so that a bad device id and an unknown driver give the same text.
const Result<Json> kDeviceRefused = Failure("Dispositivo o driver no permitido.");

}  // namespace

// Unlike the print and drawer commands, this one answers `ok` true for physical drivers too, as it
// judges the configuration and not the device.
Result<Json> hardwareDiagnose(const std::string& deviceId, const std::string& capability, const std::string& driver) {
  if (!deviceReferenceAllowed(deviceId, driver)) return kDeviceRefused;
  // Capability and driver are checked separately; their combination is not, so "scale" with
  // "native_zpl" passes.
  if (!oneOf(kCapabilities, capability)) return Failure("Capacidad no permitida.");
  if (driver == kSimulator) return result(true, "Simulador listo.");
  return result(true, "Configuración válida; conecta el dispositivo para la prueba física.");
}

Result<Json> hardwarePrintReceipt(const std::string& deviceId, const std::string& driver, std::int64_t widthMm,
                                  std::int64_t copies) {
  if (!deviceReferenceAllowed(deviceId, driver)) return kDeviceRefused;
  // Just the two paper widths 80 and 58 are accepted, not the range between them; copies run from
  // 1 to 10 inclusive.
  if ((widthMm != 80 && widthMm != 58) || copies < 1 || copies > 10)
    return Failure("Parámetros de impresión no permitidos.");
  if (driver == kSimulator) return result(true, "Ticket simulado.");
  return result(false, "El backend físico ESC/POS requiere instalación y prueba con el dispositivo.");
}

Result<Json> hardwarePrintLabels(const std::string& deviceId, const std::string& driver, const std::string& language,
                                 std::int64_t copies) {
  if (!deviceReferenceAllowed(deviceId, driver)) return kDeviceRefused;
  // Labels allow up to 100 copies, ten times the receipt limit. The language is not compared with
  // the driver.
  if (!oneOf(kLabelLanguages, language) || copies < 1 || copies > 100)
    return Failure("Parámetros de etiqueta no permitidos.");
  if (driver == kSimulator) return result(true, "Etiqueta simulada.");
  return result(false, "El backend físico de etiquetas requiere instalación y prueba con el dispositivo.");
}

Result<Json> hardwareOpenDrawer(const std::string& deviceId, const std::string& driver, const std::string& reason) {
  if (!deviceReferenceAllowed(deviceId, driver)) return kDeviceRefused;
  // The reason is checked for the simulator as well, so a wrong key shows up without a physical
  // drawer.
  if (!oneOf(kDrawerReasons, reason)) return Failure("Motivo de apertura no permitido.");
  if (driver == kSimulator) return result(true, "Apertura simulada.");
  return result(false, "El cajón físico requiere instalación y prueba con el dispositivo.");
}

// The simulated weight is a JSON string, not a number, and comes without the `ok` and `message`
// object of the other commands.
Result<Json> hardwareReadWeight(const std::string& deviceId, const std::string& driver) {
  if (!deviceReferenceAllowed(deviceId, driver)) return kDeviceRefused;
  // A weight has no place for a status message, so a missing backend is a rejection.
  if (driver == kSimulator) return Json("0.350");
  return Failure("La báscula física requiere instalación y calibración.");
}

// Command names and argument keys are the contract with the caller. Decoding happens when the call
// is prepared, the handler's own checks when it is run.
void registerHardwareCommands(CommandTable& table) {
  table.add("hardware_diagnose", RunsOn::EventThread, [](const Json& args) -> PreparedCall {
    ArgReader r("hardware_diagnose", args);
    auto deviceId = r.string("deviceId"), capability = r.string("capability"), driver = r.string("driver");
    // Captures the decoded values by copy, so the prepared call refers to neither `args` nor the
    // reader when it runs later.
    return [=] { return hardwareDiagnose(deviceId, capability, driver); };
  });
  table.add("hardware_print_receipt", RunsOn::EventThread, [](const Json& args) -> PreparedCall {
    ArgReader r("hardware_print_receipt", args);
    auto deviceId = r.string("deviceId"), driver = r.string("driver");
    // These bounds are wider than the handler's: a width of 70 or 0 copies lies within them and is
    // refused by hardwarePrintReceipt with its own message.
    auto widthMm = r.integer("widthMm", 0, 255), copies = r.integer("copies", 0, 65535);
    return [=] { return hardwarePrintReceipt(deviceId, driver, widthMm, copies); };
  });
  table.add("hardware_print_labels", RunsOn::EventThread, [](const Json& args) -> PreparedCall {
    ArgReader r("hardware_print_labels", args);
    auto deviceId = r.string("deviceId"), driver = r.string("driver"), language = r.string("language");
    // Again wider than the handler's 1 to 100, which hardwarePrintLabels enforces.
    auto copies = r.integer("copies", 0, 65535);
    return [=] { return hardwarePrintLabels(deviceId, driver, language, copies); };
  });
  table.add("hardware_open_drawer", RunsOn::EventThread, [](const Json& args) -> PreparedCall {
    ArgReader r("hardware_open_drawer", args);
    auto deviceId = r.string("deviceId"), driver = r.string("driver"), reason = r.string("reason");
    return [=] { return hardwareOpenDrawer(deviceId, driver, reason); };
  });
  table.add("hardware_read_weight", RunsOn::EventThread, [](const Json& args) -> PreparedCall {
    ArgReader r("hardware_read_weight", args);
    auto deviceId = r.string("deviceId"), driver = r.string("driver");
    return [=] { return hardwareReadWeight(deviceId, driver); };
  });
}

}  // namespace veskar
