// The window display: the machine in an SDL2 window. All of SDL lives on one host thread of
// its own, so presenting never holds up the machine: `present` leaves a copy of the frame in a
// mailbox and the window shows the newest one when it can; frames in between are dropped.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/display/factories.h"
#include "pc/display/psf.h"
#include "pc/display/window_capture.h"
#include "pc/display/window_geometry.h"
#include "pc/display/window_keys.h"
#include "pc/display/window_picture.h"
#include "pc/png.h"
#include "pc/signals.h"

namespace pc::display {

namespace {

constexpr auto kNoticeTime = std::chrono::seconds(2);
// Keys the machine has not taken yet are dropped beyond this, as a full BIOS buffer drops them.
constexpr size_t kMaxPendingKeys = 256;

// What the host thread hands the machine.
struct HostEvents {
    std::vector<BiosKey> keys;
    std::vector<HostCommand> commands;
    // Holds just the newest position: a later movement overwrites one that has not been taken yet.
    std::optional<std::pair<int16_t, int16_t>> pointer;
    bool quit = false;
    bool empty() const { return keys.empty() && commands.empty() && !pointer && !quit; }
};

// The SDL side: the window, its renderer and textures, and the events. Runs on its own thread.
class Host {
  public:
    Host(std::string program, const Cp437Font& font, const Options& options)
        : program_(std::move(program)), font_(font), options_(options) {
        keys_.keys = options;
    }
    ~Host() {
        // The pipe is closed here and not in close(), so its descriptors stay valid for wait_input
        // after the host thread has ended. An end still at -1 was never opened.
        for (int fd : events_pipe)
            if (fd >= 0) ::close(fd);
    }

    // Opens the window; false with the reason in `error`.
    bool open(std::string& error);
    // Handles events and shows frames until `stop` is set, then closes the window.
    void run();

    // Shared with the machine's thread: the mailbox and the events under `mutex`.
    std::mutex mutex;
    Snapshot mailbox;
    bool mailbox_new = false;
    HostEvents events;
    // Holds a byte while `events` is not empty, so that the machine's thread can wait for
    // events and signals at once.
    int events_pipe[2] = {-1, -1};
    // With `mutex` held, after adding to `events`.
    void events_added();
    // With `mutex` held: takes the events, leaving none.
    HostEvents take_events();
    // Atomic because both threads use them without `mutex`. `wake_pending` is true while a wake-up
    // event is on its way to the host thread.
    std::atomic<bool> stop{false}, wake_pending{false};
    // Set in open(), before the machine's thread is told that the window is there, so reading it
    // later needs no lock.
    Uint32 wake_event = 0;

  private:
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void push_keys(const std::vector<BiosKey>& keys);
    void push_command(HostCommand command);
    void copy_text();
    void mouse_moved(int x, int y);
    void update_host_cursor();
    void draw();
    void screenshot();
    void set_notice(const std::string& text);
    Rect picture_in_output();
    void close();

