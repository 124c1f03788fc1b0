/*
 * Each getter looks its key up in one JSON object, checks the JSON type and returns a C++ value or
 * a reference into that object, so a bad argument ends in fail() and its ArgError. Getters for
 * required keys go through member(); optionalString() and any() do their own lookup because a
 * missing key is no error there. object() makes a reader for an inner object that shares the
 * command name and the JSON it was given.
 */
#include "bridge/args.h"

namespace veskar {

ArgReader::ArgReader(std::string_view command, const Json& args) : ArgReader(command, {}, args) {}

ArgReader::ArgReader(std::string_view command, std::string_view topKey, const Json& args)
    : command_(command), topKey_(topKey), args_(args) {
  // A nested reader is built only by object(), which has already checked the type, so just the top
  // level can fail here.
  if (!args_.is_object()) {
    if (topKey_.empty()) {
      throw ArgError("invalid args for command `" + command_ + "`: expected an object, found " + jsonTypeName(args_));
    }
  }
}

std::string jsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    case Json::value_t::number_float:
      return "floating point number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer";
    default:
      return "value";
  }
}

// With topKey_ `input`, a bad `scope` inside it is reported as `input`; at the top level the key
// names itself.
std::string_view ArgReader::argumentName(std::string_view key) const {
  return topKey_.empty() ? key : std::string_view(topKey_);
}

void ArgReader::fail(std::string_view key, const std::string& why) const {
  throw ArgError("invalid args `" + std::string(argumentName(key)) + "` for command `" + command_ + "`: " + why);
}

// Returns a reference into the caller's JSON, so it lasts only as long as that JSON. A key that is
// present with null passes, and the getter's own type check then decides.
const Json& ArgReader::member(std::string_view key) const {
  static const Json null = nullptr;
  if (!args_.is_object()) return null;
  auto it = args_.find(key);
  if (it == args_.end()) {
    if (topKey_.empty()) {
      fail(key, "command " + command_ + " missing required key " + std::string(key));
    }
    fail(key, "missing field `" + std::string(key) + "`");
  }
  return *it;
}

std::string ArgReader::string(std::string_view key) const {
  const Json& v = member(key);
  if (!v.is_string()) fail(key, "invalid type: " + jsonTypeName(v) + ", expected a string");
  return v.get<std::string>();
}

std::optional<std::string> ArgReader::optionalString(std::string_view key) const {
  if (!args_.is_object() || !args_.contains(key)) return std::nullopt;
  const Json& v = args_.at(std::string(key));
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) fail(key, "invalid type: " + jsonTypeName(v) + ", expected a string or null");
  return v.get<std::string>();
}

std::int64_t ArgReader::integer(std::string_view key, std::int64_t min, std::int64_t max) const {
  const Json& v = member(key);
  const std::string expected = "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
  // This test comes first because is_number_integer() is true for unsigned values too, and one
  // above the int64 maximum must be compared before it is narrowed.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max))
      fail(key, "invalid value: integer `" + std::to_string(u) + "`, " + expected);
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < min || i > max) fail(key, "invalid value: integer `" + std::to_string(i) + "`, " + expected);
    return i;
  }
  // A number written as 2.0 is stored as a float, so it is refused as well.
  if (v.is_number_float()) {
    // JavaScript sends whole numbers as integers; a fraction is not one.
    double d = v.get<double>();
    fail(key, "invalid type: floating point `" + Json(d).dump() + "`, " + expected);
  }
  fail(key, "invalid type: " + jsonTypeName(v) + ", " + expected);
}

// A missing key gives the shared static null, so the returned reference stays valid without a
// member behind it.
const Json& ArgReader::any(std::string_view key) const {
  static const Json null = nullptr;
  if (!args_.is_object()) return null;
  auto it = args_.find(key);
  return it == args_.end() ? null : *it;
}

std::vector<std::string> ArgReader::stringArray(std::string_view key) const {
  const Json& v = member(key);
  if (!v.is_array()) fail(key, "invalid type: " + jsonTypeName(v) + ", expected a sequence of strings");
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const Json& item : v) {
    // One element of another type refuses the whole array; an empty array gives an empty vector.
    if (!item.is_string()) fail(key, "invalid type: " + jsonTypeName(item) + ", expected a string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

ArgReader ArgReader::object(std::string_view key) const {
  const Json& v = member(key);
  if (!v.is_object()) fail(key, "invalid type: " + jsonTypeName(v) + ", expected an object");
  // The outermost key is handed down, so object("input").object("scope") still reports `input`.
  // The new reader refers to the inner JSON value, not to this reader.
  return ArgReader(command_, topKey_.empty() ? key : std::string_view(topKey_), v);
}

}  // namespace veskar
