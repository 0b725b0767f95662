#include "pc/host_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace pc {

namespace {

struct flock whole_file(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end, however far the file grows
    lock.l_pid = 0;  // an open file description's lock names no process
    return lock;
}

}  // namespace

Result<Locking> lock_host_file(int fd, HostLock kind) {
    struct flock lock = whole_file(kind == HostLock::exclusive ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0) return Locking::held;
    if (errno == EINTR) return Locking::interrupted;
    // What Linux answers where the file system, or the server behind it, takes no locks (NFSv3
    // without its lock manager says ENOLCK).
    if (errno == ENOLCK || errno == EOPNOTSUPP) return Locking::unsupported;
    return Error{std::strerror(errno)};
}

void unlock_host_file(int fd) {
    struct flock lock = whole_file(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace pc
