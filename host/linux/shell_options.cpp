/*
 * Turns command-line arguments into option flags; unknown arguments are ignored and repeating a
 * flag changes nothing.
 */
#include "shell_options.h"

#include <string_view>

namespace veskar::linux_shell {

ShellOptions parseShellOptions(int argc, char** argv) {
  ShellOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--automation") o.automation = true;
    if (a == "--dev-server") o.devServer = true;
  }
  return o;
}

}  // namespace veskar::linux_shell
