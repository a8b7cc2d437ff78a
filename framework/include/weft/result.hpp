/*
 * Holds either a value or an Error in a std::variant. ok() tests which one is live, and value() or
 * error() reads it; std::get throws std::bad_variant_access when the other one is held.
 * Result<void> keeps only a flag and the message. fail() builds the Error that converts to either
 * kind of Result.
 */
#pragma once
// A value or an error text: the one way framework operations report failure.
#include <string>
#include <utility>
#include <variant>

namespace weft {

struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}
  // Index 0 is the value alternative, so an Error always makes this false.
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  // A default-built Result<void> is a success whose error() is the empty string.
  Result(Error error) : error_(std::move(error.message)), failed_(true) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace weft
