#include "store.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/host_file.h"
#include "pc/host_lock.h"
#include "pc/quote.h"

namespace classfile {

namespace {

// Opens of a file replaced while its lock was awaited, before giving up.
constexpr int kOpenAttempts = 8;

std::string failed(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + pc::quoted(path) + ": " + std::strerror(errno);
}

Status read_records(ClassFile& file) {
    constexpr size_t kChunkRecords = 256;
    std::vector<uint8_t> chunk(kChunkRecords * roster::kClassRecordBytes);
    size_t filled = 0;
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk.data() + filled, chunk.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure{failed("read", file.path)};
        filled += static_cast<size_t>(n);
        const size_t whole = filled - filled % roster::kClassRecordBytes;
        for (size_t at = 0; at < whole; at += roster::kClassRecordBytes) {
            roster::StudentRec rec;
            std::memcpy(&rec, chunk.data() + at, sizeof rec);
            file.students.push_back(rec);
        }
        std::memmove(chunk.data(), chunk.data() + whole, filled - whole);
        filled -= whole;
        if (n == 0) break;
    }
    file.tail_bytes = filled;
    return Done{};
}

// Takes the file's lock, waiting for a roster or another classfile to let go. Where the folder
// takes no locks a reader goes on without; a writer is refused, as a roster on another computer
// could be appending to the file at the same time, unless the user's settings say otherwise.
Status take_lock(const ClassFile& file, Lock kind) {
    for (;;) {
        const Result<pc::Locking> got = pc::lock_host_file(
            file.fd, kind == Lock::shared ? pc::HostLock::shared : pc::HostLock::exclusive);
        if (!got) return Failure{"cannot lock " + pc::quoted(file.path) + ": " + got.error()};
        if (*got == pc::Locking::interrupted) continue;
        if (*got == pc::Locking::held || kind == Lock::shared) return Done{};
        const std::string refused = "cannot write " + pc::quoted(file.path) +
                                    ": the file system of its folder takes no locks";
        Result<bool> unlocked = pc::unlocked_setting();
        if (!unlocked)
            return Failure{refused + ", and the settings cannot be read: " + unlocked.error()};
        if (!*unlocked) {
            return Failure{refused +
                           ", so a roster on another computer could write it at the same time "
                           "(PC_UNLOCKED=1 writes all the same, for a folder no other computer "
                           "uses)"};
        }
        return Done{};  // the user's word that the folder is this computer's alone
    }
}

Status sync_folder(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failure{failed("open the folder of", path)};
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) return Failure{failed("sync the folder of", path)};
    return Done{};
}

}  // namespace

ClassFile::~ClassFile() {
    // A file made only to hold the lock goes again under it, so that no empty class appears.
    if (created) ::unlink(path.c_str());
    if (fd >= 0) ::close(fd);
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

Result<std::unique_ptr<ClassFile>> open_class(const std::string& path, Lock lock, bool create) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        auto file = std::make_unique<ClassFile>();
        file->path = path;
        // Without waiting on a FIFO; a link is read through, never written through.
        const int flags =
            O_CLOEXEC | O_NONBLOCK | (lock == Lock::shared ? O_RDONLY : O_RDWR | O_NOFOLLOW);
        file->fd = ::open(path.c_str(), flags);
        if (file->fd < 0 && errno == ENOENT && create) {
            file->fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
            file->created = file->fd >= 0;
            if (file->fd < 0 && errno == EEXIST) continue;  // made meanwhile by a roster
        }
        if (file->fd < 0 && errno == ELOOP)
            return Failure{pc::quoted(path) + " is not a regular file (a link): not replaced"};
        if (file->fd < 0) return Failure{failed("open", path)};
        struct stat st {};
        if (::fstat(file->fd, &st) != 0) return Failure{failed("read", path)};
        if (!S_ISREG(st.st_mode)) return Failure{pc::quoted(path) + " is not a regular file"};
        ::fcntl(file->fd, F_SETFL, ::fcntl(file->fd, F_GETFL) & ~O_NONBLOCK);
        if (Status locked = take_lock(*file, lock); !locked) return Failure{locked.error()};
        // The file it waited for may have been replaced or deleted meanwhile.
        struct stat now {};
        if (::fstat(file->fd, &st) != 0 || st.st_nlink == 0 || ::stat(path.c_str(), &now) != 0 ||
            now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
            file->created = false;
            continue;
        }
        file->mode = st.st_mode & 07777;
        if (Status read = read_records(*file); !read) return Failure{read.error()};
        return file;
    }
    return Failure{"cannot open " + pc::quoted(path) + ": it is replaced again and again"};
}

Status replace_class(ClassFile& file, const std::vector<roster::StudentRec>& students) {
    struct stat st {};
    ::fstat(file.fd, &st);
    std::vector<uint8_t> data(students.size() * roster::kClassRecordBytes);
    for (size_t i = 0; i < students.size(); ++i)
        std::memcpy(data.data() + i * roster::kClassRecordBytes, &students[i], sizeof students[i]);
    const auto write = [&](int fd) {
        if (!pc::write_all(fd, data.data(), data.size()) || ::fchmod(fd, file.mode) != 0)
            return false;
        // Another user's file stays theirs where this user may give it (root); else it is ours.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
        return true;
    };
    std::string error;
    if (!pc::replace_host_file(file.path, write, true, error)) return Failure{error};
    file.created = false;
    return sync_folder(file.path);
}

Status rewrite_record(ClassFile& file, size_t index, const roster::StudentRec& rec) {
    const off_t at = static_cast<off_t>(index) * roster::kClassRecordBytes;
    roster::ClassFileRecord raw{};
    if (::pread(file.fd, raw.data(), raw.size(), at) != static_cast<ssize_t>(raw.size())) {
        return Failure{failed("read", file.path)};
    }
    std::memcpy(raw.data(), &rec, sizeof rec);
    if (::pwrite(file.fd, raw.data(), raw.size(), at) != static_cast<ssize_t>(raw.size()) ||
        ::fdatasync(file.fd) != 0) {
        return Failure{failed("write", file.path)};
    }
    file.students[index] = rec;
    return Done{};
}

Status append_line(const std::string& path, const std::string& line) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return Failure{failed("open", path)};
    const bool ok = pc::write_all(fd, line.data(), line.size()) && ::fdatasync(fd) == 0;
    const std::string why = ok ? "" : failed("write", path);
    ::close(fd);
    if (!ok) return Failure{why};
    return Done{};
}

}  // namespace classfile
