// The hardware commands through the command table: the checks in their
// order, the simulator's answers and the physical-backend answers.
#include <gtest/gtest.h>

#include <string>

#include "hardware/hardware_commands.h"

using veskar::Json;

namespace {

// Shared by the device id and driver checks, so the message cannot show which one failed. Each
// case expecting it therefore breaks just one of the two.
constexpr const char* kDevice = "Dispositivo o driver no permitido.";
// Covers both the paper width and the number of copies; the receipt cases vary one at a time,
// except where the device check is meant to win.
constexpr const char* kPrint = "Parámetros de impresión no permitidos.";
constexpr const char* kLabels = "Parámetros de etiqueta no permitidos.";
constexpr const char* kReason = "Motivo de apertura no permitido.";

// One call and its expected outcome. A refusal by the physical backend can still be an answer,
// with "ok" false inside the value, and then `rejection` stays empty; only a command that fails
// outright fills it.
struct HardwareCase {
  // Used as the test's name, so it must be unique and limited to letters, digits and underscores.
  std::string name;
  std::string command;
  Json args;
  Json answer;  // expected value when `rejection` is empty
  std::string rejection;
};

// Makes GoogleTest show the case by name rather than as raw bytes.
void PrintTo(const HardwareCase& c, std::ostream* os) { *os << c.name; }

// `ok` is a field of the answer, not the command's outcome: result(false, ...) still describes a
// command that succeeded.
Json result(bool ok, const char* message) { return {{"ok", ok}, {"message", message}}; }

// The numbers are plain ints so that cases can pass values the command must refuse, such as 0
// copies or a width of 256.
Json receipt(const std::string& deviceId, const std::string& driver, int widthMm, int copies) {
  return {{"deviceId", deviceId}, {"driver", driver}, {"widthMm", widthMm}, {"copies", copies}};
}
// The device id is fixed and valid, so the case showing that the device check comes first for
// labels has to break the driver instead.
Json labels(const std::string& driver, const std::string& language, int copies) {
  return {{"deviceId", "lbl-1"}, {"driver", driver}, {"language", language}, {"copies", copies}};
}
Json drawer(const std::string& deviceId, const std::string& driver, const std::string& reason) {
  return {{"deviceId", deviceId}, {"driver", driver}, {"reason", reason}};
}
Json diagnose(const std::string& deviceId, const std::string& capability, const std::string& driver) {
  return {{"deviceId", deviceId}, {"capability", capability}, {"driver", driver}};
}

// The simulator's answer does not depend on the arguments: 58 or 80 mm and one or ten copies all
// give this same value.
const Json kTicket = result(true, "Ticket simulado.");

class Hardware : public ::testing::TestWithParam<HardwareCase> {};

TEST_P(Hardware, AnswersOrRejects) {
  const HardwareCase& c = GetParam();
  // A fresh table for each case, so nothing a command leaves behind can reach the next one.
  veskar::CommandTable table;
  veskar::registerHardwareCommands(table);
  auto outcome = veskar::invokeNow(table, c.command, c.args);
  if (c.rejection.empty()) {
    // ASSERT stops the test here on a failure, so value() is read only when there is one. The
    // error text is evaluated only if the assertion fails.
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // Compares type as well as content: the weight must be the string "0.350", not a number that
    // would lose its last zero.
    EXPECT_EQ(outcome.value(), c.answer);
  } else {
    ASSERT_FALSE(outcome.ok()) << outcome.value().dump();
    EXPECT_EQ(outcome.error(), c.rejection);
  }
}

// Limits are tested on both sides: 120 and 121 characters in an id, 10 and 11 copies of a receipt,
// 100 and 101 labels, and 0 for both counts. The cases ending in device_wins break two checks at
// once and expect the device message, which pins the order: an empty id with width 76 and 0 copies
// reports the device, not the printing parameters. An empty {} as the answer is a placeholder that
// is not compared when a rejection is given.
INSTANTIATE_TEST_SUITE_P(
    Gateway, Hardware,
    ::testing::Values(
        // Device reference.
        HardwareCase{"id_120_chars", "hardware_print_receipt", receipt(std::string(120, 'a'), "simulator", 80, 1),
                     kTicket, ""},
        HardwareCase{
            "id_121_chars", "hardware_print_receipt", receipt(std::string(121, 'a'), "simulator", 80, 1), {}, kDevice},
        HardwareCase{"id_empty", "hardware_print_receipt", receipt("", "simulator", 80, 1), {}, kDevice},
        HardwareCase{"id_space", "hardware_print_receipt", receipt("caja 1", "simulator", 80, 1), {}, kDevice},
        HardwareCase{"id_slash", "hardware_print_receipt", receipt("usb/1", "simulator", 80, 1), {}, kDevice},
        HardwareCase{
            "id_non_ascii_letter", "hardware_print_receipt", receipt("caj\xC3\xB3n", "simulator", 80, 1), {}, kDevice},
        HardwareCase{"id_every_allowed_char", "hardware_print_receipt", receipt("Aa0-.:_z9Z", "simulator", 80, 1),
                     kTicket, ""},
        HardwareCase{"driver_capital_s", "hardware_print_receipt", receipt("p1", "Simulator", 80, 1), {}, kDevice},
        HardwareCase{"driver_padded", "hardware_print_receipt", receipt("p1", " simulator", 80, 1), {}, kDevice},
        HardwareCase{"driver_unknown", "hardware_read_weight", {{"deviceId", "s1"}, {"driver", "serial"}}, {}, kDevice},
        // Diagnosis.
        HardwareCase{"diagnose_simulator", "hardware_diagnose", diagnose("p1", "receipt_printer", "simulator"),
                     result(true, "Simulador listo."), ""},
        HardwareCase{"diagnose_native", "hardware_diagnose", diagnose("p1", "receipt_printer", "native_escpos"),
                     result(true, "Configuración válida; conecta el dispositivo para la prueba física."), ""},
        HardwareCase{"diagnose_keyboard_wedge", "hardware_diagnose",
                     diagnose("s1", "barcode_scanner", "keyboard_wedge"),
                     result(true, "Configuración válida; conecta el dispositivo para la prueba física."), ""},
        HardwareCase{"diagnose_bad_capability",
                     "hardware_diagnose",
                     diagnose("p1", "printer", "simulator"),
                     {},
                     "Capacidad no permitida."},
        HardwareCase{"diagnose_device_wins", "hardware_diagnose", diagnose("p 1", "printer", "simulator"), {}, kDevice},
        // Receipt.
        HardwareCase{"receipt_58", "hardware_print_receipt", receipt("p1", "simulator", 58, 1), kTicket, ""},
        HardwareCase{"receipt_76", "hardware_print_receipt", receipt("p1", "simulator", 76, 1), {}, kPrint},
        HardwareCase{"receipt_70", "hardware_print_receipt", receipt("p1", "simulator", 70, 1), {}, kPrint},
        HardwareCase{"receipt_copies_0", "hardware_print_receipt", receipt("p1", "simulator", 80, 0), {}, kPrint},
        HardwareCase{"receipt_copies_10", "hardware_print_receipt", receipt("p1", "simulator", 80, 10), kTicket, ""},
        HardwareCase{"receipt_copies_11", "hardware_print_receipt", receipt("p1", "simulator", 80, 11), {}, kPrint},
        HardwareCase{"receipt_native", "hardware_print_receipt", receipt("p1", "native_escpos", 80, 1),
                     result(false, "El backend físico ESC/POS requiere instalación y prueba con el dispositivo."), ""},
        // The driver is not matched to the command here.
        HardwareCase{"receipt_drawer_driver", "hardware_print_receipt", receipt("p1", "native_drawer", 58, 2),
                     result(false, "El backend físico ESC/POS requiere instalación y prueba con el dispositivo."), ""},
        HardwareCase{"receipt_device_wins", "hardware_print_receipt", receipt("", "simulator", 76, 0), {}, kDevice},
        // Labels.
        HardwareCase{"labels_browser_100", "hardware_print_labels", labels("simulator", "browser", 100),
                     result(true, "Etiqueta simulada."), ""},
        HardwareCase{"labels_101", "hardware_print_labels", labels("simulator", "zpl", 101), {}, kLabels},
        HardwareCase{"labels_0", "hardware_print_labels", labels("simulator", "zpl", 0), {}, kLabels},
        HardwareCase{"labels_language_pdf", "hardware_print_labels", labels("simulator", "pdf", 1), {}, kLabels},
        HardwareCase{"labels_language_upper", "hardware_print_labels", labels("simulator", "ZPL", 1), {}, kLabels},
        HardwareCase{"labels_native", "hardware_print_labels", labels("native_zpl", "zpl", 1),
                     result(false, "El backend físico de etiquetas requiere instalación y prueba con el dispositivo."),
                     ""},
        HardwareCase{"labels_device_wins", "hardware_print_labels", labels("Simulator", "pdf", 101), {}, kDevice},
        // Drawer.
        HardwareCase{"drawer_test_simulator", "hardware_open_drawer", drawer("d1", "simulator", "test"),
                     result(true, "Apertura simulada."), ""},
        HardwareCase{"drawer_test_native", "hardware_open_drawer", drawer("d1", "native_drawer", "test"),
                     result(false, "El cajón físico requiere instalación y prueba con el dispositivo."), ""},
        HardwareCase{"drawer_non_cash_policy", "hardware_open_drawer", drawer("d1", "simulator", "non_cash_policy"),
                     result(true, "Apertura simulada."), ""},
        HardwareCase{"drawer_sale", "hardware_open_drawer", drawer("d1", "simulator", "sale"), {}, kReason},
        HardwareCase{"drawer_device_wins", "hardware_open_drawer", drawer("d/1", "simulator", "sale"), {}, kDevice},
        // Scale.
        HardwareCase{
            "weight_simulator", "hardware_read_weight", {{"deviceId", "s1"}, {"driver", "simulator"}}, "0.350", ""},
        HardwareCase{"weight_native_scale",
                     "hardware_read_weight",
                     {{"deviceId", "s1"}, {"driver", "native_scale"}},
                     {},
                     "La báscula física requiere instalación y calibración."}),
    [](const auto& info) { return info.param.name; });

// Out-of-range integers belong to the bridge: the handler's check never runs.
TEST(HardwareDecoding, OutOfRangeIntegersAreRejectedByTheBridge) {
  veskar::CommandTable table;
  veskar::registerHardwareCommands(table);
  // 256 is one more than eight unsigned bits can hold, 65536 one more than sixteen, and -1 is
  // below any unsigned range. By contrast, the 11 copies and 101 labels in the cases above decode
  // well and are turned down by the handler with its own message.
  for (const auto& [command, args] : {std::pair{"hardware_print_receipt", receipt("p1", "simulator", 256, 1)},
                                      std::pair{"hardware_print_receipt", receipt("p1", "simulator", 80, 65536)},
                                      std::pair{"hardware_print_labels", labels("simulator", "zpl", -1)}}) {
    // Preparing decodes the arguments without running the command, so a rejection at this point
    // comes from decoding.
    auto p = table.prepare(command, args);
    // Has to be an ASSERT: the next line dereferences the rejection, which is undefined if there
    // is none.
    ASSERT_TRUE(p.rejection) << args.dump();
    // Position 0 means the message starts with this text. That distinguishes it from the handler's
    // messages while leaving the wording after the backtick open.
    EXPECT_EQ(p.rejection->find("invalid args `"), 0u) << *p.rejection;
  }
}

}  // namespace
