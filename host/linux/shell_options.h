#pragma once
#include <optional>
#include <string>

namespace veskar::linux_shell {

struct ShellOptions {
  // Lets WebKitWebDriver drive the window (end-to-end tests only).
  bool automation = false;
  // Loads the development server instead of the embedded interface.
  bool devServer = false;
};

ShellOptions parseShellOptions(int argc, char** argv);

}  // namespace veskar::linux_shell
