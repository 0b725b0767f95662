#include "pc/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

#include "pc/cp437.h"
#include "pc/host_file.h"
#include "pc/host_lock.h"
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
    bool written = false;     // changed since the last commit
    bool created = false;     // made by this handle; its name is not yet committed
};

std::array<OpenFile, kHandles> files;
void (*read_hook)() = nullptr;
bool locks_refused = false;  // a test's file system that takes no locks

// A host read is about to happen: the machine gets its turn (a display refresh, a signal).
void before_read() {
    if (read_hook) read_hook();
    machine::service();
}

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
        if (c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// DOS accepts no control character and none of these in a file name; nor is DEL, a control
// to the host, let through.
bool valid_name(std::string_view name) {
    constexpr std::string_view kRefused = "\"*+,/:;<=>?[\\]|\x7F";
    return std::none_of(name.begin(), name.end(), [&](char c) {
        return static_cast<unsigned char>(c) < 0x20 || kRefused.find(c) != std::string_view::npos;
    });
}

// The host's spelling of a DOS name: ASCII as it is, code page 437 above it as UTF-8.
std::string host_spelling(std::string_view name) {
    std::string out;
    for (char c : name) {
        auto b = static_cast<uint8_t>(c);
        if (b < 0x80)
            out += c;
        else
            append_utf8(out, cp437_to_unicode(b));
    }
    return out;
}

// The host name in the current directory that matches `name` case-insensitively, preferring
// the exact spelling; empty when none does.
std::string find_host_name(std::string_view name) {
    struct stat st {};
    std::string exact = host_spelling(name);
    if (lstat(exact.c_str(), &st) == 0) return exact;
    std::string wanted = upper(exact), found;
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

// Opens as every host file is opened (no waiting on a FIFO, no controlling terminal, regular
// files only), and never through a link. `created`: the file was not there.
OpenResult open_host(const std::string& host, int flags, Access access, bool created = false) {
    const OpenedHostFile opened = open_host_file(host, flags | O_NOFOLLOW);
    if (!opened) {
        const HostFileFault& fault = opened.fault;
        return {kNoHandle, fault.kind == HostFileFault::Kind::not_regular
                               ? kAccessDenied
                               : error_of(fault.system_error)};
    }
    OpenFile f;
    f.fd = opened.fd;
    f.access = access;
    f.created = created;
    return take_handle(f);
}

// The current directory's entries on the disk, so that a new file's name survives a crash.
bool sync_folder() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    ::close(fd);
    return ok;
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
    if (!bare_name(name) || !valid_name(name)) return {kNoHandle, kPathNotFound};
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
    if (!bare_name(name) || !valid_name(name)) return {kNoHandle, kPathNotFound};
    std::string host = find_host_name(name);
    const bool created = host.empty();
    if (created) host = host_spelling(name);
    return open_host(host, O_RDWR | O_CREAT | O_TRUNC, Access::read_write, created);
}

OpenResult open_or_create_file(std::string_view name) {
    machine::service();
    if (device_info_of(name)) return create_file(name);
    if (!bare_name(name) || !valid_name(name)) return {kNoHandle, kPathNotFound};
    if (std::string host = find_host_name(name); !host.empty())
        return open_host(host, O_RDWR, Access::read_write);
    // O_EXCL: when another program creates it meanwhile, its file is opened, not emptied.
    OpenResult r =
        open_host(host_spelling(name), O_RDWR | O_CREAT | O_EXCL, Access::read_write, true);
    if (r) {
        r.created = true;
    } else if (std::string host = find_host_name(name); !host.empty()) {
        r = open_host(host, O_RDWR, Access::read_write);
    }
    return r;
}

int32_t read_file(Handle handle, void* buffer, uint32_t count) {
    OpenFile* f = file_of(handle);
    if (!f || f->access == Access::write) return -1;
    if (f->device) return 0;
    before_read();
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
    machine::service();
    auto* in = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::pwrite(f->fd, in + done, count - done, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
        f->position += static_cast<uint64_t>(n);
        f->written = true;
    }
    return static_cast<int32_t>(done);
}

bool seek_file(Handle handle, uint64_t position) {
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

bool truncate_file(Handle handle, uint64_t size) {
    OpenFile* f = file_of(handle);
    if (!f || f->access == Access::read || size > uint64_t{INT64_MAX}) return false;
    if (f->device) return true;
    f->written = true;
    return ::ftruncate(f->fd, static_cast<off_t>(size)) == 0;
}

LockResult lock_file(Handle handle, Lock kind) {
    OpenFile* f = file_of(handle);
    if (!f) return {kInvalidHandle};
    if (f->device) return {};
    for (;;) {
        const Result<Locking> got =
            locks_refused ? Locking::unsupported
                          : lock_host_file(f->fd, kind == Lock::exclusive ? HostLock::exclusive
                                                                          : HostLock::shared);
        if (!got) return {kLockViolation};
        if (*got == Locking::held) break;
        if (*got == Locking::interrupted) {
            machine::service();  // a signal while waiting is the machine's to handle
            continue;
        }
        // No locks here: the user may have said that the folder is this machine's alone.
        if (!machine::state().settings.unlocked) return {kInvalidFunction};
        break;
    }
    // The program that held the lock may have deleted the file: what is written now is lost.
    struct stat st {};
    if (fstat(f->fd, &st) != 0 || st.st_nlink == 0) {
        unlock_host_file(f->fd);
        return {kFileNotFound};
    }
    return {};
}

bool delete_file(std::string_view name) {
    machine::service();
    if (device_info_of(name) || !bare_name(name) || !valid_name(name)) return false;
    std::string host = find_host_name(name);
    struct stat st {};
    if (host.empty() || lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::unlink(host.c_str()) != 0) return false;
    machine::files_changed();
    return true;
}

std::optional<std::string> name_refusal(std::string_view name) {
    const auto text = decode_utf8(name);
    if (!text) return "the name is not UTF-8 text";
    if (text->empty()) return "the name is empty";
    std::string dos_name;
    for (const char32_t c : *text) {
        const auto code =
            c < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(c)) : unicode_to_cp437(c);
        // Above 7Fh a character must be one of the PC's letters, not a symbol of its controls.
        if (!code || (c >= 0x80 && *code < 0x80)) {
            std::string shown;
            append_utf8(shown, c);
            return "the PC has no character " + shown + " for a name";
        }
        dos_name += static_cast<char>(*code);
    }
    if (!valid_name(dos_name)) {
        return "DOS takes no control characters and none of \"*+,/:;<=>?[\\]| in a name";
    }
    if (device_info_of(dos_name)) {
        return "it is the name of a DOS device (CON, PRN, AUX, NUL, COM1-4, LPT1-3)";
    }
    const size_t dot = dos_name.find('.');
    if (dot == 0) return "a DOS name cannot start with a dot";
    if (dot != std::string::npos && dos_name.find('.', dot + 1) != std::string::npos) {
        return "a DOS name has one dot at most";
    }
    if (std::min(dot, dos_name.size()) > 8) {
        return "a DOS name has at most 8 characters before its dot";
    }
    if (dot != std::string::npos && (dos_name.size() - dot - 1 > 3 || dot + 1 == dos_name.size())) {
        return "a DOS name has 1 to 3 characters after its dot";
    }
    return std::nullopt;
}

bool commit_file(Handle handle) {
    OpenFile* f = file_of(handle);
    if (!f) return false;
    if (f->device) return true;
    if (f->written && fdatasync(f->fd) != 0) return false;
    f->written = false;
    if (f->created && !sync_folder()) return false;
    f->created = false;
    return true;
}

bool close_file(Handle handle) {
    OpenFile* f = file_of(handle);
    if (!f) return false;
    const bool written = f->fd >= 0 && f->access != Access::read;
    const bool committed = commit_file(handle);
    const bool closed = f->fd < 0 || ::close(f->fd) == 0;
    *f = OpenFile{};
    if (written) machine::files_changed();
    return committed && closed;
}

void close_all() {
    for (Handle h = kFirstHandle; h < kHandles; ++h) close_file(h);
}

bool read_line(Handle handle, std::string& line, size_t max_chars) {
    line.clear();
    OpenFile* f = file_of(handle);
    if (!f || f->device || f->text_ended || f->access == Access::write) return false;
    bool any = false;
    // Short lines take short reads; a long line takes ever larger ones, so that skipping the
    // rest of a very long line takes few calls.
    static std::array<uint8_t, 65536> chunk;
    size_t want = 512;
    for (;;) {
        before_read();
        ssize_t n = ::pread(f->fd, chunk.data(), want, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        const uint8_t* begin = chunk.data();
        const uint8_t* end = begin + n;
        const uint8_t* stop = std::find_if(
            begin, end, [](uint8_t c) { return c == '\n' || c == '\r' || c == kCtrlZ; });
        const size_t room = max_chars - line.size();
        line.append(begin, begin + std::min(room, static_cast<size_t>(stop - begin)));
        any = any || stop != begin;
        if (stop == end) {
            f->position += static_cast<uint64_t>(n);
            want = std::min(want * 2, chunk.size());
            continue;
        }
        f->position += static_cast<uint64_t>(stop - begin);
        if (*stop == kCtrlZ) {
            f->text_ended = true;
            return any;
        }
        ++f->position;
        if (*stop == '\r') {
            // A CR LF pair is one line end.
            uint8_t next = 0;
            if (stop + 1 < end ? stop[1] == '\n'
                               : ::pread(f->fd, &next, 1, static_cast<off_t>(f->position)) == 1 &&
                                     next == '\n')
                ++f->position;
        }
        return true;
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

bool is_device(Handle handle) {
    OpenFile* f = file_of(handle);
    return f && f->device;
}

void set_read_hook(void (*hook)()) {
    read_hook = hook;
}

void refuse_locks(bool refuse) {
    locks_refused = refuse;
}

}  // namespace pc::dos
