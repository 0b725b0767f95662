// The web display: the machine on a <canvas> in the browser, drawn as the window draws it. The
// machine runs on the browser's own thread; its waits yield to the browser through Asyncify and
// end early when a key or a pointer move comes, and none ends while the tab is hidden, so the
// machine pauses with it. The page's script (site/pc-web.js) provides `Module.pcWeb`: the
// canvas, the key and pointer events, the waits, and the folder kept in IndexedDB.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pc/clock.h"
#include "pc/display/factories.h"
#include "pc/display/picture.h"
#include "pc/png.h"
#include "pc/scale/area_scale.h"
#include "pc/web/keys.h"
#include "pc/web/reader.h"

namespace pc::display {

namespace {

// Shows `width` x `height` RGBA pixels on the canvas: the picture at its own size, which the page
// enlarges by whole factors, or the picture already drawn at the canvas's shown size.
EM_JS(void, web_show, (const uint32_t* rgba, int width, int height),
      { Module.pcWeb.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });

// The canvas's size on the screen in device pixels into `size` (width, height; 0 while hidden).
EM_JS(void, web_shown_size, (int* size), {
    const s = Module.pcWeb.shownSize();
    HEAP32[size >> 2] = s.width;
    HEAP32[(size >> 2) + 1] = s.height;
});

// True once after the canvas's shown size changed.
EM_JS(int, web_take_resized, (), { return Module.pcWeb.takeResized() ? 1 : 0; });

// Hands the page the picture at its own size, `width` x `height` RGBA pixels (what it reads back).
EM_JS(void, web_give_picture, (const uint32_t* rgba, int width, int height), {
    Module.pcWeb.picture = new ImageData(
        new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4)), width, height);
});

// Whether the PC's pointer is shown (the host's is hidden over the canvas then).
EM_JS(void, web_pointer_shown, (int shown), { Module.pcWeb.pointerShown(!!shown); });

// The next key press: writes its `code` and `key` and returns its character shifted left by 4
// with the modifiers in the low bits (1 Shift, 2 Ctrl, 4 Alt, 8 AltGr); -1 when none is left.
EM_JS(int, web_next_key, (char* code, int code_size, char* key, int key_size), {
    const e = Module.pcWeb.takeKey();
    if (!e) return -1;
    stringToUTF8(e.code, code, code_size);
    stringToUTF8(e.key, key, key_size);
    return e.character * 16 | (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) |
           (e.altGraph ? 8 : 0);
});

// The pointer's last position in driver coordinates as x * 65536 + y, -1 when it has not moved.
EM_JS(int, web_take_pointer, (), {
    const p = Module.pcWeb.takePointer();
    return p ? p.x * 65536 + p.y : -1;
});

// True when a key or a pointer move waits to be taken.
EM_JS(int, web_input_pending, (), { return Module.pcWeb.inputPending() ? 1 : 0; });

// Lets up to `ms` pass in the browser, less when input comes (and longer while the tab is
// hidden); at least one turn of the browser's event loop.
EM_ASYNC_JS(void, web_wait_input, (double ms), { await Module.pcWeb.waitInput(ms); });

// Gives the page's screen reader text: the 25 lines of the text screen joined by line feeds
// (null when they are as before) and what to say (empty: nothing).
EM_JS(void, web_read, (const char* lines, const char* say),
      { Module.pcWeb.read(lines ? UTF8ToString(lines) : null, UTF8ToString(say)); });

// Saves the program's folder into IndexedDB.
EM_ASYNC_JS(void, web_save_files, (), { await Module.pcWeb.saveFiles(); });

// A program that draws without ever waiting still lets the browser show its frames and take
// its keys this often.
constexpr double kMaxBusyMs = 50;
constexpr double kRefreshMs = 1000.0 / kRefreshesPerSecond;
// How long a picture stays unchanged in a wait before the screen reader reads it.
constexpr double kSettleMs = 3 * kRefreshMs;
// Beyond this many pixels across or down the page enlarges by whole factors, and the browser
// smooths that down: a canvas that large would cost more memory than it shows.
constexpr int kMaxAreaSize = 8192;

