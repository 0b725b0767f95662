// Locks in the web build: the page's files belong to the one program it runs, which no other
// program shares, so every lock is had at once (its C library knows no open file's locks).
#include "pc/host_lock.h"

namespace pc {

Result<Locking> lock_host_file(int, HostLock) {
    return Locking::held;
}

void unlock_host_file(int) {}

}  // namespace pc
