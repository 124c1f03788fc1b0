/*
 * Refuses arguments by throwing ArgError, with one text for a value that is no object and another
 * that names the first field found.
 */
#include "bridge/no_args.h"

#include <string>

#include "bridge/args.h"

namespace veskar {

void expectNoArgs(std::string_view command, const Json& args) {
  if (args.is_null() || (args.is_object() && args.empty())) return;
  const std::string prefix = "invalid args for command `" + std::string(command) + "`: ";
  if (!args.is_object()) throw ArgError(prefix + "expected an object, found " + jsonTypeName(args));
  throw ArgError(prefix + "unknown field `" + args.begin().key() + "`, expected no arguments");
}

}  // namespace veskar
