/*
 * Commands are registered with add(), then prepare() looks one up and decodes its arguments into a
 * call that has not run yet. Errors up to that point travel as text in `rejection`, so a caller
 * must test it before using `call`. invokeNow() does both steps on the calling thread and ignores
 * `runsOn`.
 */
#include "bridge/command_table.h"

#include <stdexcept>

#include "bridge/args.h"

namespace veskar {

void CommandTable::add(std::string name, RunsOn runsOn, Decoder decode) {
  // emplace() would silently keep the first command, so a repeated name is stopped here, before
  // the name is moved from.
  if (commands_.contains(name)) throw std::logic_error("duplicate command " + name);
  commands_.emplace(std::move(name), Command{runsOn, std::move(decode)});
}

bool CommandTable::contains(std::string_view name) const { return commands_.find(name) != commands_.end(); }

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : commands_) out.push_back(name);
  return out;
}

Preparation CommandTable::prepare(std::string_view name, const Json& args) const {
  Preparation p;
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    p.rejection = "Command " + std::string(name) + " not found";
    return p;
  }
  p.runsOn = it->second.runsOn;
  try {
    p.call = it->second.decode(args);
  } catch (const ArgError& e) {
    // Caught ahead of std::exception, its base class, because this text already names the command
    // and needs no prefix.
    p.rejection = e.what();
  } catch (const std::exception& e) {
    p.rejection = std::string("invalid args for command `") + std::string(name) + "`: " + e.what();
  }
  return p;
}

Result<Json> invokeNow(const CommandTable& table, std::string_view name, const Json& args) {
  Preparation p = table.prepare(name, args);
  if (p.rejection) return Failure(*p.rejection);
  try {
    return p.call();
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
}

}  // namespace veskar
