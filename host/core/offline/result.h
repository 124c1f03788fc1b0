#pragma once
// A value or one failure text. The store's building blocks pass errors up as
// values; the command layer turns the final text into the page's rejection.
#include <string>
#include <utility>
#include <variant>

namespace veskar::offline {

struct Failure {
  std::string text;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).text; }
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// Success without a value.
using Status = Result<std::monostate>;
inline Status succeeded() { return std::monostate{}; }

}  // namespace veskar::offline
