// Errors as values: a Result<T> holds a T, or the reason there is none, a line that names what
// failed and why, for the one who called to add to or show.
#pragma once
#include <string>
#include <utility>
#include <variant>

namespace pc {

// The reason a call failed.
struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : held_(std::move(value)) {}
    Result(Error error) : held_(std::move(error)) {}

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // The value; only where ok().
    T& value() { return std::get<0>(held_); }
    const T& value() const { return std::get<0>(held_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The reason; only where !ok().
    const std::string& error() const { return std::get<1>(held_).message; }

  private:
    std::variant<T, Error> held_;
};

// A call that gives nothing back but may fail: done, or the reason it was not.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // The reason; only where !ok().
    const std::string& error() const { return error_.message; }

  private:
    Error error_;
    bool failed_ = false;
};

}  // namespace pc
