// The window display: the machine in an SDL2 window. All of SDL lives on one host thread of
// its own, so presenting never holds up the machine: `present` leaves a copy of the frame in a
// mailbox and the window shows the newest one when it can; frames in between are dropped.
#include "pc/window/window.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/display/picture.h"
#include "pc/host_file.h"
#include "pc/png.h"
#include "pc/psf.h"
#include "pc/scale/area_scale.h"
#include "pc/signals.h"
#include "pc/window/capture.h"
#include "pc/window/geometry.h"
#include "pc/window/keys.h"
#include "pc/window/x11_errors.h"

namespace pc::display {

namespace {

constexpr auto kNoticeTime = std::chrono::seconds(2);
// The notice's margin and padding, in its own pixels.
constexpr int kNoticePad = 4;
// Keys the machine has not taken yet are dropped beyond this, as a full BIOS buffer drops them.
constexpr size_t kMaxPendingKeys = 256;

// What the host thread hands the machine.
struct HostEvents {
    std::vector<BiosKey> keys;
    std::vector<HostCommand> commands;
    std::optional<std::pair<int16_t, int16_t>> pointer;
    std::optional<std::string> capture;  // where to start an animation ("" ends the one running)
    bool quit = false;
    bool empty() const { return keys.empty() && commands.empty() && !pointer && !capture && !quit; }
};

// The SDL side: the window, its renderer and textures, and the events. Runs on its own thread.
class Host {
  public:
    Host(std::string program, const Cp437Font& font, const Options& options)
        : program_(std::move(program)), font_(font), options_(options) {
        keys_.keys = options;
    }
    ~Host() {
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
    Status status;
    bool status_new = false;
    HostEvents events;
    // Holds a byte while `events` is not empty, so that the machine's thread can wait for
    // events and signals at once.
    int events_pipe[2] = {-1, -1};
    // With `mutex` held, after adding to `events`.
    void events_added();
    // With `mutex` held: takes the events, leaving none.
    HostEvents take_events();
    std::atomic<bool> stop{false}, wake_pending{false};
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
    // Shows the picture through the window's own surface, only the rows that changed.
    void draw_on_surface(Rect r, const uint32_t colours[256]);
    // The next draw draws everything, not only what changed in the picture.
    void redraw_all() {
        dirty_ = true;
        whole_ = true;
    }
    // The size of what is drawn on, in pixels.
    Size output_size();
    void screenshot();
    void toggle_capture();
    void set_notice(const std::string& text);
    // The notice's pixels (ARGB) for an output of `output` pixels, drawn at `scale` times their
    // size at the output's top left corner; none when nothing fits.
    struct NoticePixels {
        Size size;
        int scale = 1;
        std::vector<uint32_t> pixels;
    };
    NoticePixels notice_pixels(Size output);
    void draw_notice(Size output);
    // Makes the picture's texture anew at `size`; false when the renderer refuses.
    bool make_source(Size size);
    // Which rows of the picture changed since the one shown (all of them with `whole`, or when
    // its place, size or palette changed); the picture is the one shown from then on.
    struct Changes {
        bool whole = false, any = false;
        std::vector<bool> rows;  // when not whole: a flag for each of the picture's rows
    };
    Changes take_changes(Rect r, bool whole);
    void update_title();
    void remember_place();
    Rect picture_in_output();
    void close();

    std::string program_;
    Cp437Font font_;
    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;  // the picture, at the size it is shown for sharp scaling
    SDL_Texture* notice_ = nullptr;  // the notice shown over the border in fullscreen
    Size source_size_, notice_size_;
    int max_texture_ = 4096;
    // Without a GPU the window's surface is shown instead of a renderer's (which would be GL
    // drawn by the processor); `surface_` is the one drawn last.
    bool use_surface_ = false;
    SDL_Surface* surface_ = nullptr;
    // The picture last shown at `shown_rect_`, so that the next draw scales and sends only rows
    // that changed (into the surface, or through `scaled_` into the renderer's texture).
    Picture shown_;
    Rect shown_rect_;
    bool whole_ = true;
    std::vector<uint32_t> scaled_;
    KeyTranslator keys_;
    Snapshot screen_;
    Picture picture_;
    AreaScaler scaler_;
    std::vector<uint32_t> argb_;
    bool dirty_ = true;
    Blink blink_;
    int64_t start_ns_ = host_ns();
    int mouse_x_ = -1, mouse_y_ = -1;
    bool quit_sent_ = false;
    bool pipe_full_ = false;  // under `mutex`
    std::optional<std::chrono::steady_clock::time_point> notice_until_;
    std::string notice_text_;
    Status status_;
    WindowPlace windowed_;  // the place the window has when not fullscreen
};

void Host::events_added() {
    char b = 1;
    if (events_pipe[1] >= 0 && !pipe_full_) pipe_full_ = write(events_pipe[1], &b, 1) == 1;
}

HostEvents Host::take_events() {
    char b;
    if (pipe_full_ && read(events_pipe[0], &b, 1) == 1) pipe_full_ = false;
    return std::exchange(events, {});
}

// The file that keeps where `program`'s window was: $XDG_STATE_HOME/pc-suite/<program>.window
// (~/.local/state/...), "" when there is no home.
std::string place_file(const std::string& program) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = state && *state == '/' ? std::string(state)
                      : home && *home        ? std::string(home) + "/.local/state"
                                             : "";
    if (dir.empty()) return "";
    return dir + "/pc-suite/" + program + ".window";
}

// The state file holds one short line; anything longer is no place of ours.
constexpr uint64_t kMaxPlaceBytes = 256;

std::optional<WindowPlace> read_place(const std::string& file) {
    if (file.empty()) return std::nullopt;
    const HostFileText read = read_host_file(file, kMaxPlaceBytes);
    if (!read) return std::nullopt;
    return parse_place(read.text.substr(0, read.text.find('\n')));  // its first line
}

void write_place(const std::string& program, const std::string& file, const WindowPlace& place) {
    if (file.empty()) return;
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1))
        mkdir(file.substr(0, slash).c_str(), 0755);
    const std::string text = format_place(place);
    std::string error;
    if (!replace_host_file(
            file, [&](int fd) { return write_all(fd, text.data(), text.size()); }, false, error))
        std::fprintf(stderr, "%s: the window's place is not kept: %s\n", program.c_str(),
                     error.c_str());
}

