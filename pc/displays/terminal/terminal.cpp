// The terminal display: the machine's screen in the terminal the program runs in, through the
// renderer of render.h, and the terminal's keys through the decoder of keys.h.
#include "pc/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "pc/clock.h"
#include "pc/display/picture.h"
#include "pc/png.h"
#include "pc/signals.h"
#include "pc/terminal/info.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/kitty.h"
#include "pc/terminal/layout.h"
#include "pc/terminal/output.h"
#include "pc/terminal/query.h"
#include "pc/terminal/render.h"
#include "pc/terminal/sixel.h"

namespace pc::display {

namespace {

// Mouse reports: any motion, in the SGR form (coordinates beyond 223 too).
constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
constexpr int kReadsPerPump = 16;
// Synchronized output: the terminal shows what comes between these at once.
constexpr std::string_view kSyncStart = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
// How long the questions at start wait for their answers; every terminal answers at once, but
// a link may be slow.
constexpr int64_t kAnswerWaitNs = 300'000'000;
constexpr int64_t kRemoteAnswerWaitNs = 1'500'000'000;
constexpr int64_t kNoticeNs = 2'000'000'000;
constexpr int64_t kRefreshNs = kSecondNs / kRefreshesPerSecond;

// A resize of the terminal (SIGWINCH) wakes a wait through this pipe.
int resize_pipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0;

void on_resize(int) {
    int saved = errno;
    resized = 1;
    char b = 1;
    [[maybe_unused]] ssize_t n = write(resize_pipe[1], &b, 1);
    errno = saved;
}

// Lines written to standard error while the screen is taken would be wiped with it (or drawn
// over the picture): they are held in a memory file and written out once the terminal is given
// back. `release` is async-signal-safe.
class HeldStderr {
  public:
    void hold() {
        if (held_ >= 0 || !isatty(STDERR_FILENO)) return;
        std::fflush(stderr);
        held_ = memfd_create("held stderr", MFD_CLOEXEC);
        if (held_ < 0) return;
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
            if (saved_ >= 0) close(saved_);
            close(held_);
            held_ = saved_ = -1;
        }
    }
    void release() {
        if (held_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        char buffer[4096];
        ssize_t n;
        if (lseek(held_, 0, SEEK_SET) == 0) {
            while ((n = read(held_, buffer, sizeof buffer)) > 0)
                write_all(STDERR_FILENO, buffer, static_cast<size_t>(n));
        }
        close(held_);
        held_ = saved_ = -1;
    }

  private:
    int held_ = -1, saved_ = -1;
};

class TerminalDisplay final : public Display {
  public:
    bool open(const char* program, const TerminalOptions& options, std::string& error);
    ~TerminalDisplay() override { restore(); }

    void present(const Frame& frame) override;
    void pump(Input& input) override;
    void wait_input(int64_t timeout_ns) override;
    void restore() override;
    void emergency_restore() override;
    void suspend() override;
    void resume() override;
    void show_status(const Status& status) override;

  private:
    KeySetup key_setup() const;
    bool draw_image(std::string& out);
    void ask();
    void hear_answers();
    bool take(std::string& error);
    void give_back();
    void read_size();
    void draw();
    void catch_up();
    void send(std::string_view bytes) { output_.send(bytes); }

