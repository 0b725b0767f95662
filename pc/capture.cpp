/*
 * Records the machine's screens as an animated GIF or PNG. Capture::start checks the target, opens
 * a temporary file beside it and sets up a worker; add() queues the screens that changed, and the
 * worker draws them, fits them to the first frame's size and hands them to the encoder. Each
 * picture is held back until the next one tells how long it lasted. finish() lets the worker empty
 * the queue, then renames the temporary file to its final name, or removes it on failure. The
 * queue and the closing state are shared under one mutex.
 */
#include "pc/capture.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "pc/capture_encoders.h"
#include "pc/display/picture.h"
#include "pc/host_file.h"
#include "pc/psf.h"
#include "pc/quote.h"

namespace pc::capture {

using display::Picture;
using display::Snapshot;

namespace {

// Frames waiting for the encoder; the machine waits when it is this far behind (never drops).
constexpr size_t kMaxQueuedFrames = 64;

// A web build without threads encodes each frame as it is taken, on the machine's thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kEncoderThread = false;
#else
// Where this is false, add() calls take() and finish() calls end() directly, and the queue, its
// lock and its condition variables stay unused.
constexpr bool kEncoderThread = true;
#endif

// The temporary files of unfinished animations, for the signal handlers.
struct Unfinished {
    std::atomic<bool> used{false};
    char path[4096] = {};
};
Unfinished unfinished[4];

// Returns -1 when no slot is free or the path is too long; the capture then runs as usual, but
// abandon_all() does not know its file. The size test is strict because the closing zero byte
// needs room: 4095 characters fit, 4096 do not.
int claim_unfinished(const std::string& path) {
    for (int i = 0; i < 4; ++i) {
        bool expected = false;
        if (path.size() < sizeof unfinished[i].path && !unfinished[i].used.load()) {
            std::memcpy(unfinished[i].path, path.c_str(), path.size() + 1);
            if (unfinished[i].used.compare_exchange_strong(expected, true)) return i;
        }
    }
    return -1;
}

void release_unfinished(int slot) {
    if (slot >= 0) unfinished[slot].used = false;
}

// The power-on screen: mode 3, every cell a grey space.
bool power_on_screen(const Snapshot& s) {
    if (s.mode != kModeColourText) return false;
    for (size_t i = 0; i < s.text.size(); i += 2)
        if (s.text[i] != ' ' || s.text[i + 1] != 0x07) return false;
    return true;
}

// Nearest-neighbour scaling: each pixel of `out` repeats the one of `in` it falls on.
void scale(const Picture& in, int width, int height, Picture& out) {
    out.width = width;
    out.height = height;
    out.palette = in.palette;
    out.pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Multiplying before dividing keeps the fraction: from 400 rows to 540, output rows 0 to 4
        // read rows 0, 0, 1, 2 and 2. The last one, 539, reads row 399, so the index stays inside
        // `in`.
        const uint8_t* row = &in.pixels[size_t(y * in.height / height) * in.width];
        uint8_t* to = &out.pixels[size_t(y) * width];
        for (int x = 0; x < width; ++x) to[x] = row[x * in.width / width];
    }
}

// The 4:3 size of a picture: mode 13h doubles its width first (640x480), text keeps it (720x540).
void four_thirds_size(int& width, int& height) {
    if (width < 640) width *= 2;
    height = width * 3 / 4;
}

// The folder `path` is written in: "." for a bare name.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Why an animation could not be written to `path`, or "" when it can: its folder is there and
// may be written, and nothing but a file or a link (which the animation replaces) has its name.
std::string target_fault(const std::string& path) {
    const std::string folder = folder_of(path);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return quoted(folder) + " is not a folder";
    // Creating, renaming and removing a name takes rights on the folder, not on the file itself.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    // lstat judges a link as itself, whatever it points to. A name not yet taken makes it fail,
    // and that is no fault here.
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return "it is not a regular file";
    return "";
}

// Removes the temporary files (NAME.PID.part) that animations of `path` by processes no longer
// there have left behind.
void remove_stale_parts(const std::string& path) {
    const std::string folder = folder_of(path);
    const size_t slash = path.rfind('/');
    // The dot closes the name: for a.gif the prefix is "a.gif.", so a.gif2.12.part is not taken
    // for one of its files.
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(".part")) continue;
        // The 5 is the length of ".part". In a name like a.gif.part the prefix and the ending
        // share a dot, so the length wraps round; substr then yields "part", which the digit test
        // turns away.
        const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 5);
        // Nine digits at most keep the number within a 32-bit pid_t, and stol from throwing.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(std::string(digits)));
        const std::string part = folder + "/" + std::string(name);
        struct stat st {};
        // Signal 0 only asks whether the process exists. Just ESRCH counts as gone: a live process
        // of another user gives EPERM, and its file must stay. Zero is excluded because kill would
        // take it as the caller's own process group.
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH && lstat(part.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            unlink(part.c_str());
    }
    closedir(d);
}

}  // namespace

