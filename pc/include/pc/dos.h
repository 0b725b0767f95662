// DOS file services (interrupt 21h): files in the current directory and the character devices.
//
// Names are DOS names: a bare file name, matched case-insensitively against the current
// directory. A name with a drive or a directory part cannot be reached (path not found), so
// nothing outside the current directory is ever touched; nor can a name DOS does not accept
// (a byte below 20h, DEL or one of "*+,/:;<=>?[\]|). Bytes 80h and above are code page 437 and
// stand as their UTF-8 glyph in the host's name. The device names LPT1-3, PRN, NUL, CON, AUX
// and COM1-4 (with or without a colon or an extension) are devices, never files. Only regular
// files are files: a folder, a FIFO or a device node of the host is refused (access denied)
// without waiting on it. Sizes and positions are 64-bit.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

using Handle = int16_t;
inline constexpr Handle kNoHandle = -1;

// DOS error codes.
inline constexpr uint16_t kInvalidFunction = 1;  // as function 5Ch answers without file sharing
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kLockViolation = 0x21;

enum class Access : uint8_t { read, write, read_write };

struct OpenResult {
    Handle handle = kNoHandle;
    uint16_t error = 0;    // 0, or a DOS error code
    bool created = false;  // open_or_create_file made the file
    explicit operator bool() const { return error == 0; }
};

// Function 3Dh: opens an existing file or a device.
OpenResult open_file(std::string_view name, Access access);

// Function 3Ch: creates the file, or truncates an existing one to length 0; opened read-write.
OpenResult create_file(std::string_view name);

// Function 6Ch, "open if it exists, else create": opens the file read-write, creating it empty
// when it is missing (`created` then set); an existing file is never truncated.
OpenResult open_or_create_file(std::string_view name);

// Function 3Fh: reads up to `count` bytes at the file position; the number read (0 at the end),
// or -1 for a bad handle. A read from a device yields nothing.
int32_t read_file(Handle handle, void* buffer, uint32_t count);

// Function 40h: writes `count` bytes at the file position; the number written (fewer when the
// disk or a size limit stops it), or -1 for a bad handle or a read-only file. Devices discard
// what they are given and report it all written.
int32_t write_file(Handle handle, const void* data, uint32_t count);

// Function 42h: moves the file position to byte `position` (beyond the end is allowed).
bool seek_file(Handle handle, uint64_t position);

// The size of the file in bytes, or -1 for a bad handle (0 for a device).
int64_t file_size(Handle handle);

// Cuts the file to `size` bytes (writing 0 bytes at that position, as DOS does).
bool truncate_file(Handle handle, uint64_t size);

enum class Lock : uint8_t { shared, exclusive };

struct LockResult {
    uint16_t error = 0;  // 0, or a DOS error code
    explicit operator bool() const { return error == 0; }
};

// Function 5Ch: locks the whole file against the other programs that lock it, on this machine
// and on the others sharing its folder, waiting until they let go (readers share a lock, a
// writer holds it alone; an exclusive lock needs a handle open for writing, a shared one a
// handle open for reading); closing the handle unlocks it. A device needs no lock. Fails with
// kInvalidFunction where the host's file system takes no locks (as DOS without file sharing),
// unless the machine is set to go on unlocked (`unlocked`), which then reports it locked;
// kFileNotFound when the file was deleted by the time the lock was had (another program's
// failed create); kInvalidHandle for a bad handle; kLockViolation when the host cannot lock it
// otherwise.
LockResult lock_file(Handle handle, Lock kind);

// Function 41h: deletes the named file; false (nothing done) for a device, a folder, a name
// outside the current directory or a file that is not there.
bool delete_file(std::string_view name);

// Why a DOS disk could not hold a file of the host name `name` (UTF-8), said for a person; none
// when it could: an 8.3 name (up to 8 characters, then a dot and up to 3), each character one
// that code page 437 has and DOS accepts in a name, and not a device's name. What takes files
// into the folder from elsewhere (the web page's upload) asks this first.
std::optional<std::string> name_refusal(std::string_view name);

// Function 68h: commits the file: what was written to it is on the disk, and so is the name of
// a file the handle created. False for a bad handle or when the disk cannot take it.
bool commit_file(Handle handle);

// Function 3Eh: commits the file (as `commit_file`) and closes the handle. False for a bad handle
// or when the file could not be committed; the handle is closed either way.
bool close_file(Handle handle);

// Reads the next text line from the file position into `line`, without its end: CR LF, LF or
// CR end a line and Ctrl-Z ends the text. At most `max_chars` characters are kept; the rest of
// a longer line is skipped. False, with `line` empty, when no line is left.
bool read_line(Handle handle, std::string& line, size_t max_chars);

// Function 4400h: the device information word (bit 7 set for a device, bit 5 raw mode).
uint16_t get_device_info(Handle handle);

// Function 4401h: sets the device information word of a device (only the low byte counts).
void set_device_info(Handle handle, uint16_t info);

// True for a handle open on a device rather than a file.
bool is_device(Handle handle);

}  // namespace pc::dos
