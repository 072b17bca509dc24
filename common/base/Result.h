#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelvaro {

// What went wrong, in words an operator or a log reader understands.
struct Error {
  std::string message;
};

inline Error MakeError(std::string message) { return Error{std::move(message)}; }

// The value of an operation that can fail at run time (disk, network, database, remote input),
// or what went wrong: an Error unless the layer names its own kind (the back-end's routes carry
// the HTTP answer that refuses the request). The caller must look at ok() before value();
// reading the wrong alternative is a programming mistake and asserts.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, E>, "a Result's value and error need different types");

 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok() && "Result::value() on an error");
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok() && "Result::value() on an error");
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok() && "Result::value() on an error");
    return std::get<0>(std::move(state_));
  }
  E& error() & {
    assert(!ok() && "Result::error() on a value");
    return std::get<1>(state_);
  }
  const E& error() const& {
    assert(!ok() && "Result::error() on a value");
    return std::get<1>(state_);
  }
  E&& error() && {
    assert(!ok() && "Result::error() on a value");
    return std::get<1>(std::move(state_));
  }

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  E& error() & {
    assert(!ok() && "Result::error() on success");
    return *error_;
  }
  const E& error() const& {
    assert(!ok() && "Result::error() on success");
    return *error_;
  }
  E&& error() && {
    assert(!ok() && "Result::error() on success");
    return *std::move(error_);
  }

 private:
  std::optional<E> error_;
};

}  // namespace zelvaro

// Early returns, so that a function reads as its steps. `expression` is a Result; on an error the
// enclosing function returns that error (moved), so its own return type must be constructible
// from the error: a Result with the same error kind, or the error kind itself.
//
// ZELVARO_TRY(name, expression) then declares `name`, a reference to the value held by a hidden
// local, valid to the end of the enclosing block: no copy, no move (`return std::move(name)` to
// pass it on).
#define ZELVARO_TRY(name, expression)                                         \
  auto zelvaro_try_##name = (expression);                                     \
  if (!zelvaro_try_##name.ok()) return std::move(zelvaro_try_##name).error(); \
  auto& name = zelvaro_try_##name.value()

// The same for a step whose value is not needed, usually a Result<void>.
#define ZELVARO_TRY_VOID(expression)                            \
  do {                                                          \
    if (auto zelvaro_try_ = (expression); !zelvaro_try_.ok()) { \
      return std::move(zelvaro_try_).error();                   \
    }                                                           \
  } while (false)