    std::string program_;
    int in_fd_ = -1, out_fd_ = STDOUT_FILENO;
    bool own_in_fd_ = false, own_out_fd_ = false;
    TermOutput output_;
    bool draw_due_ = false;      // a picture waits for the terminal to take the last one
    int64_t last_flush_ns_ = 0;  // when the terminal last took less than was waiting
    termios found_{};
    volatile bool taken_ = false;
    bool input_gone_ = false;
    TermInfo info_;
    ColourDepth depth_ = ColourDepth::ansi16;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<KeyDecoder> decoder_;
    std::string enter_, leave_;  // what takes the terminal, and what gives it back
    int columns_ = 80, rows_ = 24;
    bool mouse_on_ = false;
    Snapshot seen_;  // the picture last drawn
    bool seen_any_ = false;
    std::vector<TermEvent> events_;
    HeldStderr held_stderr_;
    int64_t escape_wait_ns_ = kEscapeWaitNs;
    std::optional<BiosKey> pause_key_;  // the key that pauses, kept from the program
    bool title_saved_ = false;          // the terminal's own title is on its title stack
    bool remote_ = false;               // over SSH
    TermAnswers answers_;
    int64_t answers_deadline_ns_ = 0;
    std::string early_input_;  // keys typed while the answers were awaited
    // Mode 13h as images, sixel or kitty's, where the terminal shows them.
    enum class Images : uint8_t { none, sixel, kitty } images_ = Images::none;
    bool image_shown_ = false;
    int cell_width_ = 0, cell_height_ = 0;  // in the terminal's pixels, 0 when unknown
    TerminalGraphics graphics_setting_ = TerminalGraphics::best;
    int64_t notice_until_ns_ = 0;  // the full-size notice shows until then (0: not yet shown)
    bool notice_showing_ = false;
    struct sigaction old_winch_ {};
};

bool TerminalDisplay::open(const char* program, const TerminalOptions& options,
                           std::string& error) {
    program_ = program;
    graphics_setting_ = options.graphics;
    pause_key_ = bios_key_of(options.pause);
    if (options.escape_delay_ms) escape_wait_ns_ = int64_t{*options.escape_delay_ms} * 1'000'000;
    if (const char* ssh = std::getenv("SSH_CONNECTION"); ssh && *ssh) {
        remote_ = true;
        if (!options.escape_delay_ms) escape_wait_ns_ = kRemoteEscapeWaitNs;
    }
    if (!isatty(out_fd_)) {
        error = "standard output is not a terminal";
        return false;
    }
    // A file description of the terminal's own, so that writes can be non-blocking without
    // changing standard output for the shell and the other programs that share it.
    if (const char* path = ttyname(STDOUT_FILENO)) {
        int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            out_fd_ = fd;
            own_out_fd_ = true;
        }
    }
    output_.set_fd(out_fd_);
    if (isatty(STDIN_FILENO)) {
        in_fd_ = STDIN_FILENO;
    } else {
        in_fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (in_fd_ < 0) {
            error = "no terminal to read keys from";
            return false;
        }
        own_in_fd_ = true;
    }
    if (!load_terminfo(out_fd_, info_, error)) return false;
    // The settings found at the start are the ones given back at the end, also after a
    // suspend (a shell may hand a continued job its raw settings again).
    if (tcgetattr(in_fd_, &found_) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    enter_ = info_.enter_screen + info_.acs_enable + info_.keypad_on + info_.wrap_off +
             std::string(info_.paste_on.empty() ? kPasteOn : info_.paste_on);
    // Everything the display may have changed, put back; the main screen last.
    leave_ = info_.reset_colours + info_.acs_off + std::string(kMouseOff) +
             std::string(info_.paste_off.empty() ? kPasteOff : info_.paste_off) +
             info_.cursor_default + info_.controls.show_cursor + info_.wrap_on + info_.keypad_off;
    if (!info_.leave_screen.empty()) {
        leave_ += info_.leave_screen;
    } else {
        // No alternate screen: the picture is cleared away instead.
        leave_ += info_.controls.clear;
    }
    if (resize_pipe[0] < 0 && pipe2(resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    if (!take(error)) return false;
    // The answers travel while the display sets itself up.
    ask();
    const char* term = std::getenv("TERM");
    const char* colorterm = std::getenv("COLORTERM");
    const char* no_color = std::getenv("NO_COLOR");
    depth_ = choose_depth({.colours = info_.colours,
                           .rgb = info_.rgb,
                           .term = term ? term : "",
                           .colorterm = colorterm ? colorterm : "",
                           .no_color = no_color && *no_color});
    GlyphSetup glyphs = locale_glyph_setup();
    glyphs.acsc = info_.acsc;
    glyphs.acs_on = info_.acs_on;
    glyphs.acs_off = info_.acs_off;
    renderer_ = std::make_unique<Renderer>(info_.controls, depth_, GlyphSpeller(glyphs));
    decoder_ = std::make_unique<KeyDecoder>(info_.keys, key_setup());
    hear_answers();
    return true;
}

void TerminalDisplay::ask() {
    const char* term = std::getenv("TERM");
    send(terminal_questions(term ? term : ""));
    answers_deadline_ns_ = host_ns() + (remote_ ? kRemoteAnswerWaitNs : kAnswerWaitNs);
}

void TerminalDisplay::hear_answers() {
    std::string bytes;
    while (!answers_.complete) {
        const int64_t left = answers_deadline_ns_ - host_ns();
        if (left <= 0) break;
        pollfd p{in_fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left / 1'000'000) + 1) <= 0) continue;
        char buffer[1024];
        ssize_t n = read(in_fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        early_input_ += take_answers(bytes, answers_);
    }
    early_input_ += bytes;
    // A frame is drawn as a whole where the terminal can hold it back until it is complete.
    if (answers_.synchronized) leave_.insert(0, kSyncEnd);
    const bool best = graphics_setting_ == TerminalGraphics::best;
    if (graphics_setting_ == TerminalGraphics::kitty || (best && answers_.kitty_graphics))
        images_ = Images::kitty;
    else if (graphics_setting_ == TerminalGraphics::sixel || (best && answers_.sixel))
        images_ = Images::sixel;
}

KeySetup TerminalDisplay::key_setup() const {
    KeySetup setup;
    // The characters the user's terminal signals with, when it signalled at all.
    auto special = [&](int index) -> uint8_t {
        if ((found_.c_lflag & ISIG) == 0) return 0;
        cc_t c = found_.c_cc[index];
        return c == _POSIX_VDISABLE ? 0 : c;
    };
    setup.interrupt = special(VINTR);
    setup.suspend = special(VSUSP);
    setup.escape_wait_ns = escape_wait_ns_;
    return setup;
}

bool TerminalDisplay::take(std::string& error) {
    termios raw = found_;
    // Keys one by one, unechoed and unchanged. The terminal sends no signals: the decoder
    // raises them for the interrupt and suspend characters typed, so that the same bytes in a
    // pasted text stay text (and Ctrl-\ never dumps core with the terminal left raw).
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(in_fd_, TCSADRAIN, &raw) != 0) {
        error = std::string("cannot set up the terminal: ") + std::strerror(errno);
        return false;
    }
    taken_ = true;
    struct sigaction sa {};
    sa.sa_handler = on_resize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &old_winch_);
    send(enter_);
    held_stderr_.hold();
    mouse_on_ = false;
    if (renderer_) renderer_->forget();
    read_size();
    return true;
}

void TerminalDisplay::give_back() {
    if (!taken_) return;
    output_.finish(leave_);
    tcsetattr(in_fd_, TCSADRAIN, &found_);
    sigaction(SIGWINCH, &old_winch_, nullptr);
    taken_ = false;
    held_stderr_.release();
}

void TerminalDisplay::read_size() {
    resized = 0;
    char drain[64];
    while (read(resize_pipe[0], drain, sizeof drain) > 0) {
    }
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        columns_ = ws.ws_col;
        rows_ = ws.ws_row;
        cell_width_ = ws.ws_xpixel / ws.ws_col;
        cell_height_ = ws.ws_ypixel / ws.ws_row;
    }
    image_shown_ = false;
}

