#pragma once
// What every host command answers: a JSON value, or one plain text that
// becomes the page's rejection reason unchanged.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace veskar {

using Json = nlohmann::json;

class Outcome {
 public:
  static Outcome success(Json value = nullptr) { return Outcome(true, std::move(value), {}); }
  static Outcome failure(std::string text) { return Outcome(false, nullptr, std::move(text)); }

  bool ok() const { return ok_; }
  const Json& value() const { return value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(bool ok, Json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
};

}  // namespace veskar
