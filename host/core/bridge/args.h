#pragma once
// Argument decoding for bridge commands. Decoding happens before a handler
// runs; any failure throws ArgError, which the command table turns into the
// bridge's own rejection text naming the command and the argument.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace veskar {

class ArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the members of one JSON object. The top-level reader names the
// command's argument in its messages; a nested reader (for example the
// `scope` inside `input`) reports against the same top-level argument.
class ArgReader {
 public:
  // `args` must outlive the reader.
  ArgReader(std::string_view command, const Json& args);

  std::string string(std::string_view key) const;
  // A string or null; a missing key reads as null.
  std::optional<std::string> optionalString(std::string_view key) const;
  // An integer within [min, max]; anything else (fractions, strings,
  // out-of-range numbers) is a decoding failure.
  std::int64_t integer(std::string_view key, std::int64_t min, std::int64_t max) const;
  // Any JSON value; a missing key reads as null.
  const Json& any(std::string_view key) const;
  // Any JSON value that must be present (null counts as present).
  const Json& value(std::string_view key) const { return member(key); }
  std::vector<std::string> stringArray(std::string_view key) const;
  // A nested object, read with the same command/argument naming.
  ArgReader object(std::string_view key) const;

 private:
  ArgReader(std::string_view command, std::string_view topKey, const Json& args);
  const Json& member(std::string_view key) const;
  [[noreturn]] void fail(std::string_view key, const std::string& why) const;
  std::string_view argumentName(std::string_view key) const;

  std::string command_;
  std::string topKey_;  // empty at the top level
  const Json& args_;
};

std::string jsonTypeName(const Json& value);

}  // namespace veskar