bool TerminalDisplay::draw_image(std::string& out) {
    const bool kitty = images_ == Images::kitty;
    // Sixels are sized in the terminal's pixels; kitty's images by the cells they cover.
    const bool sized = cell_width_ > 0 && cell_height_ > 0;
    if (images_ == Images::none || seen_.is_text() || (!kitty && !sized)) {
        if (image_shown_) {
            // Back from an image: the cells under it are unknown.
            if (kitty) append_kitty_removal(out);
            renderer_->forget();
            image_shown_ = false;
        }
        return false;
    }
    // Cells of unknown size are taken to be twice as high as wide, as most are.
    const SixelPlace place =
        sixel_place(columns_, rows_, sized ? cell_width_ : 8, sized ? cell_height_ : 16);
    if (!image_shown_) {
        // Sixels where the cursor is (not in the screen's corner, as in sixel display mode).
        if (!kitty) out += "\x1b[?80l";
        out += info_.controls.hide_cursor;
        out += info_.controls.clear;
        image_shown_ = true;
    }
    std::array<uint8_t, kGraphicsBytes> pixels = seen_.pixels;
    if (seen_.pointer.shown) draw_arrow(pixels.data(), seen_.pointer.x, seen_.pointer.y);
    out += info_.controls.move(place.row, place.column);
    if (!kitty) {
        append_sixel(out, pixels.data(), seen_.dac.data(), place.width, place.height);
        return true;
    }
    std::string png;
    int fd = memfd_create("kitty image", MFD_CLOEXEC);
    int copy = fd >= 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    // Without its picture the frame shows nothing: the terminal has no place to say why.
    std::string error;
    if (copy >= 0 &&
        write_png(copy, {kGraphicsWidth, kGraphicsHeight, pixels.data(), seen_.dac.data(), 0, 0},
                  error)) {
        char buffer[8192];
        ssize_t n;
        lseek(fd, 0, SEEK_SET);
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            png.append(buffer, static_cast<size_t>(n));
    }
    if (fd >= 0) close(fd);
    const int cell_w = sized ? cell_width_ : 8, cell_h = sized ? cell_height_ : 16;
    append_kitty_image(out, png, (place.width + cell_w - 1) / cell_w,
                       (place.height + cell_h - 1) / cell_h);
    return true;
}

