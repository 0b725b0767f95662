// What the terminal display writes, queued so that the machine never waits for a slow
// terminal (a slow link, a paused terminal): writes never block, what does not fit waits for
// the terminal to take more, and the display draws its next picture only once it has.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pc::display {

class TermOutput {
  public:
    // Writes to `fd`, which should be non-blocking (a blocking one only makes `flush` wait).
    explicit TermOutput(int fd = -1) : fd_(fd) {}

    void set_fd(int fd) { fd_ = fd; }
    int fd() const { return fd_; }

    // Queues `bytes` and writes what the terminal takes now.
    void send(std::string_view bytes);
    // Writes what the terminal takes now of what waits; true when nothing waits any more.
    bool flush();
    bool behind() const { return at_ < queued_.size(); }

    // For giving the terminal back: drops what waits, ends a sequence it may have cut short
    // and writes `last` whole, waiting for the terminal if need be. Async-signal-safe when
    // nothing is being queued meanwhile.
    void finish(std::string_view last);

  private:
    int fd_;
    std::string queued_;
    size_t at_ = 0;  // the bytes of `queued_` before this are written
};

// Writes all of `data` to `fd`, waiting for the terminal when it is full (async-signal-safe);
// gives up when the terminal is gone or has taken nothing for three seconds.
void write_all(int fd, const char* data, size_t size);

}  // namespace pc::display
