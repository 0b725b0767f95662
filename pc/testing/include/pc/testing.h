// The machine as tests, benchmarks and fuzz targets drive it: the only way they reach it.
// It boots only what a test needs (a headless machine, no display, no settings read from the
// environment), types keys as input scripts do and reads the screen back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pc/heap.h"
#include "pc/keyboard.h"

namespace pc::testing {

// How a test machine starts.
struct Boot {
    uint32_t heap_bytes = kDefaultHeapBytes;
    // Paced, a keyboard poll that finds no key waits for the next refresh of the virtual clock;
    // unpaced (benchmarks), machine time moves only by delays and retrace waits.
    bool paced = true;
    // The keyboard then holds only what the test types: a program that waits for a key when
    // none is left ends the test process, as a used-up input script ends a run (exit 124).
    bool typed_keys_only = false;
    // The session is recorded into this file as an input script, as PC_RECORD does.
    std::string record_path = {};
    // The heap keeps small blocks given back for the next of their size, as in a program; false
    // gives every block back to the host, to test and measure the heap without that cache.
    bool heap_cache = true;
    // Files are written where the file system takes no locks, as PC_UNLOCKED=1 has it.
    bool unlocked = false;
};

// Puts the machine in its power-on state, headless on the virtual clock at 0: mode 3 with a
// screen of grey spaces, the standard palette, an empty heap of `boot.heap_bytes`, no DOS file
// open and no exit procedure, whatever an earlier test in the process left.
void boot(const Boot& boot = {});

// The key named as in input scripts ("Enter", "F1", "a"); aborts on a name it does not know.
BiosKey key(std::string_view name);
// Types the keys named as in input scripts ("Down Down Enter", "ch=0 scan=59" for one raw
// key), behind whatever is typed already; aborts on a name it does not know.
void type(std::string_view names);
void type(BiosKey key);
// Types the characters of `text` (code page 437 bytes) as they come from the keyboard.
void type_text(std::string_view text);
// True when every key typed has been read.
bool keyboard_empty();

// Gives the machine the input script `text` to run from its first command; aborts with the
// parser's message when the script is malformed.
void use_script(std::string_view text);
// True when every command of the script has run.
bool script_used_up();

// The text page the current mode shows, 80x25 cells of (character, attribute).
const uint8_t* text_page();
// The character, the attribute and the characters of `length` cells from column `x` of row
// `y` (1-based) on that page.
uint8_t char_at(int x, int y);
uint8_t attr_at(int x, int y);
std::string text_at(int x, int y, int length);
// The mode-13h framebuffer, 320x200 palette indexes, and one pixel of it (0-based).
const uint8_t* pixels();
uint8_t pixel_at(int x, int y);

// The hardware cursor: its 1-based place and its scan lines (bit 5 of `start` hides it).
struct Cursor {
    int x, y;
    uint8_t start, end;
};
Cursor cursor();

// The mouse pointer as the driver keeps it: shown or hidden, its place in driver coordinates
// (x 0..639, y 0..199).
struct Pointer {
    bool shown;
    int x, y;
};
Pointer pointer();

// Machine time in nanoseconds, and letting `ns` of it pass (as a delay does).
int64_t now_ns();
void pass_ns(int64_t ns);
// The timer chip's divisor of 1193180 Hz (1..65536).
uint32_t pit_divisor();

// From now until the next boot the machine shows itself on a display that keeps the text page
// of every refresh it presents, in order.
void watch_display();
std::vector<std::vector<uint8_t>> shown_text_pages();

// A slow disk until the next boot: every host read of a DOS file first lets `ns` of machine time
// pass, as a slow drive would (0: the disk takes no time).
void slow_disk(int64_t ns);

// A disk whose file system takes no locks until the next boot: every lock a program asks for is
// refused as such a file system refuses it (a network share without its lock service).
void disk_without_locks();

// What a window must give back when it closes: the text page and the free heap.
struct ScreenAndHeap {
    std::vector<uint8_t> text;
    uint32_t free_bytes;
    bool operator==(const ScreenAndHeap&) const = default;
};
ScreenAndHeap screen_and_heap();

// A folder of its own under /tmp as the current directory for the object's life, removed with
// everything in it afterwards.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path folder_, old_;
};

// Writes the `size` bytes at `data` (null when there are none) as the file `name` in the
// current folder, the way a fuzz target hands its input to a program as a DOS file.
void write_file(const char* name, const uint8_t* data, size_t size);

// For a process that works in one scratch folder to its end (a fuzz target): makes and enters
// it on the first call, removes it at exit.
void enter_scratch_folder_until_exit();

}  // namespace pc::testing
