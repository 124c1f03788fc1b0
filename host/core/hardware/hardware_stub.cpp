// Temporary: until its handlers are built, this module's commands decode
// their arguments like the real ones and reject with a clear text.
#include "bridge/args.h"
#include "hardware/hardware_commands.h"

namespace veskar {
namespace {
// Builds a call that captures nothing and fails with the same text for each command, so the
// rejection comes when the call is run, not while it is prepared.
PreparedCall notYet() {
  return [] { return Outcome::failure("Este comando aún no está disponible en esta versión."); };
}
}  // namespace

// Defines the same function as hardware_commands.cpp, so one program can link only one of the two.
void registerHardwareCommands(CommandTable& t) {
  t.add("hardware_diagnose", RunsOn::EventThread, [](const Json& a) {
    // The decoded values are discarded. Keys, their order and the integer bounds match the real
    // registration, so a change to either has to be made in both.
    ArgReader r("hardware_diagnose", a); r.string("deviceId"); r.string("capability"); r.string("driver"); return notYet(); });
  t.add("hardware_print_receipt", RunsOn::EventThread, [](const Json& a) {
    ArgReader r("hardware_print_receipt", a); r.string("deviceId"); r.string("driver"); r.integer("widthMm", 0, 255); r.integer("copies", 0, 65535); return notYet(); });
  t.add("hardware_print_labels", RunsOn::EventThread, [](const Json& a) {
    ArgReader r("hardware_print_labels", a); r.string("deviceId"); r.string("driver"); r.string("language"); r.integer("copies", 0, 65535); return notYet(); });
  t.add("hardware_open_drawer", RunsOn::EventThread, [](const Json& a) {
    ArgReader r("hardware_open_drawer", a); r.string("deviceId"); r.string("driver"); r.string("reason"); return notYet(); });
  t.add("hardware_read_weight", RunsOn::EventThread, [](const Json& a) {
    ArgReader r("hardware_read_weight", a); r.string("deviceId"); r.string("driver"); return notYet(); });
}

}  // namespace veskar
