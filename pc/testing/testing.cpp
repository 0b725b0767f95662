/*
 * Drives the one machine of the process by writing to and reading from `machine::state()` and the
 * modules around it. `boot` comes first in a test: it resets the machine and takes back what
 * `watch_display`, `slow_disk`, `disk_without_locks` and a recording set up, so those are called
 * after it. Misuse such as an unknown key name or a malformed script prints a message and aborts
 * the process.
 */
#include "pc/testing.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "pc/display/display.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/record.h"
#include "pc/script.h"
#include "pc/settings.h"
#include "pc/video.h"

namespace pc::testing {

namespace {

// Byte offset of a cell, two bytes each: (1, 1) is 0, (3, 2) is (80 + 2) * 2 = 164. Nothing checks
// the range, so `x` and `y` must lie on the screen.
int cell(int x, int y) {
    return ((y - 1) * kScreenColumns + (x - 1)) * 2;
}

std::filesystem::path make_scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pc-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

// A display that keeps what it is shown.
class WatchingDisplay : public display::Display {
  public:
    // Copies the page, because the machine goes on writing to its own. A frame without text adds
    // nothing, so the count of pages can be lower than that of frames.
    void present(const display::Frame& frame) override {
        if (frame.text) pages.emplace_back(frame.text, frame.text + display::kTextBytes);
    }
    void pump(display::Input&) override {}
    void restore() override {}
    std::vector<std::vector<uint8_t>> pages;
};

// Points at the display that the machine's state owns. It must be cleared or replaced whenever
// that display is, or it would dangle.
WatchingDisplay* watching = nullptr;
// Kept outside the hook because the hook takes no arguments.
int64_t disk_read_ns = 0;

void pass_disk_time() {
    machine::pass_until(machine::now_ns() + disk_read_ns, false);
}

}  // namespace

void boot(const Boot& boot) {
    Settings settings;
    settings.display = display::Choice::headless;
    settings.frames_per_second = boot.paced ? kRefreshesPerSecond : 0;
    settings.heap_bytes = boot.heap_bytes;
    settings.unlocked = boot.unlocked;
    heap::keep_small_blocks(boot.heap_cache);
    machine::reset(settings);
    // Set after the reset, which would otherwise have the last word. A script that is given but
    // has no commands left is what makes waiting for a key end the run.
    machine::state().script.given = boot.typed_keys_only;
    machine::state().display.reset();
    watching = nullptr;
    dos::set_read_hook(nullptr);
    dos::refuse_locks(false);
    // Closes a recording left by an earlier boot before a new one may start.
    record::finish();
    if (boot.record_path.empty()) return;
    if (auto started = record::start(boot.record_path, "test", {}); !started) {
        std::fprintf(stderr, "%s\n", started.error().c_str());
        std::abort();
    }
}

void watch_display() {
    auto display = std::make_unique<WatchingDisplay>();
    // Taken before the move, which leaves `display` empty. A second call replaces the first
    // display and its pages.
    watching = display.get();
    machine::state().display = std::move(display);
}

std::vector<std::vector<uint8_t>> shown_text_pages() {
    return watching ? watching->pages : std::vector<std::vector<uint8_t>>{};
}

void slow_disk(int64_t ns) {
    disk_read_ns = ns;
    dos::set_read_hook(ns > 0 ? pass_disk_time : nullptr);
}

void disk_without_locks() {
    dos::refuse_locks(true);
}

BiosKey key(std::string_view name) {
    BiosKey key;
    if (!key_by_name(name, key)) {
        std::fprintf(stderr, "pc::testing: no key is named \"%.*s\"\n", int(name.size()),
                     name.data());
        std::abort();
    }
    return key;
}

void type(std::string_view names) {
    std::istringstream in{std::string(names)};
    std::string name;
    while (in >> name) {
        // A raw key is two words, and the "scan=" word must follow directly: 3 and 5 characters
        // are cut off as prefixes. Base 0 lets the number choose its base, so "scan=59" and
        // "scan=0x3B" are the same key.
        if (name.rfind("ch=", 0) == 0) {
            std::string scan;
            in >> scan;
            type(BiosKey{static_cast<uint8_t>(std::stoi(name.substr(3), nullptr, 0)),
                         static_cast<uint8_t>(std::stoi(scan.substr(5), nullptr, 0))});
        } else {
            type(key(name));
        }
    }
}

void type(BiosKey key) {
    machine::state().keyboard.type_ahead.push_back(key);
}

void type_text(std::string_view text) {
    // The cast keeps bytes from 0x80 up from turning negative where `char` is signed.
    for (char c : text) type(key_for_char(static_cast<uint8_t>(c)));
}

bool keyboard_empty() {
    const machine::Keyboard& k = machine::state().keyboard;
    // A typed key may wait in either queue, so both must be empty.
    return k.buffer.empty() && k.type_ahead.empty();
}

void use_script(std::string_view text) {
    machine::ScriptState& s = machine::state().script;
    std::string error;
    if (!parse_script(text, s.script, error)) {
        std::fprintf(stderr, "pc::testing::use_script: %s\n", error.c_str());
        std::abort();
    }
    // Starts from the first command, even if an earlier script had already advanced.
    s.next = 0;
    s.given = true;
}

bool script_used_up() {
    return machine::state().script.used_up();
}

const uint8_t* text_page() {
    return machine::text_page();
}

uint8_t char_at(int x, int y) {
    return text_page()[cell(x, y)];
}

uint8_t attr_at(int x, int y) {
    return text_page()[cell(x, y) + 1];
}

std::string text_at(int x, int y, int length) {
    std::string s;
    // A length past column 80 runs on into the next row: 4 cells from (79, 1) end with the first
    // two of row 2.
    for (int i = 0; i < length; ++i) s += static_cast<char>(char_at(x + i, y));
    return s;
}

const uint8_t* pixels() {
    return segment(kGraphicsSegment);
}

uint8_t pixel_at(int x, int y) {
    return pixels()[y * kGraphicsWidth + x];
}

Cursor cursor() {
    // The frame counts columns and rows from 0, hence the + 1 on each.
    const display::Frame f = machine::frame();
    return {f.cursor.column + 1, f.cursor.row + 1, f.cursor.start, f.cursor.end};
}

Pointer pointer() {
    const machine::Pointer& p = machine::state().pointer;
    return {p.shown, p.x, p.y};
}

int64_t now_ns() {
    return machine::now_ns();
}

void pass_ns(int64_t ns) {
    // `pass_until` takes a point in time, not a span.
    machine::pass_until(machine::now_ns() + ns, false);
}

uint32_t pit_divisor() {
    return machine::state().pit.divisor;
}

ScreenAndHeap screen_and_heap() {
    const uint8_t* page = text_page();
    // Copies characters and attributes, so a change of colour alone also makes two results differ.
    return {std::vector<uint8_t>(page, page + 2 * kScreenColumns * kScreenRows),
            heap::total_free()};
}

ScratchFolder::ScratchFolder()
    : folder_(make_scratch_folder()), old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_);
}

ScratchFolder::~ScratchFolder() {
    // Errors are swallowed since a destructor must not throw. The old folder is entered first, so
    // the process is not left in a removed one.
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

void write_file(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    // With `size` 0 nothing is written, so `data` may be null. `fclose` is checked too, because
    // buffered bytes may only fail to reach the disk there.
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
        std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

void enter_scratch_folder_until_exit() {
    // Static so that the exit handler, which can capture nothing, reaches it; being non-empty also
    // marks the work as done. It is constructed before the handler is registered and so still
    // exists when that runs.
    static std::filesystem::path folder;
    if (!folder.empty()) return;
    folder = make_scratch_folder();
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

}  // namespace pc::testing
