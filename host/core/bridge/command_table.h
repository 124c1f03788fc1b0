#pragma once
// The table that maps each host command name to its argument decoder and
// handler. Decoding runs first, on the calling thread; the handler only runs
// when every argument decoded.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace veskar {

// StoreWorker: the one thread of the offline store, which runs its commands
// one at a time in the order they arrived.
enum class RunsOn { EventThread, Worker, BlockingWorker, StoreWorker };

// A decoded call, ready to run its handler.
using PreparedCall = std::function<Result<Json>()>;
// Decodes `args` (throwing ArgError on a bad argument) and returns the call.
using Decoder = std::function<PreparedCall(const Json& args)>;

struct Command {
  RunsOn runsOn = RunsOn::EventThread;
  Decoder decode;
};

struct Preparation {
  // Set when decoding failed or the command is unknown: the rejection text.
  std::optional<std::string> rejection;
  RunsOn runsOn = RunsOn::EventThread;
  PreparedCall call;
};

class CommandTable {
 public:
  void add(std::string name, RunsOn runsOn, Decoder decode);
  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;
  Preparation prepare(std::string_view name, const Json& args) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// Convenience for tests and synchronous callers: decode and run in place.
Result<Json> invokeNow(const CommandTable& table, std::string_view name, const Json& args);

}  // namespace veskar
