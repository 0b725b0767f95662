// Standard output that says when it could not write: a full disk, a closed pipe.
#pragma once
#include <string>
#include <string_view>

#include "result.h"

namespace classfile {

class Output {
  public:
    explicit Output(int fd) : fd_(fd) {}
    void write(std::string_view text);
    // Writes what is left; fails when any write failed.
    Status finish();

  private:
    int fd_;
    std::string buffer_;
    int error_ = 0;
};

}  // namespace classfile