void TerminalDisplay::draw() {
    if (!taken_ || !seen_any_) return;
    std::string out;
    // The mouse reports only while the program shows the pointer, so that otherwise the
    // terminal's own use of the mouse (selecting text) stays.
    bool want_mouse = seen_.pointer.shown && info_.has_mouse;
    if (want_mouse != mouse_on_) {
        out += want_mouse ? kMouseOn : kMouseOff;
        mouse_on_ = want_mouse;
    }
    if (draw_image(out)) {
        send(out);
        return;
    }
    // Once a run, mode 13h below full size says for two seconds what size shows all of it.
    const int64_t now = host_ns();
    if (!seen_.is_text() && graphics_place(columns_, rows_).width < kGraphicsWidth &&
        notice_until_ns_ == 0)
        notice_until_ns_ = now + kNoticeNs;
    notice_showing_ = now < notice_until_ns_;
    renderer_->draw(compose(seen_.frame(), columns_, rows_, depth_, program_,
                            notice_showing_ ? full_picture_notice(program_) : ""),
                    out);
    if (out.empty()) return;
    if (answers_.synchronized) {
        out.insert(0, kSyncStart);
        out += kSyncEnd;
    }
    send(out);
}

void TerminalDisplay::present(const Frame& frame) {
    if (!seen_any_ || !same_picture(frame, seen_.frame())) {
        seen_.take(frame);
        seen_any_ = true;
        draw_due_ = true;
    }
    catch_up();
}

// While the terminal is still taking an earlier picture, the ones between are skipped: it gets
// the latest once it has caught up. Called at each refresh and after every wait, so that the
// last picture (and a resize) is drawn also while the program sleeps.
void TerminalDisplay::catch_up() {
    if (!taken_) return;
    if (resized != 0) {
        read_size();
        draw_due_ = true;
    }
    if (notice_showing_ && host_ns() >= notice_until_ns_) draw_due_ = true;
    if (!output_.flush()) {
        last_flush_ns_ = host_ns();
        return;
    }
    if (!draw_due_) return;
    draw_due_ = false;
    draw();
    if (output_.behind()) last_flush_ns_ = host_ns();
}

void TerminalDisplay::pump(Input& input) {
    if (!taken_) return;
    char buffer[4096];
    int64_t now = host_ns();
    events_.clear();
    if (!early_input_.empty()) {
        decoder_->feed(early_input_, now, events_);
        early_input_.clear();
    }
    if (!input_gone_) {
        // A flood of input is taken in bounded helpings, so that the program runs on meanwhile.
        for (int helping = 0; helping < kReadsPerPump; ++helping) {
            ssize_t n = read(in_fd_, buffer, sizeof buffer);
            if (n > 0)
                decoder_->feed(std::string_view(buffer, static_cast<size_t>(n)), now, events_);
            if (n < static_cast<ssize_t>(sizeof buffer)) {
                if (n < 0 && errno != EINTR && errno != EAGAIN) input_gone_ = true;
                break;
            }
        }
    }
    decoder_->expire(now, events_);
    // While the notice that the terminal is too small shows, the program's screen is hidden:
    // keys would act on what the user cannot see.
    const bool hidden =
        seen_.mode != kModeGraphics && (columns_ < kScreenColumns || rows_ < kScreenRows);
    for (const TermEvent& e : events_) {
        switch (e.kind) {
            case TermEvent::Kind::interrupt:
                raise(SIGINT);
                break;
            case TermEvent::Kind::suspend:
                raise(SIGTSTP);
                break;
            case TermEvent::Kind::key:
                if (pause_key_ && e.key == *pause_key_)
                    input.command(HostCommand::pause);
                else if (!hidden)
                    input.key(e.key);
                break;
            case TermEvent::Kind::pointer:
                if (!hidden) {
                    PointerSpot spot = pointer_at(seen_.mode, columns_, rows_, e.column, e.row);
                    input.pointer_moved(spot.x, spot.y);
                }
                break;
        }
    }
    // The terminal hung up: the program ends as it does on SIGHUP.
    if (input_gone_) input.quit();
}