std::optional<Format> format_of(const std::string& path) {
    auto ends_with = [&](const char* ext) {
        const size_t n = std::strlen(ext);
        // At least one character must precede the extension, so a path of just ".gif" has no
        // format.
        if (path.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i])
                return false;
        return true;
    };
    if (ends_with(".gif")) return Format::gif;
    if (ends_with(".png")) return Format::png;
    return std::nullopt;
}

// The fields are grouped by the thread that uses them. finish() reads the encoder's side only
// after joining the thread, which is why those fields need no lock.
struct Capture::Worker {
    struct Item {
        Snapshot screen;
        display::Blink blink;
        uint64_t refresh = 0;
    };

    std::string path, temp;
    int fd = -1;
    int slot = -1;
    Format format = Format::gif;
    Options options;
    display::Cp437Font font{};
    bool finished = false;

    // The machine's side.
    Snapshot last;
    display::Blink last_blink;
    bool taking = false;  // a frame was taken
    uint64_t taken = 0;
    uint64_t last_refresh = 0;

    // Shared, under `mutex`.
    std::mutex mutex;
    // `work` wakes the encoder for a new item or for closing; `space` wakes the machine when an
    // item has left the queue.
    std::condition_variable work, space;
    std::deque<std::unique_ptr<Item>> queue;
    bool closing = false;
    uint64_t end_refresh = 0;

    // The encoder's side.
    std::thread thread;
    std::unique_ptr<Encoder> encoder;
    int width = 0, height = 0;
    // `drawn` has the screen's own size; `pending` is the picture whose length is not known yet,
    // and `sized` receives its follower. encode() swaps the last two, so that no picture is copied
    // a second time.
    Picture drawn, sized, pending;
    uint64_t pending_refresh = 0;
    bool has_pending = false;
    std::string error;
    bool ok = true;

    void run();
    // Encodes `item`; after a failure the frames are taken and dropped, so the machine never
    // waits on it.
    void take(const Item& item) {
        if (ok && !encode(item)) ok = false;
    }
    // Writes what is left, once every frame is taken.
    void end();
    bool encode(const Item& item);
};

bool Capture::Worker::encode(const Item& item) {
    render(item.screen, font, item.blink, true, drawn);
    int w = drawn.width, h = drawn.height;
    if (options.four_thirds) four_thirds_size(w, h);
    if (!encoder) {
        // The first frame sets the animation's size; frames of another mode are scaled to it.
        width = w;
        height = h;
        encoder = format == Format::gif ? gif_encoder(fd, w, h, options.browser_delays)
                                        : apng_encoder(fd, w, h);
    }
    // A second frame of the pending one's refresh (what a script's wait shows as it begins)
    // takes its place.
    const bool follows = has_pending && item.refresh != pending_refresh;
    Picture& next = follows ? sized : pending;
    if (drawn.width == width && drawn.height == height)
        next = drawn;
    else
        scale(drawn, width, height, next);
    if (follows) {
        // The gap between the two refreshes is how long the pending picture was seen: with one at
        // 100 and the next at 103, the first is written with a length of 3.
        if (!encoder->frame(pending, std::max<uint64_t>(1, item.refresh - pending_refresh)))
            return false;
        std::swap(pending, sized);
    }
    has_pending = true;
    pending_refresh = item.refresh;
    return true;
}

