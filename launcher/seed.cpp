/*
 * Both entry points build their result under a hidden name beside its destination and then give it
 * the real name in one step, so an interrupted run leaves at worst a stray draft. fill_sample
 * calls seed_folder before it looks for clashes, so files seeded a moment ago count as present
 * too. The helpers report failure by returning false with a reason in `error`, and the entry
 * points do the cleaning up.
 */
#include "seed.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/quote.h"

namespace launcher {

namespace fs = std::filesystem;

namespace {

std::string reason(const fs::path& path, int err) {
    return pc::quoted(path.string()) + ": " + std::strerror(err);
}

// Makes every missing folder down to `folder`, each one readable by the user alone.
bool make_parents(const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    // The recursion ends at a folder that exists, at a relative name of one part, or at the root,
    // whose parent_path() is itself.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !make_parents(folder.parent_path(), error)) {
        return false;
    }
    // EEXIST is let through because another process may have made the folder since the check
    // above; the next test tells that from a plain file of this name.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = reason(folder, errno);
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        error = pc::quoted(folder.string()) + ": not a folder";
        return false;
    }
    return true;
}

// Copies the bytes of `from` into the new file `to` (never an existing one), owner-writable
// whatever the shipped file's mode, and flushed to disk.
bool copy_new_file(const fs::path& from, const fs::path& to, std::string& error) {
    // A failure part-way leaves an incomplete `to` behind, so the caller must remove it:
    // seed_folder drops its whole draft folder, fill_sample its draft file.
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = reason(from, errno);
        return false;
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        error = reason(to, errno);
        close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = reason(from, errno);
            ok = false;
            break;
        }
        // write() may take fewer bytes than asked: with 65536 read and 4096 written, the next turn
        // offers the remaining 61440 from offset 4096.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                error = reason(to, errno);
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    if (ok && fsync(out) != 0) {
        error = reason(to, errno);
        ok = false;
    }
    close(in);
    // close() can still report a failed write, so it counts as a failure, but an earlier reason in
    // `error` is kept.
    if (close(out) != 0 && ok) {
        error = reason(to, errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool seed_folder(const fs::path& shipped, const fs::path& folder, std::string& error) {
    std::error_code ec;
    // symlink_status does not follow links, so even a link whose target is gone counts as there
    // and is left alone.
    if (fs::exists(fs::symlink_status(folder, ec))) return true;
    if (!make_parents(folder.parent_path(), error)) return false;

    // The draft shares the folder's parent, because rename() cannot cross file systems. For
    // `roster` the name starts with `.roster.new-`, and mkdtemp fills in the six X's in place.
    std::string draft = (folder.parent_path() / ("." + folder.filename().string() + ".new-XXXXXX"));
    if (mkdtemp(draft.data()) == nullptr) {
        error = reason(folder.parent_path(), errno);
        return false;
    }
    // The user's own folder: as open as their umask allows, like any folder they make.
    const mode_t mask = umask(0);
    umask(mask);
    // mkdtemp makes the folder 0700. With a umask of 022 this opens it to 0777 & ~022 = 0755.
    chmod(draft.c_str(), 0777 & ~mask);

    bool ok = true;
    if (fs::is_directory(shipped, ec)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            if (!copy_new_file(entry.path(), fs::path(draft) / entry.path().filename(), error)) {
                ok = false;
                break;
            }
        }
        if (ec && ok) {
            error = pc::quoted(shipped.string()) + ": " + ec.message();
            ok = false;
        }
    }
    // rename() refuses a non-empty folder in the way: a launcher started at the same moment
    // seeded it first, and its copy is as good as ours.
    if (ok && rename(draft.c_str(), folder.c_str()) != 0 && errno != EEXIST && errno != ENOTEMPTY) {
        error = reason(folder, errno);
        ok = false;
    }
    // After a successful rename nothing has the draft's name any more and this does nothing; after
    // a failure or a lost race it clears our copy.
    fs::remove_all(draft, ec);
    return ok;
}

std::vector<std::string> fill_sample(const fs::path& sample, const fs::path& shipped,
                                     const fs::path& folder, std::string& error) {
    std::error_code ec;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(sample, ec)) {
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    }
    if (ec || names.empty()) {
        error = sample.string() + ": no sample files";
        return {};
    }
    // Directory order is unspecified; sorting fixes the order of copying and of the returned
    // names.
    std::sort(names.begin(), names.end());
    if (!seed_folder(shipped, folder, error)) return {};
    std::vector<std::string> taken;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string leaf = entry.path().filename().string();
        for (const std::string& name : names) {
            // The folder's own spelling is recorded, so the message names the file as the user
            // sees it.
            if (strcasecmp(leaf.c_str(), name.c_str()) == 0) taken.push_back(leaf);
        }
    }
    if (ec) {
        error = reason(folder, ec.value());
        return {};
    }
    if (!taken.empty()) {
        error = folder.string() + " holds data of its own (";
        for (size_t i = 0; i < taken.size(); ++i) error += (i ? ", " : "") + taken[i];
        error += "): the sample goes only into a folder without it";
        return {};
    }
    std::vector<fs::path> placed;
    bool ok = true;
    for (const std::string& name : names) {
        const fs::path draft = folder / ("." + name + ".sample");
        // A draft left by an interrupted run would make the O_EXCL open in copy_new_file fail.
        fs::remove(draft, ec);
        ok = copy_new_file(sample / name, draft, error);
        // link() fails when the target name exists, where rename() would replace it. Removing the
        // draft afterwards drops only the second name, not the data.
        if (ok && link(draft.c_str(), (folder / name).c_str()) != 0) {
            error = reason(folder / name, errno);
            ok = false;
        }
        fs::remove(draft, ec);
        if (!ok) break;
        placed.push_back(folder / name);
    }
    if (!ok) {
        // Only files this call linked are in `placed`, so undoing never removes one that was there
        // before.
        for (const fs::path& path : placed) fs::remove(path, ec);
        return {};
    }
    return names;
}

}  // namespace launcher
