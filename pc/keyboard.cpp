/*
 * Polls the key buffer, running the machine at each poll; a blocking read just repeats the poll.
 */
#include "pc/keyboard.h"

#include "pc/machine.h"

namespace pc {

bool key_waiting() {
    machine::State& s = machine::state();
    // Asked before service(), whose call count would make the program look busy.
    const bool quiet = machine::quiet_since_last_poll();
    machine::service();
    machine::pump_host();
    machine::feed_type_ahead();
    if (s.keyboard.buffer.empty()) machine::empty_poll(quiet);
    s.keyboard.last_poll_slot = machine::poll_slot_at(machine::now_ns());
    const bool found = !s.keyboard.buffer.empty();
    machine::poll_ended(found);
    return found;
}

BiosKey read_bios_key() {
    machine::State& s = machine::state();
    while (!key_waiting()) {
    }
    BiosKey k = s.keyboard.buffer.front();
    s.keyboard.buffer.pop_front();
    // The freed place goes to the next waiting script key.
    machine::feed_type_ahead();
    return k;
}

}  // namespace pc
