// Host files as the machine opens them: never waiting on a FIFO, never taking a controlling
// terminal, regular files only, read within a bound; and written whole or not at all, never
// through a link planted in their place.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace pc {

// Why a host file could not be opened or read.
struct HostFileFault {
    enum class Kind : uint8_t { none, missing, not_regular, too_large, system };
    Kind kind = Kind::none;
    int system_error = 0;  // the errno of `system`
    uint64_t limit = 0;    // the bound of `too_large`, in bytes
    // In words, to follow "cannot read X: ": "it is not a regular file", the system's reason...
    std::string reason() const;
};

// An open host file, or why there is none.
struct OpenedHostFile {
    int fd = -1;
    HostFileFault fault;
    explicit operator bool() const { return fd >= 0; }
};

// Opens `path` with `flags` (and `mode` when it creates), without waiting for a FIFO's other end
// and without taking a controlling terminal, close-on-exec; anything but a regular file is closed
// again (`not_regular`), as is a file larger than `max_bytes` (`too_large`). The descriptor is
// blocking again when returned.
OpenedHostFile open_host_file(const std::string& path, int flags, uint64_t max_bytes = UINT64_MAX,
                              mode_t mode = 0666);

// A host file read whole, or why it was not.
struct HostFileText {
    std::string text;
    HostFileFault fault;
    explicit operator bool() const { return fault.kind == HostFileFault::Kind::none; }
};

// Reads the regular file `path` whole, opened as `open_host_file` opens it, when it holds at most
// `max_bytes`; a file that shrinks meanwhile is read as far as it goes.
HostFileText read_host_file(const std::string& path, uint64_t max_bytes);

// Writes the file `path` by a new name in its folder (created exclusively, never following a
// link) and renames it over `path`, so that a reader finds the old file or the new one whole
// and nothing but a regular file is ever replaced. `write` fills the open descriptor and says
// whether it could; with `sync` the data reach the disk before the rename. False, with a
// one-line reason in `error` and no file left behind, when any step fails or `path` is there
// and is not a regular file.
bool replace_host_file(const std::string& path, const std::function<bool(int fd)>& write, bool sync,
                       std::string& error);

// A file made in place of another, or why not, in words ("it is not a regular file", the
// system's reason).
struct RenewedHostFile {
    int fd = -1;
    std::string reason;
    explicit operator bool() const { return fd >= 0; }
};

// A new, empty file in place of `path`, open for writing: made as `replace_host_file` makes its
// file and renamed over `path` at once, so that what is written later lands in it as it comes.
// Fails where `replace_host_file` would.
RenewedHostFile renew_host_file(const std::string& path);

// The mode a plain create gives a file now: 0666 less the umask, read without setting it, so
// that files other threads make meanwhile keep theirs (a file made by mkstemp, 0600, is given
// it, so that the user's umask holds for every file made).
mode_t created_file_mode();

// Writes all `size` bytes to `fd`; false when it cannot.
bool write_all(int fd, const void* data, size_t size);

}  // namespace pc
