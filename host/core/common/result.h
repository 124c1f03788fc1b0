#pragma once
// A value, or the one text that says why there is none. Every layer of the
// host passes its errors up as values; a command's final text becomes the
// page's rejection reason unchanged.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace veskar {

struct Failure {
  explicit Failure(std::string why) : text(std::move(why)) {}
  std::string text;
};

template <class T>
class Result;

// What a Result<T> takes as its value: anything T can be made from, except a
// Failure and the Result itself, so copies and moves stay what they are.
template <class U, class T>
concept SuccessValue = std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Failure> &&
                       !std::is_same_v<std::remove_cvref_t<U>, Result<T>>;

template <class T>
class [[nodiscard]] Result {
 public:
  template <SuccessValue<T> U = T>
  explicit(!std::is_convertible_v<U&&, T>) Result(U&& value)  // NOLINT(bugprone-forwarding-reference-overload)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).text; }
  const Failure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// Success without a value.
using Status = Result<std::monostate>;
inline Status succeeded() { return std::monostate{}; }

}  // namespace veskar