void TerminalDisplay::wait_input(int64_t timeout_ns) {
    if (!taken_ || input_gone_) {
        Display::wait_input(timeout_ns);
        return;
    }
    if (!early_input_.empty()) return;
    const int64_t now = host_ns();
    if (std::optional<int64_t> due = decoder_->deadline_ns())
        timeout_ns = std::min(timeout_ns, *due - now);
    // The picture has its own times: the notice's end, and a terminal that was behind taking
    // more. The terminal is looked at again once it has all but drained (POLLOUT on a terminal),
    // at most once a refresh rather than whenever it takes a few bytes.
    if (notice_showing_ && notice_until_ns_ > now)
        timeout_ns = std::min(timeout_ns, notice_until_ns_ - now);
    nfds_t watched = 2;
    if (output_.behind()) {
        const int64_t next_look = last_flush_ns_ + kRefreshNs - now;
        if (next_look > 0)
            timeout_ns = std::min(timeout_ns, next_look);
        else
            watched = 3;
    }
    if (timeout_ns > 0) {
        pollfd fds[3] = {{in_fd_, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}, {out_fd_, POLLOUT, 0}};
        if (signals::wait(fds, watched, timeout_ns) > 0 &&
            (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
            input_gone_ = true;
    }
    catch_up();
}

void TerminalDisplay::restore() {
    give_back();
    if (own_in_fd_ && in_fd_ >= 0) {
        close(in_fd_);
        in_fd_ = -1;
        own_in_fd_ = false;
    }
    if (own_out_fd_) {
        close(out_fd_);
        out_fd_ = STDOUT_FILENO;
        output_.set_fd(out_fd_);
        own_out_fd_ = false;
    }
}

void TerminalDisplay::emergency_restore() {
    if (!taken_) return;
    output_.finish(leave_);
    tcsetattr(in_fd_, TCSANOW, &found_);
    taken_ = false;
    held_stderr_.release();
}

void TerminalDisplay::suspend() {
    give_back();
}

void TerminalDisplay::show_status(const Status& status) {
    if (!taken_ || (status == Status{} && !title_saved_)) return;
    if (!title_saved_) {
        // The terminal's own title is kept on its title stack and comes back when the program
        // gives the terminal back.
        title_saved_ = true;
        constexpr std::string_view kSaveTitle = "\x1b[22;2t", kRestoreTitle = "\x1b[23;2t";
        send(kSaveTitle);
        enter_ += kSaveTitle;
        leave_ = std::string(kRestoreTitle) + leave_;
    }
    send("\x1b]2;" + status_title(program_, status) + "\x07");
}

void TerminalDisplay::resume() {
    if (taken_) {
        // Continued without a suspend (after SIGSTOP, say): the screen may have been drawn
        // over, so everything is sent again.
        renderer_->forget();
        mouse_on_ = false;
        send(enter_);
    } else {
        std::string error;
        if (!take(error)) return;
    }
    read_size();
    draw();
}

}  // namespace

Result<std::unique_ptr<Display>> make_terminal(const char* program,
                                               const TerminalOptions& options) {
    auto d = std::make_unique<TerminalDisplay>();
    std::string error;
    if (!d->open(program, options, error)) {
        d->restore();
        return Error{error};
    }
    return std::unique_ptr<Display>(std::move(d));
}

}  // namespace pc::display
