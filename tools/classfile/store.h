// Class files on the host, under the lock roster takes (pc/host_lock.h, over the whole file:
// shared to read, exclusive to write), so that the tool and a roster adding a student take
// turns, on one machine or on several sharing the folder.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "result.h"
#include "roster/student.h"

namespace classfile {

enum class Lock : uint8_t { shared, exclusive };

// A class file open under its lock, its records read; closing it lets the lock go.
struct ClassFile {
    std::string path;
    int fd = -1;
    bool created = false;  // made empty to hold the lock; removed again unless replaced
    uint32_t mode = 0;     // its permission bits, which a replacement keeps
    std::vector<roster::StudentRec> students;
    uint64_t tail_bytes = 0;  // after the last whole record
    ClassFile() = default;
    ClassFile(const ClassFile&) = delete;
    ClassFile& operator=(const ClassFile&) = delete;
    ~ClassFile();
};

// Opens and reads `path` under `lock`; with `create`, a missing file is made to be locked. A
// file replaced while the lock was awaited is opened again by its name. Where the folder's file
// system takes no locks, it is read without one, and refused for writing unless the user's
// settings allow it (PC_UNLOCKED).
Result<std::unique_ptr<ClassFile>> open_class(const std::string& path, Lock lock, bool create);

// Replaces the (exclusively locked) file by one of `students`, written by a new name, synced,
// given the old file's mode and owner, and renamed over it, the folder synced after; the old
// file stays whole when any step fails.
Status replace_class(ClassFile& file, const std::vector<roster::StudentRec>& students);

// Rewrites record `index` of the (exclusively locked) file with `rec`, the whole record in one
// write, and syncs it.
Status rewrite_record(ClassFile& file, size_t index, const roster::StudentRec& rec);

// Appends `line` to the file `path` in one write, creating it, and syncs it.
Status append_line(const std::string& path, const std::string& line);

// The folder of `path` ("." for a bare name), with its slash.
std::string folder_of(const std::string& path);

}  // namespace classfile
