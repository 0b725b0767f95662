#include "pc/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>

#include "pc/machine.h"

namespace pc::dos {

namespace {

constexpr uint8_t kCtrlZ = 26;
constexpr Handle kFirstHandle = 5;  // 0..4 are DOS's standard devices
constexpr int kHandles = 20;

constexpr uint16_t kDeviceBit = 0x80;

struct OpenFile {
    bool open = false;
    bool device = false;
    uint16_t device_info = 0;
    int fd = -1;
    Access access = Access::read;
    uint64_t position = 0;
    bool text_ended = false;  // Ctrl-Z seen by read_line
};

std::array<OpenFile, kHandles> files;

OpenFile* file_of(Handle h) {
    if (h < kFirstHandle || h >= kHandles || !files[h].open) return nullptr;
    return &files[h];
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The device information word of a DOS device name, or 0 for a file name.
uint16_t device_info_of(std::string_view name) {
    std::string u = upper(name);
    if (!u.empty() && u.back() == ':') u.pop_back();
    if (auto dot = u.find('.'); dot != std::string::npos) u.resize(dot);
    if (u == "NUL") return kDeviceBit | 0x04;
    if (u == "CON") return kDeviceBit | 0x03;
    if (u == "PRN" || u == "LPT1" || u == "LPT2" || u == "LPT3" || u == "AUX" || u == "COM1" ||
        u == "COM2" || u == "COM3" || u == "COM4")
        return kDeviceBit;
    return 0;
}

// A bare name is one the current directory can hold: no drive, no directory part.
bool bare_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

// The host name in the current directory that matches `name` case-insensitively, preferring
// the exact spelling; empty when none does.
std::string find_host_name(std::string_view name) {
    struct stat st {};
    std::string exact(name);
    if (lstat(exact.c_str(), &st) == 0) return exact;
    std::string wanted = upper(name), found;
    if (DIR* d = opendir(".")) {
        while (dirent* e = readdir(d)) {
            if (upper(e->d_name) == wanted) {
                found = e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

uint16_t error_of(int err) {
    switch (err) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        default:
            return kAccessDenied;
    }
}

OpenResult take_handle(const OpenFile& f) {
    for (Handle h = kFirstHandle; h < kHandles; ++h) {
        if (!files[h].open) {
            files[h] = f;
            files[h].open = true;
            return {h, 0};
        }
    }
    if (f.fd >= 0) ::close(f.fd);
    return {kNoHandle, kTooManyOpenFiles};
}

OpenResult open_host(const std::string& host, int flags, Access access) {
    int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return {kNoHandle, error_of(errno)};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder or a device node is no file
        ::close(fd);
        return {kNoHandle, kAccessDenied};
    }
    OpenFile f;
    f.fd = fd;
    f.access = access;
    return take_handle(f);
}

int flags_of(Access a) {
    switch (a) {
        case Access::read:
            return O_RDONLY;
        case Access::write:
            return O_WRONLY;
        default:
            return O_RDWR;
    }
}

}  // namespace

OpenResult open_file(std::string_view name, Access access) {
    machine::service();
    if (uint16_t info = device_info_of(name)) {
        OpenFile f;
        f.device = true;
        f.device_info = info;
        f.access = access;
        return take_handle(f);
    }
    if (!bare_name(name)) return {kNoHandle, kPathNotFound};
    std::string host = find_host_name(name);
    if (host.empty()) return {kNoHandle, kFileNotFound};
    return open_host(host, flags_of(access), access);
}

OpenResult create_file(std::string_view name) {
    machine::service();
    if (uint16_t info = device_info_of(name)) {
        OpenFile f;
        f.device = true;
        f.device_info = info;
        f.access = Access::read_write;
        return take_handle(f);
    }
    if (!bare_name(name)) return {kNoHandle, kPathNotFound};
    std::string host = find_host_name(name);
    if (host.empty()) host = std::string(name);
    return open_host(host, O_RDWR | O_CREAT | O_TRUNC, Access::read_write);
}

int32_t read_file(Handle handle, void* buffer, uint32_t count) {
    OpenFile* f = file_of(handle);
    if (!f || f->access == Access::write) return -1;
    if (f->device) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(f->fd, out + done, count - done, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
        f->position += static_cast<uint64_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t write_file(Handle handle, const void* data, uint32_t count) {
    OpenFile* f = file_of(handle);
    if (!f || f->access == Access::read) return -1;
    if (f->device) return static_cast<int32_t>(count);
    auto* in = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::pwrite(f->fd, in + done, count - done, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
        f->position += static_cast<uint64_t>(n);
    }
    return static_cast<int32_t>(done);
}

bool seek_file(Handle handle, uint32_t position) {
    OpenFile* f = file_of(handle);
    if (!f) return false;
    f->position = f->device ? 0 : position;
    f->text_ended = false;
    return true;
}

int64_t file_size(Handle handle) {
    OpenFile* f = file_of(handle);
    if (!f) return -1;
    if (f->device) return 0;
    struct stat st {};
    if (fstat(f->fd, &st) != 0) return -1;
    return st.st_size;
}

bool truncate_file(Handle handle, uint32_t size) {
    OpenFile* f = file_of(handle);
    if (!f || f->access == Access::read) return false;
    if (f->device) return true;
    return ::ftruncate(f->fd, size) == 0;
}

bool delete_file(std::string_view name) {
    machine::service();
    if (device_info_of(name) || !bare_name(name)) return false;
    std::string host = find_host_name(name);
    struct stat st {};
    if (host.empty() || lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlink(host.c_str()) == 0;
}

void close_file(Handle handle) {
    OpenFile* f = file_of(handle);
    if (!f) return;
    if (f->fd >= 0) ::close(f->fd);
    *f = OpenFile{};
}

bool read_line(Handle handle, std::string& line) {
    line.clear();
    OpenFile* f = file_of(handle);
    if (!f || f->device || f->text_ended || f->access == Access::write) return false;
    bool any = false;
    uint8_t chunk[512];
    for (;;) {
        ssize_t n = ::pread(f->fd, chunk, sizeof chunk, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        for (ssize_t i = 0; i < n; ++i) {
            uint8_t c = chunk[i];
            if (c == kCtrlZ) {
                f->text_ended = true;
                f->position += static_cast<uint64_t>(i);
                return any;
            }
            if (c == '\n' || c == '\r') {
                f->position += static_cast<uint64_t>(i) + 1;
                if (c == '\r') {
                    // A CR LF pair is one line end.
                    uint8_t next = 0;
                    if (::pread(f->fd, &next, 1, static_cast<off_t>(f->position)) == 1 &&
                        next == '\n')
                        ++f->position;
                }
                return true;
            }
            line += static_cast<char>(c);
            any = true;
        }
        f->position += static_cast<uint64_t>(n);
    }
}

uint16_t get_device_info(Handle handle) {
    OpenFile* f = file_of(handle);
    if (!f) return 0;
    return f->device ? f->device_info : 0;  // a disk file on drive A:
}

void set_device_info(Handle handle, uint16_t info) {
    OpenFile* f = file_of(handle);
    if (!f || !f->device) return;
    f->device_info = static_cast<uint16_t>(kDeviceBit | (f->device_info & 0xFF00) | (info & 0x7F));
}

}  // namespace pc::dos
