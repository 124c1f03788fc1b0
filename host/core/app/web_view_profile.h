#pragma once
// How the window's web view is set up beyond its content: developer tools,
// and the environment its helper processes (web, network) start with.
#include <string>
#include <vector>

namespace veskar {

// The inspector only where someone drives or develops the interface: under
// automation and with the development server, never in a normal run.
bool developerToolsEnabled(bool automation, bool devServer);

struct EnvironmentDefault {
  std::string name;
  std::string value;
};

// Settings the web view's processes read at start. They change how pages are
// drawn and how memory is kept, not what is drawn; a value already set in the
// environment stays (the shell only fills in what is missing).
const std::vector<EnvironmentDefault>& webProcessEnvironment();

// When WebKit's own processes release memory: above `conservativeShare` of
// the limit they drop caches they can rebuild (decoded images, fonts, the
// JavaScript heap's garbage), above `strictShare` also what costs more to
// rebuild. The page never notices beyond a slower first draw afterwards.
struct MemoryPressure {
  unsigned limitMb;
  double conservativeShare;
  double strictShare;
  double pollSeconds;
};
const MemoryPressure& webProcessMemoryPressure();

}  // namespace veskar