// The picture's colours as RGBA bytes in memory order: red first.
void rgba_colours(const Picture& picture, uint32_t colours[256]) {
    for (int i = 0; i < 256; ++i) {
        const DacEntry& c = picture.palette[i];
        colours[i] = 0xFF000000u | uint32_t(widen_dac(c[2])) << 16 |
                     uint32_t(widen_dac(c[1])) << 8 | widen_dac(c[0]);
    }
}

// The picture at its own size, one RGBA pixel for each of its pixels.
void own_size_rgba(const Picture& picture, std::vector<uint32_t>& rgba) {
    uint32_t colours[256];
    rgba_colours(picture, colours);
    rgba.resize(picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) rgba[i] = colours[picture.pixels[i]];
}

class Web;
Web* the_web = nullptr;  // for the page's reading of the picture

class Web final : public Display {
  public:
    explicit Web(const Cp437Font& font) : font_(font) { the_web = this; }
    ~Web() override { the_web = nullptr; }
    void present(const Frame& frame) override;
    void pump(Input& input) override;
    void wait_input(int64_t timeout_ns) override;
    void files_changed() override { web_save_files(); }
    void restore() override {}
    // Gives the page the picture last drawn at its own size.
    void give_picture();

  private:
    // The refresh the machine is at now, counted on from the last one presented.
    uint64_t refresh_now() const;
    void draw(Blink blink);
    // Tells the page's screen reader what changed since it was told last.
    void read_screen();

    Cp437Font font_;
    Snapshot shown_;
    bool shown_any_ = false;
    bool shown_read_ = false;
    bool changed_since_wait_ = false;
    uint8_t read_mode_ = kModeColourText;
    ScreenReader reader_;
    Blink blink_;
    uint64_t presented_refresh_ = 0;
    double presented_ms_ = 0;
    Picture picture_;
    AreaScaler scaler_;
    std::vector<uint32_t> rgba_;
    double yielded_ms_ = emscripten_get_now();
};

uint64_t Web::refresh_now() const {
    const double since = std::max(0.0, emscripten_get_now() - presented_ms_);
    return presented_refresh_ + static_cast<uint64_t>(since / kRefreshMs);
}

void Web::draw(Blink blink) {
    blink_ = blink;
    render(shown_, font_, blink, true, picture_);
    // At a whole multiple of the picture's size the page enlarges it with sharp pixels; at any
    // other size it is drawn here at that size, filtered by area, so that no pattern beats.
    int size[2];
    web_shown_size(size);
    const int w = picture_.width, h = picture_.height;
    if (size[0] <= 0 || size[1] <= 0 || size[0] > kMaxAreaSize || size[1] > kMaxAreaSize ||
        (size[0] % w == 0 && size[1] % h == 0)) {
        own_size_rgba(picture_, rgba_);
        web_show(rgba_.data(), w, h);
        return;
    }
    uint32_t colours[256];
    rgba_colours(picture_, colours);
    rgba_.resize(size_t(size[0]) * size_t(size[1]));
    scaler_.draw(picture_, colours, size[0], size[1], rgba_.data(), size[0]);
    web_show(rgba_.data(), size[0], size[1]);
}

void Web::give_picture() {
    if (picture_.width <= 0 || picture_.height <= 0) return;
    std::vector<uint32_t> rgba;
    own_size_rgba(picture_, rgba);
    web_give_picture(rgba.data(), picture_.width, picture_.height);
}