    // Once the host thread runs, the members from here on belong to it alone and need no lock,
    // except `pipe_full_`.
    std::string program_;
    Cp437Font font_;
    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;  // the picture at its own size
    SDL_Texture* scaled_ = nullptr;  // enlarged by whole factors
    Size source_size_, scaled_size_;
    // The longest side an enlarged texture may have; 0 turns the enlarging step off.
    int max_texture_ = 4096;
    KeyTranslator keys_;
    Snapshot screen_;
    Picture picture_;
    std::vector<uint32_t> argb_;
    // Starts true so that the first pass of run() draws even if no frame has come yet.
    bool dirty_ = true;
    Blink blink_;
    int64_t start_ns_ = host_ns();
    // -1 while the mouse is outside the window.
    int mouse_x_ = -1, mouse_y_ = -1;
    bool quit_sent_ = false;
    bool pipe_full_ = false;  // under `mutex`
    std::optional<std::chrono::steady_clock::time_point> notice_until_;
};

// Keeps at most one byte in the pipe, however many events gather. The flag is set only when the
// write succeeded, so after a failed one the next event tries again.
void Host::events_added() {
    char b = 1;
    if (events_pipe[1] >= 0 && !pipe_full_) pipe_full_ = write(events_pipe[1], &b, 1) == 1;
}

// The byte and the events go under the same lock, so the pipe does not stay readable with nothing
// to take.
HostEvents Host::take_events() {
    char b;
    if (pipe_full_ && read(events_pipe[0], &b, 1) == 1) pipe_full_ = false;
    return std::exchange(events, {});
}

// Runs on the host thread, as run() and close() do, so SDL is started, used and shut down by one
// thread.
bool Host::open(std::string& error) {
    // Non-blocking, because both ends are used with `mutex` held and a blocked call would stall
    // the other thread.
    if (pipe2(events_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot open a window: ") + std::strerror(errno);
        return false;
    }
    // The machine handles the host's signals; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // This size stands if the desktop's bounds cannot be read, and leads to a 640x480 window. A
    // usable area of 1920x1080 gives factors 1728 / 640 = 2 and 972 / 480 = 2, so 1280x960.
    SDL_Rect desktop{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const Size size = initial_window_size(desktop.w, desktop.h);
    window_ = SDL_CreateWindow(program_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.w, size.h, SDL_WINDOW_RESIZABLE);
    if (window_) {
        // Presenting waits for the host's refresh; that only ever holds up this thread.
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        // Waiting for the refresh is given up first, then render targets: draw() can do without
        // either.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    // Without an event type of its own, present() could not wake the host thread from its sleep,
    // so running out of types counts as a failure.
    wake_event = SDL_RegisterEvents(1);
    if (!window_ || !renderer_ || wake_event == Uint32(-1)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        max_texture_ = std::min(info.max_texture_width, info.max_texture_height);
    // If the renderer's info could not be read, `flags` is still 0 and the enlarging is turned off
    // as well.
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) max_texture_ = 0;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    // Typed characters arrive as SDL_TEXTINPUT events, which SDL sends only while text input is
    // on.
    SDL_StartTextInput();
    return true;
}

// Also called when open() fails halfway, hence the test of each handle. Textures go before their
// renderer, which would otherwise free them first, and the renderer goes before its window.
void Host::close() {
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (source_) SDL_DestroyTexture(source_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    scaled_ = source_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

// Each pass sleeps, handles the waiting events, takes the newest frame, checks the blink and the
// notice, and then draws at most once.
void Host::run() {
    while (!stop) {
        // Sleep until an event, the next blink, or the end of the title's notice.
        int timeout_ms = -1;  // no end
        // Keeps the earliest of the times asked for. One that has already passed becomes 0, so the
        // wait returns at once; a distant one is cut to a minute, after which the loop simply
        // works it out again.
        auto wake_in = [&](int64_t ms) {
            ms = std::clamp<int64_t>(ms, 0, 60'000);
            timeout_ms = timeout_ms < 0 ? int(ms) : std::min(timeout_ms, int(ms));
        };
        if (blinks(screen_)) {
            const auto refresh = static_cast<int64_t>(refresh_at(host_ns() - start_ns_));
            // The first multiple of the blink period after now. With a period of 8, refresh 20
            // gives (20 / 8 + 1) * 8 = 24, and refresh 24 itself gives 32.
            const int64_t next =
                (refresh / int64_t{kCursorBlinkRefreshes} + 1) * int64_t{kCursorBlinkRefreshes};
            // The division drops part of a millisecond. Without the 1 added, the loop would wake
            // just before the blink and spin with a timeout of 0 until it came.
            wake_in((next * kSecondNs / kRefreshesPerSecond + start_ns_ - host_ns()) / 1'000'000 +
                    1);
        }
        if (notice_until_)
            wake_in(std::chrono::duration_cast<std::chrono::milliseconds>(
                        *notice_until_ - std::chrono::steady_clock::now())
                        .count() +
                    1);
        SDL_Event e;
        // The whole queue is emptied before drawing, so a burst of mouse movements costs one
        // redraw and not one each.
        if (SDL_WaitEventTimeout(&e, timeout_ms)) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        // `stop` may have been set during the sleep; leaving here saves a last draw, which could
        // wait for the refresh.
        if (stop) break;
        {
            // The lock covers the copy but not the drawing, so present() never waits for the
            // renderer.
            std::lock_guard lock(mutex);
            if (mailbox_new) {
                const bool pointer_was_shown = screen_.pointer.shown, was_text = screen_.is_text();
                screen_ = mailbox;
                mailbox_new = false;
                dirty_ = true;
                if (pointer_was_shown != screen_.pointer.shown || was_text != screen_.is_text())
                    update_host_cursor();
            }
        }
        const Blink blink = blink_at(refresh_at(host_ns() - start_ns_));
        // Redraws only when a blinking screen has changed phase; waking for some other reason
        // leaves the picture alone.
        if (blinks(screen_) &&
            (blink.cursor_on != blink_.cursor_on || blink.text_on != blink_.text_on))
            dirty_ = true;
        blink_ = blink;
        if (notice_until_ && std::chrono::steady_clock::now() >= *notice_until_) {
            notice_until_.reset();
            SDL_SetWindowTitle(window_, program_.c_str());
        }
        if (dirty_) draw();
    }
    close();
}

void Host::handle(const SDL_Event& e) {
    if (e.type == wake_event) {
        // Cleared before run() looks at the mailbox. A frame left earlier is found there in this
        // same pass, and one left later sees the flag down and sends a new wake-up. Clearing it
        // after the look could strand a frame.
        wake_pending = false;
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window can bring both a close event and SDL_QUIT; the machine is told
            // once.
            if (!quit_sent_) {
                quit_sent_ = true;
                std::lock_guard lock(mutex);
                events.quit = true;
                events_added();
            }
            break;
        case SDL_KEYDOWN:
            key_down(e.key);
            break;
        case SDL_TEXTINPUT:
            push_keys(keys_.text(e.text.text));
            break;
        case SDL_MOUSEMOTION:
            mouse_moved(e.motion.x, e.motion.y);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Nothing stays held down while another window has the keyboard.
                    keys_.reset();
                    SDL_ResetKeyboard();
                    break;
                case SDL_WINDOWEVENT_CLOSE: {
                    SDL_Event q{};
                    q.type = SDL_QUIT;
                    handle(q);
                    break;
                }
                case SDL_WINDOWEVENT_LEAVE:
                    mouse_x_ = mouse_y_ = -1;
                    update_host_cursor();
                    break;
                default:
                    dirty_ = true;
                    break;  // exposed, resized, shown, ...
            }
            break;
        // The contents of the enlarged texture are lost but the texture itself is still good, and
        // draw() fills it anew.
        case SDL_RENDER_TARGETS_RESET:
            dirty_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // After a device reset the textures themselves are gone; with null handles draw()
            // makes new ones.
            if (scaled_) SDL_DestroyTexture(scaled_);
            if (source_) SDL_DestroyTexture(source_);
            scaled_ = source_ = nullptr;
            dirty_ = true;
            break;
        default:
            break;
    }
}

void Host::key_down(const SDL_KeyboardEvent& k) {
    // A press of kind Text pushes nothing here, since its character follows as SDL_TEXTINPUT. Held
    // keys repeat for BIOS keys and for the speed, but the switches and single actions skip
    // repeats, or holding the key would flip fullscreen back and forth.
    const KeyPress press = keys_.key_down(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
    switch (press.kind) {
        case KeyPress::Kind::Bios:
            push_keys({press.key});
            break;
        case KeyPress::Kind::Fullscreen:
            if (!k.repeat) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                dirty_ = true;
            }
            break;
        case KeyPress::Kind::Screenshot:
            if (!k.repeat) screenshot();
            break;
        case KeyPress::Kind::Pause:
            if (!k.repeat) push_command(HostCommand::pause);
            break;
        case KeyPress::Kind::Slower:
            push_command(HostCommand::slower);
            break;
        case KeyPress::Kind::Faster:
            push_command(HostCommand::faster);
            break;
        case KeyPress::Kind::CopyText:
            if (!k.repeat) copy_text();
            break;
        case KeyPress::Kind::Text:
        case KeyPress::Kind::Ignored:
            break;
    }
}

void Host::push_command(HostCommand command) {
    std::lock_guard lock(mutex);
    events.commands.push_back(command);
    input_ready.notify_all();
}

void Host::push_keys(const std::vector<BiosKey>& keys) {
    // Returning early keeps the pipe's rule: no byte without an event behind it.
    if (keys.empty()) return;
    std::lock_guard lock(mutex);
    // At the limit the new keys are lost and the older ones stay, in the order typed.
    for (BiosKey k : keys)
        if (events.keys.size() < kMaxPendingKeys) events.keys.push_back(k);
    events_added();
}

// Measured afresh on each call, so a resized window needs no stored rectangle brought up to date.
Rect Host::picture_in_output() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return picture_rect(w, h);
}

void Host::mouse_moved(int x, int y) {
    // Window coordinates to the renderer's pixels (they differ on high-density screens).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // With a window 640 wide and an output of 1280 pixels, x = 100 becomes 100 * 1280 / 640 = 200.
    // The test avoids dividing by a size of zero.
    mouse_x_ = ww > 0 ? x * ow / ww : x;
    mouse_y_ = wh > 0 ? y * oh / wh : y;
    const DriverPoint p = driver_point(picture_in_output(), mouse_x_, mouse_y_);
    {
        std::lock_guard lock(mutex);
        // Positions beside the picture are sent too; driver_point holds them at the nearest edge,
        // within 0..639 across and 0..199 down.
        events.pointer = std::pair{p.x, p.y};
        events_added();
    }
    update_host_cursor();
}

void Host::update_host_cursor() {
    const bool over = mouse_x_ >= 0 && driver_point(picture_in_output(), mouse_x_, mouse_y_).inside;
    // The PC's pointer replaces the host's over the picture while the program shows it.
    SDL_ShowCursor(over && screen_.pointer.shown ? SDL_DISABLE : SDL_ENABLE);
}

// Draws in two steps to keep pixels sharp at any window size: enlarge by whole factors without
// smoothing, then smooth down to the exact size. A 640x400 picture shown at 1000x750 takes factors
// 2 and 2, becomes 1280x800 and is then reduced.
void Host::draw() {
    dirty_ = false;
    render(screen_, font_, blink_, true, picture_);
    const Size size{picture_.width, picture_.height};
    if (!source_ || !(source_size_ == size)) {
        if (source_) SDL_DestroyTexture(source_);
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, size.w, size.h);
        source_size_ = size;
        if (!source_) return;
    }
    // The palette is converted on each draw, as it may differ from frame to frame; the pixel loop
    // then only looks colours up.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const DacEntry& c = picture_.palette[i];
        colours[i] = 0xFF000000u | uint32_t(widen_dac(c[0])) << 16 |
                     uint32_t(widen_dac(c[1])) << 8 | widen_dac(c[2]);
    }
    void* texels;
    int pitch;
    if (SDL_LockTexture(source_, nullptr, &texels, &pitch) != 0) return;
    for (int y = 0; y < size.h; ++y) {
        // `pitch` counts bytes and may be more than four times the width, so rows are stepped as
        // bytes and not as pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
        const uint8_t* in = &picture_.pixels[size_t(y) * size.w];
        for (int x = 0; x < size.w; ++x) row[x] = colours[in[x]];
    }
    SDL_UnlockTexture(source_);

    const Rect r = picture_in_output();
    const SDL_Rect dest{r.x, r.y, r.w, r.h};
    SDL_Texture* shown = source_;
    // With the enlarging off, the sizes are equal and the picture is stretched straight to the
    // window.
    const Size scaled = max_texture_ ? sharp_prescale(size, {r.w, r.h}, max_texture_) : size;
    if (!(scaled == size)) {
        if (!scaled_ || !(scaled_size_ == scaled)) {
            if (scaled_) SDL_DestroyTexture(scaled_);
            scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, scaled.w, scaled.h);
            scaled_size_ = scaled;
            if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
        }
        // If the enlarged texture cannot be made or drawn into, `shown` stays the source and the
        // window still gets its picture. The target has to go back to the window before the
        // drawing below.
        if (scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
            SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
            SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            shown = scaled_;
        }
    } else {
        // Already at least as large as the window wants: only smoothing down is left.
        SDL_SetTextureScaleMode(
            source_, r.w == size.w && r.h == size.h ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Blackens the bars that a window of another shape than 4:3 leaves around the picture.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

// A newer notice replaces the current one and starts the time again; run() puts the plain title
// back.
void Host::set_notice(const std::string& text) {
    SDL_SetWindowTitle(window_, (program_ + " - " + text).c_str());
    notice_until_ = std::chrono::steady_clock::now() + kNoticeTime;
}

void Host::screenshot() {
    // The picture without the pointer, as the dumps have it, and with the cursor lit.
    Picture shot;
    // Drawn into a picture of its own, so `picture_` stays as the window last used it.
    render(screen_, font_, Blink{}, false, shot);
    std::string error;
    char cwd[4096];
    const std::string dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    if (auto name = write_screenshot(shot, dir, std::time(nullptr), error))
        set_notice("screenshot saved as " + dir + "/" + *name);
    else
        set_notice("no screenshot: " + error);
}

// The machine's side of the window. Once the host thread runs, SDL_PushEvent is the one SDL
// function called from here, and SDL allows that from any thread.
class Window final : public Display {
  public:
    explicit Window(std::unique_ptr<Host> host) : host_(std::move(host)) {}
    // The thread uses `host_`, so it has to be joined before the members are destroyed.
    ~Window() override { restore(); }

    // Starts the host thread and waits for it to open the window.
    bool start(std::string& error);

    void present(const Frame& frame) override;
    void pump(Input& input) override;
    void wait_input(int64_t timeout_ns) override;
    void restore() override;

  private:
    void wake();

    std::unique_ptr<Host> host_;
    std::thread thread_;
    // A copy of the last frame handed over, kept on this side so that comparing with it needs no
    // lock.
    Snapshot presented_;
    bool presented_any_ = false;
};

bool Window::start(std::string& error) {
    // Carries the outcome of open() back: an empty string for success, otherwise the reason.
    std::promise<std::string> opened;
    auto result = opened.get_future();
    // The host thread takes no asynchronous signals: the machine's thread handles them.
    sigset_t all, old;
    sigfillset(&all);
    // These are raised by a thread's own faults, which must reach the thread that caused them, so
    // they stay unblocked.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, s);
    // A new thread inherits the mask, so blocking before it starts leaves no moment in which it
    // could take a signal. The caller's own mask comes back right after.
    pthread_sigmask(SIG_BLOCK, &all, &old);
    Host* host = host_.get();
    thread_ = std::thread([host, &opened] {
        std::string why;
        if (!host->open(why)) {
            opened.set_value(why.empty() ? "cannot open a window" : why);
            return;
        }
        opened.set_value("");
        host->run();
    });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    error = result.get();
    if (!error.empty()) {
        // Joined here, so the destructor finds no running thread and does nothing more.
        thread_.join();
        return false;
    }
    return true;
}

void Window::wake() {
    if (host_->wake_pending.exchange(true)) return;  // one wake-up is enough
    SDL_Event e{};
    e.type = host_->wake_event;
    // If the event could not be queued, the flag is dropped again; otherwise later frames would
    // count on a wake-up that never comes.
    if (SDL_PushEvent(&e) <= 0) host_->wake_pending = false;
}

void Window::present(const Frame& frame) {
    if (!thread_.joinable()) return;
    // An unchanged picture costs neither a copy nor a wake-up. Before the first frame there is
    // nothing to compare with, hence the flag.
    if (presented_any_ && same_picture(frame, presented_.frame())) return;
    presented_.take(frame);
    presented_any_ = true;
    {
        std::lock_guard lock(host_->mutex);
        host_->mailbox = presented_;
        host_->mailbox_new = true;
    }
    wake();
}

// Takes everything under the lock but reports it after letting go, so the host thread is not held
// up by what `input` does. The order among keys is kept, but not that between keys, commands and
// movements; quitting comes last.
void Window::pump(Input& input) {
    HostEvents got;
    {
        std::lock_guard lock(host_->mutex);
        got = host_->take_events();
    }
    for (BiosKey k : got.keys) input.key(k);
    for (HostCommand c : got.commands) input.command(c);
    if (got.pointer) input.pointer_moved(got.pointer->first, got.pointer->second);
    if (got.quit) input.quit();
}

void Window::wait_input(int64_t timeout_ns) {
    // Only waits on the byte and leaves it in the pipe; it stays readable until pump() takes the
    // events.
    pollfd p{host_->events_pipe[0], POLLIN, 0};
    signals::wait(&p, 1, timeout_ns);
}

// May be called again: after the first call the thread is joined, and present() does nothing from
// then on.
void Window::restore() {
    if (!thread_.joinable()) return;
    // Set before the wake-up, so the loop finds it when it wakes. Clearing `wake_pending` makes
    // wake() push an event of its own, without which the thread could sleep on with no timeout and
    // the join would hang.
    host_->stop = true;
    host_->wake_pending = false;
    wake();
    thread_.join();
}

}  // namespace

std::unique_ptr<Display> make_window(const char* program, const Settings& settings,
                                     std::string& error) {
    std::string why;
    // The font is loaded and checked before the thread starts, so a bad font is reported without a
    // window flashing up.
    auto font = load_psf(kConsoleFontPath, why);
    if (!font) {
        error = "the window needs the VGA font " + std::string(kConsoleFontPath) +
                " (Debian package console-data): " + why;
        return nullptr;
    }
    if (font->height != kCellHeight) {
        error = std::string(kConsoleFontPath) + " is not an 8x16 font";
        return nullptr;
    }
    auto window =
        std::make_unique<Window>(std::make_unique<Host>(program, cp437_glyphs(*font), settings.display_options));
    if (!window->start(error)) return nullptr;
    return window;
}

}  // namespace pc::display
