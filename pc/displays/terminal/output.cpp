#include "pc/terminal/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace pc::display {

namespace {

// Cancels a control sequence or string the terminal may be in the middle of (CAN).
constexpr char kCancel = '\x18';

// A terminal that takes nothing for this many tenths of a second is given up on (a link that
// hung), so that the program still ends.
constexpr int kPatientWaits = 30;

}  // namespace

void write_all(int fd, const char* data, size_t size) {
    int waits = 0;
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            waits = 0;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && waits < kPatientWaits) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 100) == 0) ++waits;
        } else {
            return;  // gone, or taking nothing at all
        }
    }
}

void TermOutput::send(std::string_view bytes) {
    if (!behind()) {
        queued_.clear();
        at_ = 0;
    }
    queued_.append(bytes);
    flush();
}

bool TermOutput::flush() {
    while (behind()) {
        ssize_t n = write(fd_, queued_.data() + at_, queued_.size() - at_);
        if (n > 0) {
            at_ += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return false;
        } else {
            // The terminal is gone: nothing will be taken any more.
            at_ = queued_.size();
        }
    }
    // A frame's worth of memory is kept for the next one.
    queued_.clear();
    at_ = 0;
    return true;
}

void TermOutput::finish(std::string_view last) {
    if (behind()) {
        at_ = queued_.size();
        write_all(fd_, &kCancel, 1);
    }
    write_all(fd_, last.data(), last.size());
}

}  // namespace pc::display
