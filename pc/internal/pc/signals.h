// Host signals: a program ends by its own exit path on SIGINT, SIGTERM, SIGHUP and every other
// signal whose default would end it; crash signals put the host display back before the process
// dies; SIGTSTP suspends the display.
#pragma once
#include <poll.h>

#include <cstdint>

namespace pc::signals {

// Installs the handlers of the ending and stopping signals, once, before the display is made.
void install();

// Makes crash signals (and SIGQUIT) put the display back before the process dies; only for a
// display that changed the host (headless has nothing to restore, and sanitizers keep theirs).
void install_crash_restore();

// True when a signal waits to be handled (waits are cut short by it).
bool pending();

// Waits until one of `fds` is ready, `timeout_ns` have passed, or one of the signals above is
// pending: one that came just before the wait ends it too, none slips in between the check and
// the sleep. What ppoll returns: the number of `fds` ready, 0, or -1.
int wait(pollfd* fds, nfds_t count, int64_t timeout_ns);

// Handles a waiting signal at a service call: ending the program (exit chain, then exit code
// 128 + signal), or suspending and resuming the display.
void handle_pending();

// The display was closed by the user: handled as SIGTERM.
void raise_quit();

}  // namespace pc::signals
