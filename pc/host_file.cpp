#include "pc/host_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/quote.h"

namespace pc {

namespace {

// /proc/self/status is some 1.5 KiB.
constexpr uint64_t kMaxStatusBytes = 64 << 10;

HostFileFault fault_of(int err) {
    if (err == ENOENT) return {HostFileFault::Kind::missing, err};
    return {HostFileFault::Kind::system, err};
}

// True when `path` is there and is no regular file (a link, a FIFO, a folder): never replaced.
bool in_the_way(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A new file in the folder of `path`, by a name of its own: created exclusively, so that a name
// that is taken, a link included, is never opened. -1 with errno when it cannot be made.
int new_file_beside(const std::string& path, std::string& temporary) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    temporary = folder + "." + leaf + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0 && fchmod(fd, created_file_mode()) != 0) {
        const int why = errno;
        ::close(fd);
        unlink(temporary.c_str());
        errno = why;
        return -1;
    }
    return fd;
}

}  // namespace

mode_t created_file_mode() {
    // Read, not set and set back: the window's thread and the machine's make files at once,
    // and a file made while the mask was 0 for a moment would be open to everyone.
    const HostFileText status = read_host_file("/proc/self/status", kMaxStatusBytes);
    const size_t at = status.text.find("\nUmask:");
    if (at != std::string::npos) {
        unsigned mask = 0;
        if (std::sscanf(status.text.c_str() + at + 7, "%o", &mask) == 1)
            return 0666 & ~static_cast<mode_t>(mask);
    }
    const mode_t mask = umask(0);  // a kernel that does not say (before Linux 4.7)
    umask(mask);
    return 0666 & ~mask;
}

std::string HostFileFault::reason() const {
    switch (kind) {
        case Kind::none:
            return "";
        case Kind::not_regular:
            return "it is not a regular file";
        case Kind::too_large:
            return "it is larger than " + std::to_string(limit) + " bytes";
        default:
            return std::strerror(system_error);
    }
}

OpenedHostFile open_host_file(const std::string& path, int flags, uint64_t max_bytes, mode_t mode) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {-1, fault_of(errno)};
    struct stat st {};
    HostFileFault fault;
    if (fstat(fd, &st) != 0)
        fault = fault_of(errno);
    else if (!S_ISREG(st.st_mode))
        fault.kind = HostFileFault::Kind::not_regular;
    else if (static_cast<uint64_t>(st.st_size) > max_bytes)
        fault = {HostFileFault::Kind::too_large, 0, max_bytes};
    if (fault.kind != HostFileFault::Kind::none) {
        ::close(fd);
        return {-1, fault};
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, {}};
}

HostFileText read_host_file(const std::string& path, uint64_t max_bytes) {
    OpenedHostFile file = open_host_file(path, O_RDONLY, max_bytes);
    if (!file) return {"", file.fault};
    HostFileText out;
    char buffer[4096];
    for (;;) {
        const uint64_t room = max_bytes - out.text.size();
        ssize_t n =
            ::read(file.fd, buffer, static_cast<size_t>(std::min<uint64_t>(sizeof buffer, room)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) out.fault = fault_of(errno);
        if (n <= 0) break;
        out.text.append(buffer, static_cast<size_t>(n));
        if (out.text.size() == max_bytes) break;  // a file that grew meanwhile is read as far
    }
    ::close(file.fd);
    return out;
}

bool write_all(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, or the loop might never end.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool replace_host_file(const std::string& path, const std::function<bool(int fd)>& write, bool sync,
                       std::string& error) {
    if (in_the_way(path)) {
        error = "will not replace " + quoted(path) + ": it is not a regular file";
        return false;
    }
    std::string temporary;
    const int fd = new_file_beside(path, temporary);
    if (fd < 0) {
        error = "cannot write " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    // errno stays that of the first call that failed: a full disk is named as such.
    bool ok = write(fd) && (!sync || fsync(fd) == 0);
    int why = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (ok) why = errno;
    unlink(temporary.c_str());
    error = "cannot write " + quoted(path) + (why ? std::string(": ") + std::strerror(why) : "");
    return false;
}

RenewedHostFile renew_host_file(const std::string& path) {
    if (in_the_way(path)) return {-1, "it is not a regular file"};
    std::string temporary;
    const int fd = new_file_beside(path, temporary);
    if (fd < 0) return {-1, std::strerror(errno)};
    if (rename(temporary.c_str(), path.c_str()) == 0) return {fd, ""};
    const int why = errno;
    ::close(fd);
    unlink(temporary.c_str());
    return {-1, std::strerror(why)};
}

}  // namespace pc
