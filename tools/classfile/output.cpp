#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/host_file.h"

namespace classfile {

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

int write_error(int fd, const std::string& data) {
    errno = 0;
    if (pc::write_all(fd, data.data(), data.size())) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace

void Output::write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kBufferBytes) {
        if (error_ == 0) error_ = write_error(fd_, buffer_);
        buffer_.clear();
    }
}

Status Output::finish() {
    if (error_ == 0) error_ = write_error(fd_, buffer_);
    buffer_.clear();
    // A file may take the writes and fail only when they reach the disk.
    if (error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) error_ = errno;
    if (error_ != 0) return Failure{std::strerror(error_)};
    return Done{};
}

}  // namespace classfile
