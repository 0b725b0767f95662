// Host files written whole or not at all, and never through a link planted in their place.
#pragma once
#include <functional>
#include <string>

namespace pc {

// Writes the file `path` by a new name in its folder (created exclusively, never following a
// link) and renames it over `path`, so that a reader finds the old file or the new one whole
// and nothing but a regular file is ever replaced. `write` fills the open descriptor and says
// whether it could; with `sync` the data reach the disk before the rename. False, with a
// one-line reason in `error` and no file left behind, when any step fails or `path` is there
// and is not a regular file.
bool replace_host_file(const std::string& path, const std::function<bool(int fd)>& write, bool sync,
                       std::string& error);

// Writes all `size` bytes to `fd`; false when it cannot.
bool write_all(int fd, const void* data, size_t size);

}  // namespace pc
