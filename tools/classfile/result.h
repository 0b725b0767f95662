// A value, or the one-line reason why it could not be had.
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace classfile {

// What a failing call returns in place of its value: `return Failure{"why"};`.
struct Failure {
    std::string why;
};

template <class T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.why)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const std::string& error() const { return error_; }

  private:
    std::optional<T> value_;
    std::string error_;
};

// A call that yields nothing but can fail.
struct Done {};
using Status = Result<Done>;

}  // namespace classfile