void Capture::Worker::run() {
    for (;;) {
        std::unique_ptr<Item> item;
        {
            std::unique_lock lock(mutex);
            work.wait(lock, [&] { return closing || !queue.empty(); });
            // Closing alone does not end the loop: the wait lets it through, but items still
            // queued are taken first. An empty queue here therefore means closing is set, and with
            // it end_refresh.
            if (queue.empty()) break;
            item = std::move(queue.front());
            queue.pop_front();
            space.notify_one();
        }
        // Encoding happens outside the lock, so the machine can go on queueing meanwhile.
        take(*item);
    }
    end();
}

void Capture::Worker::end() {
    // The last picture has no follower to give its length, so end_refresh stands in for one.
    if (ok && has_pending &&
        !encoder->frame(pending, std::max<uint64_t>(1, end_refresh - pending_refresh)))
        ok = false;
    if (ok && encoder && !encoder->finish()) ok = false;
    if (!ok) error = encoder ? encoder->error : "cannot write " + quoted(path);
}

std::unique_ptr<Capture> Capture::start(const std::string& path, Options options,
                                        std::string& error) {
    auto w = std::make_unique<Worker>();
    w->path = path;
    w->options = options;
    auto format = format_of(path);
    if (!format) {
        error = "an animation is a .gif or .png file, not " + quoted(path);
        return nullptr;
    }
    w->format = *format;
    auto font = display::load_vga_font();
    if (!font) {
        error = "the capture needs " + font.error();
        return nullptr;
    }
    w->font = *font;
    if (std::string fault = target_fault(path); !fault.empty()) {
        error = "cannot write the animation " + quoted(path) + ": " + fault;
        return nullptr;
    }
    // The checks above come before anything is created, so their early returns leave nothing to
    // clean up.
    remove_stale_parts(path);
    // Being in the target's folder keeps the later rename within one directory, and the process
    // number is what remove_stale_parts() reads back. O_EXCL refuses a name that exists already.
    w->temp = path + "." + std::to_string(getpid()) + ".part";
    const OpenedHostFile file = open_host_file(w->temp, O_RDWR | O_CREAT | O_EXCL);
    if (!file) {
        error = "cannot write the animation " + quoted(path) + ": " + file.fault.reason();
        return nullptr;
    }
    w->fd = file.fd;
    w->slot = claim_unfinished(w->temp);
    Worker* worker = w.get();
    // The thread holds a plain pointer. It stays good when the unique_ptr moves, since the Worker
    // itself does not, and the destructor sees to it that the thread is joined before the Worker
    // goes.
    if (kEncoderThread) w->thread = std::thread([worker] { worker->run(); });
    return std::unique_ptr<Capture>(new Capture(std::move(w)));
}

Capture::Capture(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}

Capture::~Capture() {
    // An unfinished capture is still completed here, with its error dropped; destroying a
    // std::thread that was not joined would end the program.
    if (!worker_->finished) {
        std::string error;
        finish(worker_->last_refresh + 1, error);
    }
}

