#include "pc/record.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "pc/clock.h"
#include "pc/host_file.h"
#include "pc/machine.h"
#include "pc/quote.h"
#include "pc/script.h"

namespace pc::record {

namespace {

struct Recorder {
    int fd = -1;
    uint32_t idle_polls = 0;  // empty polls not written yet
    bool in_poll = false;
    // Moves forward when an event inside the poll has written part of its wait, so no time is
    // written twice.
    int64_t poll_start_ns = 0;
};

Recorder recorder;

// Ends only the recording: with fd at -1, active() is false and the program runs on.
void stop_on_error() {
    std::fprintf(stderr, "%s: the recording stops: %s\n", machine::state().program.c_str(),
                 std::strerror(errno));
    close(recorder.fd);
    recorder.fd = -1;
}

// Writes one line at once (no buffer to lose in a crash).
void put(const std::string& line) {
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the line, so the loop goes on from what is done.
        ssize_t n = ::write(recorder.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return stop_on_error();
        done += static_cast<size_t>(n);
    }
}

// Writes the idle polls counted before the next event.
void flush_idle() {
    while (recorder.idle_polls > 0 && active()) {
        const uint32_t polls = std::min(recorder.idle_polls, kMaxIdlePolls);
        put("idle " + std::to_string(polls));
        recorder.idle_polls -= polls;
    }
    recorder.idle_polls = 0;
}

// Longer than the one refresh a paced poll takes: the machine slept until input came.
bool waited_long(int64_t from_ns, int64_t to_ns) {
    // From refresh 10, a return in refresh 11 is an ordinary idle poll; from refresh 12 on it is a
    // wait.
    return refresh_at(to_ns) >= refresh_at(from_ns) + 2;
}

void put_wait_ns(int64_t ns) {
    // The counted polls came before this wait, so their line goes first.
    flush_idle();
    // Rounds to the nearest millisecond: 1,499,999 ns gives 1 and 1,500,000 gives 2.
    put("wait " + std::to_string((ns + 500'000) / 1'000'000));
}

// An event in the middle of a poll first writes the time the poll has waited so far.
void before_event() {
    if (recorder.in_poll) {
        const int64_t now = machine::now_ns();
        if (waited_long(recorder.poll_start_ns, now)) {
            put_wait_ns(now - recorder.poll_start_ns);
            recorder.poll_start_ns = now;
        }
    }
    flush_idle();
}

}  // namespace

Result<void> start(const std::string& path, const std::string& program,
                   const std::vector<std::string>& arguments) {
    // A new file renamed into place: a link, a FIFO or a folder of that name is left alone.
    RenewedHostFile file = renew_host_file(path);
    if (!file) return Error{"cannot write the recording " + quoted(path) + ": " + file.reason};
    recorder = Recorder{};
    recorder.fd = file.fd;
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    put("# " + program + " session recorded " + when);
    // The same screens come back only from the same arguments (shadeview's grid size), which a
    // script cannot give: say them. Quoted, a line break in one cannot start a command.
    if (!arguments.empty()) {
        std::string line = "# play it back with the arguments";
        for (const std::string& argument : arguments) line += " " + quoted(argument);
        put(line);
    }
    return {};
}

bool active() {
    return recorder.fd >= 0;
}

void poll_started(int64_t t_ns) {
    if (!active()) return;
    recorder.in_poll = true;
    recorder.poll_start_ns = t_ns;
}

void poll_ended(int64_t t_ns, bool found_key, bool script_waited) {
    if (!active()) return;
    recorder.in_poll = false;
    // Such a poll adds neither an idle count nor a wait of its own.
    if (found_key || script_waited) return;
    if (waited_long(recorder.poll_start_ns, t_ns))
        put_wait_ns(t_ns - recorder.poll_start_ns);
    else
        ++recorder.idle_polls;
}

void keys(const std::vector<BiosKey>& keys) {
    if (!active() || keys.empty()) return;
    before_event();
    put(format_keys(keys));
}

void wait(uint32_t ms) {
    if (!active()) return;
    flush_idle();
    put("wait " + std::to_string(ms));
}

void pointer(int16_t x, int16_t y, uint8_t buttons) {
    if (!active()) return;
    before_event();
    put("mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons));
}

void dump(const std::string& name) {
    if (!active()) return;
    flush_idle();
    put("dump " + name);
}

void finish() {
    if (!active()) return;
    flush_idle();
    // flush_idle() may have failed and closed the file already; the second test avoids closing it
    // twice.
    if (active()) close(recorder.fd);
    recorder.fd = -1;
}

}  // namespace pc::record