void Web::present(const Frame& frame) {
    presented_refresh_ = frame.refresh;
    presented_ms_ = emscripten_get_now();
    const Blink blink = blink_at(frame.refresh);
    const bool same = shown_any_ && same_picture(frame, shown_.frame());
    const bool resized = web_take_resized() != 0;
    if (!same) {
        if (!shown_any_ || frame.pointer.shown != shown_.pointer.shown)
            web_pointer_shown(frame.pointer.shown);
        shown_.take(frame);
        shown_any_ = true;
        shown_read_ = false;
        changed_since_wait_ = true;
        draw(blink);
    } else if (resized || (blinks(shown_) && (blink.cursor_on != blink_.cursor_on ||
                                              blink.text_on != blink_.text_on))) {
        draw(blink);
    }
    if (emscripten_get_now() - yielded_ms_ > kMaxBusyMs) {
        web_wait_input(0);
        yielded_ms_ = emscripten_get_now();
    }
}

void Web::pump(Input& input) {
    char code[32], key[32];
    for (int got; (got = web_next_key(code, sizeof code, key, sizeof key)) >= 0;) {
        const WebKeyEvent e{
            code,           key,           char32_t(got >> 4), (got & 1) != 0, (got & 2) != 0,
            (got & 4) != 0, (got & 8) != 0};
        if (auto k = web_key(e)) input.key(*k);
    }
    if (const int p = web_take_pointer(); p >= 0)
        input.pointer_moved(static_cast<int16_t>(p >> 16), static_cast<int16_t>(p & 0xFFFF));
}

void Web::read_screen() {
    if (!shown_any_ || shown_read_) return;
    shown_read_ = true;
    read_mode_ = shown_.mode;
    const ScreenReader::Reading r = reader_.read(shown_.frame());
    if (!r.lines_changed && r.say.empty()) return;
    std::string lines;
    for (const std::string& line : r.lines) lines += line + '\n';
    web_read(r.lines_changed ? lines.c_str() : nullptr, r.say.c_str());
}

void Web::wait_input(int64_t timeout_ns) {
    // What the program drew is read once it is done: at a second wait on the same picture (a
    // dialog waits for a key before it draws its controls), after a wait that lasts, or at once
    // on a switch of mode (a switch to graphics is said while the frames still change).
    const double start = emscripten_get_now();
    bool read = !changed_since_wait_ || shown_.mode != read_mode_;
    if (read) read_screen();
    changed_since_wait_ = false;
    // A long wait (an idle program) still blinks the cursor on time.
    const double end = start + static_cast<double>(timeout_ns) / 1e6;
    for (;;) {
        double until = read ? end : std::min(end, start + kSettleMs);
        const bool blinking = shown_any_ && blinks(shown_);
        if (blinking) {
            const uint64_t next =
                (refresh_now() / kCursorBlinkRefreshes + 1) * kCursorBlinkRefreshes;
            until = std::min(until, presented_ms_ + double(next - presented_refresh_) * kRefreshMs);
        }
        web_wait_input(std::max(0.0, until - emscripten_get_now()));
        yielded_ms_ = emscripten_get_now();
        // A resize wakes the wait so that an idle program's picture is drawn at the new size.
        if (web_take_resized() && shown_any_) draw(blink_);
        if (web_input_pending() || yielded_ms_ >= end) return;
        if (!read && yielded_ms_ >= start + kSettleMs) {
            read_screen();
            read = true;
        }
        if (blinking) {
            const Blink blink = blink_at(refresh_now());
            if (blink.cursor_on != blink_.cursor_on || blink.text_on != blink_.text_on) draw(blink);
        }
    }
}

}  // namespace

Result<std::unique_ptr<Display>> make_web(const char*) {
    auto font = load_vga_font();
    if (!font) return Error{font.error()};
    return std::unique_ptr<Display>(std::make_unique<Web>(*font));
}

}  // namespace pc::display

// The page's reading of the picture shown (what its tests compare with the window's).
extern "C" EMSCRIPTEN_KEEPALIVE void pc_web_picture() {
    if (pc::display::the_web) pc::display::the_web->give_picture();
}
