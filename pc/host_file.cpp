/*
 * Writes host files so that a reader finds the old content or the complete new one: the data goes
 * to a temporary file that is renamed over the target only after every step succeeded.
 */
#include "pc/host_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/quote.h"

namespace pc {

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
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused too; a missing path passes.
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "will not replace " + quoted(path) + ": it is not a regular file";
        return false;
    }
    const size_t slash = path.rfind('/');
    // Staying in the target's folder keeps the rename within one file system.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    // mkostemp creates with O_EXCL: a name that is taken, a link included, is never opened.
    std::string temporary = folder + "." + leaf + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    const mode_t mask = umask(0);  // the mode a plain create would give
    umask(mask);
    // mkostemp creates with mode 0600; a mask of 022 gives 0644 here.
    bool ok = write(fd) && (!sync || fsync(fd) == 0) && fchmod(fd, 0666 & ~mask) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
    // Saved before unlink can change it, and reported only when rename failed.
    const int why = errno;
    unlink(temporary.c_str());
    error = "cannot write " + quoted(path) + (ok ? std::string(": ") + std::strerror(why) : "");
    return false;
}

}  // namespace pc
