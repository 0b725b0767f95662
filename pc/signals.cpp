#include "pc/signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "pc/boot.h"
#include "pc/capture.h"
#include "pc/machine.h"

namespace pc::signals {

namespace {

std::atomic<int> ending_signal{0};
std::atomic<bool> stop_requested{false};
std::atomic<bool> continued{false};

void on_end_signal(int sig) {
    int expected = 0;
    if (!ending_signal.compare_exchange_strong(expected, sig)) {
        // A second request while the first is still unhandled: the program is not reaching a
        // service call, so end at once.
        if (auto& d = machine::state().display) d->emergency_restore();
        capture::abandon_all();
        _exit(128 + sig);
    }
}

void on_crash_signal(int sig) {
    if (auto& d = machine::state().display) d->emergency_restore();
    capture::abandon_all();
    std::signal(sig, SIG_DFL);
    raise(sig);
}

void on_stop_signal(int) {
    stop_requested = true;
}
void on_continue_signal(int) {
    continued = true;
}

// Every signal whose default ends the process quietly, and the CPU-time limit (which leaves a
// second before the hard end), ends the program by its own exit path; so do the real-time ones.
constexpr int kEndingSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGUSR1, SIGUSR2,   SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT, SIGXCPU};

// Every signal `install` gives a handler.
sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals) sigaddset(&set, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait is cut short and the signal handled
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void install() {
    for (int sig : kEndingSignals) set_handler(sig, on_end_signal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) set_handler(sig, on_end_signal);
    set_handler(SIGTSTP, on_stop_signal);
    set_handler(SIGCONT, on_continue_signal);
    // A write past a file-size limit fails with an error instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void install_crash_restore() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGSYS, SIGTRAP})
        set_handler(sig, on_crash_signal);
}

bool pending() {
    return ending_signal.load() != 0 || stop_requested.load() || continued.load();
}

int wait(pollfd* fds, nfds_t count, int64_t timeout_ns) {
    const sigset_t handled = handled_signals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &handled, &before);
    int ready = 0;
    if (!pending() && timeout_ns > 0) {
        const timespec t{static_cast<time_t>(timeout_ns / 1'000'000'000),
                         static_cast<long>(timeout_ns % 1'000'000'000)};
        ready = ppoll(fds, count, &t, &before);  // unblocks them only while it sleeps
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ready;
}

void handle_pending() {
    if (!pending()) return;
    if (int sig = ending_signal.load(); sig != 0) {
        machine::finish(static_cast<uint8_t>(128 + sig), "");
    }
    auto& display = machine::state().display;
    if (stop_requested.exchange(false)) {
        if (display) display->suspend();
        std::signal(SIGTSTP, SIG_DFL);
        raise(SIGTSTP);  // stops here until the shell continues us
        set_handler(SIGTSTP, on_stop_signal);
        continued = false;
        if (display) display->resume();
    }
    if (continued.exchange(false)) {
        if (display) display->resume();
    }
}

void raise_quit() {
    ending_signal = SIGTERM;
}

}  // namespace pc::signals
