// Whole-file locks on host files that a file server passes on to its other clients: a lock of
// the open file description (fcntl F_OFD_SETLKW) from byte 0 to the end, which Linux's NFSv4
// and SMB 3 clients send to the server, so that two machines sharing a folder take turns as
// two programs on one machine do. Readers share the lock, a writer holds it alone. It belongs
// to the open file, not to the process: two opens of one file exclude each other even in one
// process, and it goes when the last descriptor of that open file is closed. It does not
// exclude a whole-file flock on the same file: everything that locks a file must lock it so.
#pragma once
#include <cstdint>

#include "pc/result.h"

namespace pc {

enum class HostLock : uint8_t { shared, exclusive };

// What asking for a lock came to, short of a failure.
enum class Locking : uint8_t {
    held,         // until the file is closed or `unlock_host_file`
    interrupted,  // a signal came while waiting: nothing is held; handle it and ask again
    unsupported,  // the file system takes no locks (ENOLCK, EOPNOTSUPP): nothing is held
};

// Locks the whole of the open file `fd` as `kind`, waiting while another open file holds a
// lock that excludes it. Fails with the system's reason in words (strerror) on anything else,
// such as a descriptor not open for the access the lock needs (an exclusive lock wants one
// open for writing, a shared one for reading).
Result<Locking> lock_host_file(int fd, HostLock kind);

// Lets go of the lock `fd`'s open file holds, if any.
void unlock_host_file(int fd);

// Whether the user lets files be written where their folder's file system takes no locks: the
// machine's setting PC_UNLOCKED (`unlocked` in [machine] of the settings file), read as the
// programs read their settings, other parts' settings passed over; or why the settings cannot
// be read. For a tool: in a program the DOS layer follows the setting itself.
Result<bool> unlocked_setting();

}  // namespace pc