// The remembered place as the screens there now can show it, if they can.
std::optional<WindowPlace> place_on_screens(const WindowPlace& place) {
    std::vector<Rect> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect d{};
        if (SDL_GetDisplayBounds(i, &d) == 0) screens.push_back({d.x, d.y, d.w, d.h});
    }
    return usable_place(place, screens);
}

// The program's icon as the build makes it (build/packaging/icons/, beside build/bin/) or as it
// is installed (share/icons/hicolor/ under the prefix of lib/pc-suite/).
void set_icon(SDL_Window* window, const std::string& program) {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    std::string dir(exe, size_t(n));
    dir.erase(dir.rfind('/'));
    const std::string name = "/" PC_SUITE_ID_PREFIX "." + program + ".png";
    for (const std::string& path : {dir + "/../packaging/icons/64x64" + name,
                                    dir + "/../../share/icons/hicolor/64x64/apps" + name}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!read_png_rgba(path, w, h, rgba)) continue;
        if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4,
                                                                   SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
        return;
    }
}

// True when `renderer` draws with the processor: SDL's own software renderer, or OpenGL on a
// software rasteriser (Mesa's llvmpipe and softpipe, as under Xvfb).
bool draws_in_software(const SDL_RendererInfo& info) {
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name =
        get_string ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// The title: the program, then what differs from a plain run (the speed, a pause), then a notice.
std::string window_title(const std::string& program, const Status& status,
                         const std::string& notice) {
    const std::string title = status_title(program, status);
    return notice.empty() ? title : title + " - " + notice;
}

bool Host::open(std::string& error) {
    if (pipe2(events_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot open a window: ") + std::strerror(errno);
        return false;
    }
    // The machine handles the host's signals; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The class desktop entries match the window by (StartupWMClass); a user's own stays.
    const std::string wm_class = PC_SUITE_ID_PREFIX "." + program_;
    setenv("SDL_VIDEO_X11_WMCLASS", wm_class.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", wm_class.c_str(), 0);
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    drop_errors_of_closed_windows();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Without an X or Wayland display SDL falls back to drivers that show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = std::string(
                    "cannot open a window: no X or Wayland display (SDL's video driver "
                    "would be \"") +
                driver + "\", which shows nothing)";
        SDL_Quit();
        return false;
    }
    SDL_Rect desktop{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const Size size = initial_window_size(desktop.w, desktop.h);
    const WindowPlace default_place{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED),
                                    size.w, size.h, false};
    windowed_ = default_place;
    if (auto place = read_place(place_file(program_))) {
        if (auto usable = place_on_screens(*place)) windowed_ = *usable;
    }
    // Hidden until its icon and title are set, so that it is never shown without them.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (options_.start_fullscreen || windowed_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(program_.c_str(), windowed_.x, windowed_.y, windowed_.w, windowed_.h,
                               flags);
    if (!window_ && windowed_ != default_place) {
        // The remembered place cannot be had: the default one, and the file is written anew.
        windowed_ = default_place;
        if (!options_.start_fullscreen) flags &= ~Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP};
        window_ = SDL_CreateWindow(program_.c_str(), windowed_.x, windowed_.y, windowed_.w,
                                   windowed_.h, flags);
    }
    if (window_) {
        // Presenting waits for the host's refresh; that only ever holds up this thread.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    wake_event = SDL_RegisterEvents(1);
    if (!window_ || !renderer_ || wake_event == Uint32(-1)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
        max_texture_ = std::min(info.max_texture_width, info.max_texture_height);
    if (draws_in_software(info)) {
        // The renderer would draw with the processor too, through GL's threads: the window's
        // own surface shows the same with far less work, row by changed row. SDL's surface
        // would itself be a renderer's texture unless told to use the system's framebuffer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        use_surface_ = s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000u &&
                       s->format->Gmask == 0xFF00u && s->format->Bmask == 0xFFu;
        if (!use_surface_) {
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (!renderer_) {
                error = std::string("cannot open a window: ") + SDL_GetError();
                close();
                return false;
            }
        }
    }
    SDL_SetWindowMinimumSize(window_, kSmallestWindow.w, kSmallestWindow.h);
    set_icon(window_, program_);
    SDL_SetWindowTitle(window_, window_title(program_, status_, "").c_str());
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    return true;
}

void Host::close() {
    if (window_) {
        remember_place();
        WindowPlace kept = windowed_;
        kept.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (kept.x != int(SDL_WINDOWPOS_CENTERED))
            write_place(program_, place_file(program_), kept);
    }
    if (notice_) SDL_DestroyTexture(notice_);
    if (source_) SDL_DestroyTexture(source_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    notice_ = source_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void Host::run() {
    while (!stop) {
        // Sleep until an event, the next blink, or the end of the title's notice.
        int timeout_ms = -1;  // no end
        auto wake_in = [&](int64_t ms) {
            ms = std::clamp<int64_t>(ms, 0, 60'000);
            timeout_ms = timeout_ms < 0 ? int(ms) : std::min(timeout_ms, int(ms));
        };
        if (blinks(screen_)) {
            const auto refresh = static_cast<int64_t>(refresh_at(host_ns() - start_ns_));
            const int64_t next =
                (refresh / int64_t{kCursorBlinkRefreshes} + 1) * int64_t{kCursorBlinkRefreshes};
            wake_in((next * kSecondNs / kRefreshesPerSecond + start_ns_ - host_ns()) / 1'000'000 +
                    1);
        }
        if (notice_until_)
            wake_in(std::chrono::duration_cast<std::chrono::milliseconds>(
                        *notice_until_ - std::chrono::steady_clock::now())
                        .count() +
                    1);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout_ms)) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        if (stop) break;
        {
            std::lock_guard lock(mutex);
            if (status_new) {
                if (!status_.capture.empty() && status.capture.empty())
                    set_notice("animation saved as " + status_.capture);
                status_ = status;
                status_new = false;
                update_title();
            }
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
        if (blinks(screen_) &&
            (blink.cursor_on != blink_.cursor_on || blink.text_on != blink_.text_on))
            dirty_ = true;
        blink_ = blink;
        if (notice_until_ && std::chrono::steady_clock::now() >= *notice_until_) {
            notice_until_.reset();
            notice_text_.clear();
            update_title();
            if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) redraw_all();
        }
        if (dirty_) draw();
    }
    close();
}

void Host::handle(const SDL_Event& e) {
    if (e.type == wake_event) {
        wake_pending = false;
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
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
        case SDL_KEYUP:
            keys_.key_up();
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
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    remember_place();
                    redraw_all();
                    break;
                default:
                    redraw_all();
                    break;  // exposed, resized, shown, ...
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            redraw_all();
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (notice_) SDL_DestroyTexture(notice_);
            if (source_) SDL_DestroyTexture(source_);
            notice_ = source_ = nullptr;
            redraw_all();
            break;
        default:
            break;
    }
}

void Host::key_down(const SDL_KeyboardEvent& k) {
    const KeyPress press = keys_.key_down(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
    switch (press.kind) {
        case KeyPress::Kind::Bios:
            push_keys({press.key});
            break;
        case KeyPress::Kind::Fullscreen:
            if (!k.repeat) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                redraw_all();
            }
            break;
        case KeyPress::Kind::Screenshot:
            if (!k.repeat) screenshot();
            break;
        case KeyPress::Kind::Capture:
            if (!k.repeat) toggle_capture();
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
    events_added();
}

void Host::push_keys(const std::vector<BiosKey>& keys) {
    if (keys.empty()) return;
    std::lock_guard lock(mutex);
    for (BiosKey k : keys)
        if (events.keys.size() < kMaxPendingKeys) events.keys.push_back(k);
    events_added();
}

Rect Host::picture_in_output() {
    const auto [w, h] = output_size();
    if (options_.scaling != Scaling::integer) return picture_rect(w, h);
    const Size source =
        screen_.is_text() ? Size{kTextWidth, kTextHeight} : Size{kGraphicsWidth, kGraphicsHeight};
    return integer_rect(source, w, h);
}

void Host::remember_place() {
    // Only a plain window's place is kept; fullscreen and maximised sizes are the screen's.
    if (SDL_GetWindowFlags(window_) &
        (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    // SDL reports where the client area is, but a window manager puts the frame where a new
    // window asks to be: the frame's corner is kept, or each start would move the window down
    // by its title bar.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    windowed_.x -= left;
    windowed_.y -= top;
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void Host::update_title() {
    SDL_SetWindowTitle(window_, window_title(program_, status_, notice_text_).c_str());
}

Size Host::output_size() {
    Size out;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &out.w, &out.h);
    else
        SDL_GetWindowSizeInPixels(window_, &out.w, &out.h);
    return out;
}

void Host::mouse_moved(int x, int y) {
    // Window coordinates to the output's pixels (they differ on high-density screens).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size out = output_size();
    mouse_x_ = ww > 0 ? x * out.w / ww : x;
    mouse_y_ = wh > 0 ? y * out.h / wh : y;
    const DriverPoint p = driver_point(picture_in_output(), mouse_x_, mouse_y_);
    {
        std::lock_guard lock(mutex);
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

void Host::draw() {
    dirty_ = false;
    render(screen_, font_, blink_, true, picture_);
    const Size size{picture_.width, picture_.height};
    const Rect r = picture_in_output();
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const DacEntry& c = picture_.palette[i];
        colours[i] = 0xFF000000u | uint32_t(widen_dac(c[0])) << 16 |
                     uint32_t(widen_dac(c[1])) << 8 | widen_dac(c[2]);
    }
    if (use_surface_) {
        draw_on_surface(r, colours);
        return;
    }
    // Sharp scaling draws the picture here at the size it is shown, filtered by area, and sends
    // the renderer only the rows that changed; integer and nearest scaling hand it the picture
    // as it is.
    const bool sharp = options_.scaling == Scaling::sharp && !(r.w == size.w && r.h == size.h) &&
                       r.w <= max_texture_ && r.h <= max_texture_;
    if (sharp) {
        const bool fresh = !source_ || !(source_size_ == Size{r.w, r.h});
        if (fresh && !make_source({r.w, r.h})) return;
        const Changes changes = take_changes(r, whole_ || fresh);
        scaled_.resize(size_t(r.w) * r.h);
        const std::vector<RowSpan> rows =
            changes.any ? scaler_.draw(picture_, colours, r.w, r.h, scaled_.data(), r.w,
                                       changes.whole ? nullptr : &changes.rows)
                        : std::vector<RowSpan>{};
        for (const RowSpan& span : rows) {
            const SDL_Rect band{0, span.from, r.w, span.to - span.from};
            SDL_UpdateTexture(source_, &band, &scaled_[size_t(span.from) * r.w], r.w * 4);
        }
    } else {
        if ((!source_ || !(source_size_ == size)) && !make_source(size)) return;
        std::vector<uint32_t>& texels = scaled_;
        texels.resize(size_t(size.w) * size.h);
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = colours[picture_.pixels[i]];
        SDL_UpdateTexture(source_, nullptr, texels.data(), size.w * 4);
    }

    const SDL_Rect dest{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source_, nullptr, &dest);
    if (notice_until_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP))
        draw_notice(output_size());
    SDL_RenderPresent(renderer_);
}

// The picture through `colours` into the `r.w` x `r.h` pixels at `out` (rows `pitch` apart),
// each pixel the nearest of the picture's; with `changed`, only the rows taken from changed
// rows. Returns the rows drawn.
std::vector<RowSpan> nearest_scale(const Picture& picture, const uint32_t colours[256], Size r,
                                   uint32_t* out, int pitch, const std::vector<bool>* changed) {
    std::vector<RowSpan> drawn;
    std::vector<int> across(size_t(std::max(r.w, 0)));
    for (int x = 0; x < r.w; ++x) across[size_t(x)] = int(int64_t{x} * picture.width / r.w);
    for (int y = 0; y < r.h; ++y) {
        const int from = int(int64_t{y} * picture.height / r.h);
        if (changed && !(*changed)[size_t(from)]) continue;
        if (!drawn.empty() && drawn.back().to == y)
            drawn.back().to = y + 1;
        else
            drawn.push_back({y, y + 1});
        const uint8_t* in = &picture.pixels[size_t(from) * picture.width];
        uint32_t* o = out + size_t(y) * pitch;
        for (int x = 0; x < r.w; ++x) o[x] = colours[in[across[size_t(x)]]];
    }
    return drawn;
}

Host::Changes Host::take_changes(Rect r, bool whole) {
    Changes c;
    c.whole = whole || !(r == shown_rect_) || picture_.width != shown_.width ||
              picture_.height != shown_.height || picture_.palette != shown_.palette;
    c.any = c.whole;
    if (!c.whole) {
        c.rows.resize(size_t(picture_.height));
        for (int y = 0; y < picture_.height; ++y) {
            const size_t at = size_t(y) * picture_.width;
            c.rows[size_t(y)] =
                std::memcmp(&picture_.pixels[at], &shown_.pixels[at], size_t(picture_.width)) != 0;
            c.any = c.any || c.rows[size_t(y)];
        }
    }
    if (c.any) {
        shown_rect_ = r;
        shown_ = picture_;
        whole_ = false;
    }
    return c;
}

void Host::draw_on_surface(Rect r, const uint32_t colours[256]) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);  // made anew when the window was resized
    if (!s || r.w <= 0 || r.h <= 0 || r.x + r.w > s->w || r.y + r.h > s->h) return;
    const Changes changes = take_changes(r, whole_ || s != surface_);
    if (!changes.any) return;
    surface_ = s;
    const bool whole = changes.whole;
    const std::vector<bool>* only = whole ? nullptr : &changes.rows;
    if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    const int pitch = s->pitch / 4;
    uint32_t* at = static_cast<uint32_t*>(s->pixels) + size_t(r.y) * pitch + r.x;
    const std::vector<RowSpan> rows =
        options_.scaling == Scaling::sharp
            ? scaler_.draw(picture_, colours, r.w, r.h, at, pitch, only)
            : nearest_scale(picture_, colours, {r.w, r.h}, at, pitch, only);
    std::vector<SDL_Rect> rects;
    if (whole)
        rects.push_back({0, 0, s->w, s->h});
    else
        for (const RowSpan& span : rows)
            rects.push_back({r.x, r.y + span.from, r.w, span.to - span.from});
    if (notice_until_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        const NoticePixels n = notice_pixels({s->w, s->h});
        const int left = 2 * kNoticePad, top = 2 * kNoticePad;
        const int w = std::min(n.size.w * n.scale, s->w - left);
        const int h = std::min(n.size.h * n.scale, s->h - top);
        for (int y = 0; y < h; ++y) {
            uint32_t* o = static_cast<uint32_t*>(s->pixels) + size_t(top + y) * pitch + left;
            const uint32_t* in = &n.pixels[size_t(y / n.scale) * n.size.w];
            for (int x = 0; x < w; ++x) o[x] = in[x / n.scale];
        }
        if (w > 0 && h > 0) rects.push_back({left, top, w, h});
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

bool Host::make_source(Size size) {
    if (source_) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                size.w, size.h);
    source_size_ = size;
    return source_ != nullptr;
}

Host::NoticePixels Host::notice_pixels(Size output) {
    // One line in the VGA font, light on dark grey, as wide as fits with the same margin on the
    // right as on the left: only ever on the output, never in the picture.
    NoticePixels n;
    n.scale = output.h >= 960 ? 2 : 1;
    const int room = (output.w - 4 * kNoticePad - 2 * kNoticePad * n.scale) / (8 * n.scale);
    if (room <= 0) return n;
    std::vector<uint8_t> codes;
    const std::string text = fit_notice(notice_text_, size_t(room));
    for (size_t pos = 0; pos < text.size();) {
        const auto c = next_utf8(text, pos);
        const auto code = c ? unicode_to_cp437(*c) : std::nullopt;
        codes.push_back(c == U'\u2026' ? 0 : code.value_or('?'));  // 0: the ellipsis below
    }
    const int columns = int(codes.size());
    n.size = {columns * 8 + 2 * kNoticePad, kCellHeight + 2 * kNoticePad};
    n.pixels.resize(size_t(n.size.w) * n.size.h);
    // The PC has no "…": three dots on the baseline.
    std::array<uint8_t, kCellHeight> ellipsis{};
    ellipsis[12] = ellipsis[13] = 0x92;
    for (int y = 0; y < n.size.h; ++y) {
        for (int x = 0; x < n.size.w; ++x) {
            const int col = (x - kNoticePad) / 8, line = y - kNoticePad;
            bool lit = false;
            if (x >= kNoticePad && col < columns && line >= 0 && line < kCellHeight) {
                const uint8_t code = codes[size_t(col)];
                const uint8_t bits = code ? font_[code][line] : ellipsis[size_t(line)];
                lit = bits & (0x80 >> ((x - kNoticePad) % 8));
            }
            n.pixels[size_t(y) * n.size.w + x] = lit ? 0xFFE0E0E0u : 0xFF303030u;
        }
    }
    return n;
}

void Host::draw_notice(Size output) {
    const NoticePixels n = notice_pixels(output);
    if (n.pixels.empty()) return;
    if (!notice_ || !(notice_size_ == n.size)) {
        if (notice_) SDL_DestroyTexture(notice_);
        notice_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, n.size.w, n.size.h);
        notice_size_ = n.size;
        if (!notice_) return;
    }
    SDL_UpdateTexture(notice_, nullptr, n.pixels.data(), n.size.w * 4);
    const SDL_Rect at{2 * kNoticePad, 2 * kNoticePad, n.size.w * n.scale, n.size.h * n.scale};
    SDL_RenderCopy(renderer_, notice_, nullptr, &at);
}

void Host::set_notice(const std::string& text) {
    notice_text_ = text;
    notice_until_ = std::chrono::steady_clock::now() + kNoticeTime;
    update_title();
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) redraw_all();
}

void Host::copy_text() {
    if (!screen_.is_text()) {
        set_notice("nothing to copy: the screen shows graphics");
        return;
    }
    if (SDL_SetClipboardText(text_screen_utf8(screen_.text.data()).c_str()) == 0)
        set_notice("the screen's text is on the clipboard");
    else
        set_notice(std::string("cannot copy: ") + SDL_GetError());
}

void Host::screenshot() {
    // The picture without the pointer, as the dumps have it, and with the cursor lit.
    Picture shot;
    render(screen_, font_, Blink{}, false, shot);
    std::string error;
    const std::string dir = screenshot_folder(options_.screenshot_dir);
    const std::string text = screen_.is_text() ? text_screen_utf8(screen_.text.data()) : "";
    if (auto name =
            write_screenshot(shot, text, dir, std::time(nullptr), options_.screenshot_raw, error))
        set_notice("screenshot saved as " + dir + "/" + *name);
    else
        set_notice("no screenshot: " + error);
}

void Host::toggle_capture() {
    std::string path;  // empty: end the animation being written
    if (status_.capture.empty()) {
        path = free_capture_path(screenshot_folder(options_.screenshot_dir), std::time(nullptr));
    }
    std::lock_guard lock(mutex);
    events.capture = path;
    events_added();
}

class Window final : public Display {
  public:
    explicit Window(std::unique_ptr<Host> host) : host_(std::move(host)) {}
    ~Window() override { restore(); }

    // Starts the host thread and waits for it to open the window.
    bool start(std::string& error);

    void present(const Frame& frame) override;
    void pump(Input& input) override;
    void wait_input(int64_t timeout_ns) override;
    void show_status(const Status& status) override;
    void restore() override;

  private:
    void wake();

    std::unique_ptr<Host> host_;
    std::thread thread_;
    Snapshot presented_;
    bool presented_any_ = false;
};

bool Window::start(std::string& error) {
    std::promise<std::string> opened;
    auto result = opened.get_future();
    // The host thread takes no asynchronous signals: the machine's thread handles them.
    sigset_t all, old;
    sigfillset(&all);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, s);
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
        thread_.join();
        return false;
    }
    return true;
}

void Window::wake() {
    if (host_->wake_pending.exchange(true)) return;  // one wake-up is enough
    SDL_Event e{};
    e.type = host_->wake_event;
    if (SDL_PushEvent(&e) <= 0) host_->wake_pending = false;
}

void Window::present(const Frame& frame) {
    if (!thread_.joinable()) return;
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

void Window::show_status(const Status& status) {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(host_->mutex);
        host_->status = status;
        host_->status_new = true;
    }
    wake();
}

void Window::pump(Input& input) {
    HostEvents got;
    {
        std::lock_guard lock(host_->mutex);
        got = host_->take_events();
    }
    for (BiosKey k : got.keys) input.key(k);
    for (HostCommand c : got.commands) input.command(c);
    if (got.capture) input.toggle_capture(*got.capture);
    if (got.pointer) input.pointer_moved(got.pointer->first, got.pointer->second);
    if (got.quit) input.quit();
}

void Window::wait_input(int64_t timeout_ns) {
    pollfd p{host_->events_pipe[0], POLLIN, 0};
    signals::wait(&p, 1, timeout_ns);
}

void Window::restore() {
    if (!thread_.joinable()) return;
    host_->stop = true;
    host_->wake_pending = false;
    wake();
    thread_.join();
}

}  // namespace

Result<std::unique_ptr<Display>> make_window(const char* program, const Options& options) {
    auto font = load_vga_font();
    if (!font) return Error{"the window needs " + font.error()};
    auto window = std::make_unique<Window>(std::make_unique<Host>(program, *font, options));
    std::string error;
    if (!window->start(error)) return Error{error};
    return std::unique_ptr<Display>(std::move(window));
}

}  // namespace pc::display