void Capture::add(const display::Frame& frame) {
    Worker& w = *worker_;
    const display::Blink blink = display::blink_at(frame.refresh);
    // An unchanged screen is not queued, it just lengthens the one before: the same picture at
    // refreshes 10, 11 and 12 and a new one at 13 give a first frame of 3. A blinking screen
    // counts as changed when its cursor or text phase flips.
    if (w.taking && display::same_picture(frame, w.last.frame()) &&
        !(display::blinks(w.last) &&
          (blink.cursor_on != w.last_blink.cursor_on || blink.text_on != w.last_blink.text_on)))
        return;
    auto item = std::make_unique<Worker::Item>();
    item->screen.take(frame);
    // Only power-on screens before the first frame taken are skipped; a later one is recorded like
    // any other.
    if (!w.taking && w.options.skip_power_on && power_on_screen(item->screen)) return;
    item->blink = blink;
    item->refresh = frame.refresh;
    // Copied before the item is moved into the queue, where the encoder's thread may consume it at
    // once.
    w.last = item->screen;
    w.last_blink = blink;
    w.last_refresh = frame.refresh;
    w.taking = true;
    ++w.taken;
    if (!kEncoderThread) {
        w.take(*item);
        return;
    }
    std::unique_lock lock(w.mutex);
    w.space.wait(lock, [&] { return w.queue.size() < kMaxQueuedFrames; });
    w.queue.push_back(std::move(item));
    w.work.notify_one();
}

bool Capture::finish(uint64_t refresh, std::string& error) {
    Worker& w = *worker_;
    if (w.finished) return true;
    w.finished = true;
    if (kEncoderThread) {
        {
            std::lock_guard lock(w.mutex);
            w.closing = true;
            // The last frame gets at least one refresh: if it was taken at 200 and finish(200) is
            // called, the end becomes 201.
            w.end_refresh = std::max(refresh, w.last_refresh + 1);
            w.work.notify_one();
        }
        // The lock has to be released by now, as the worker needs it to see `closing`.
        w.thread.join();
    } else {
        w.end_refresh = std::max(refresh, w.last_refresh + 1);
        w.end();
    }
    bool ok = w.error.empty();
    if (ok && w.taken == 0) {
        ok = false;
        w.error = "nothing was shown";
    }
    // close can report a write error that came late, so its result counts before the file gets its
    // final name.
    if (::close(w.fd) != 0 && ok) {
        ok = false;
        w.error = std::strerror(errno);
    }
    if (ok && std::rename(w.temp.c_str(), w.path.c_str()) != 0) {
        ok = false;
        w.error = "cannot name it " + quoted(w.path) + ": " + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(w.temp.c_str());
        error = "the animation " + quoted(w.path) + " was not written: " + w.error;
    }
    // Released only after the rename or the removal, so that abandon_all() can remove the file
    // until then.
    release_unfinished(w.slot);
    return ok;
}

const std::string& Capture::path() const {
    return worker_->path;
}

uint64_t Capture::frames() const {
    return worker_->taken;
}

// Does no more than read flags and call unlink, which a signal handler may do; that is also why
// the paths sit in fixed arrays and not in strings.
void abandon_all() {
    for (auto& u : unfinished)
        if (u.used.load()) ::unlink(u.path);
}

namespace {

// The reason is in `error` from the start, so when the first frame() fails, Worker::end() finds it
// there and passes it on.
class Unavailable final : public Encoder {
  public:
    explicit Unavailable(std::string reason) { error = std::move(reason); }
    bool frame(const Picture&, uint64_t) override { return false; }
    bool finish() override { return false; }
};

}  // namespace

std::unique_ptr<Encoder> unavailable_encoder(std::string reason) {
    return std::make_unique<Unavailable>(std::move(reason));
}

// Compares colours, not indexes: a palette change alone marks pixels, and two indexes of the same
// colour do not. Both pictures must have the same size, since `before` is read with the row width
// of `now`.
Box changed_box(const Picture& before, const Picture& now) {
    auto colour = [](const Picture& p, size_t i) { return p.palette[p.pixels[i]]; };
    int left = now.width, right = -1, top = now.height, bottom = -1;
    for (int y = 0; y < now.height; ++y) {
        const size_t row = size_t(y) * now.width;
        int first = -1, last = -1;
        for (int x = 0; x < now.width; ++x)
            if (colour(before, row + x) != colour(now, row + x)) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // No pixel differed, so the box is empty. Otherwise both edges count: changes in columns 3 to
    // 7 and rows 2 to 4 give {3, 2, 5, 3}.
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace pc::capture
