// pc-suite: runs one of the suite's programs in the user's data folder for it, made on first use
// from the shipped data, so that the programs find their files in the current folder as on DOS.
// The programs and the shipped data are found relative to this launcher's own folder, so an
// installation works wherever it is put.
//
//   pc-suite PROGRAM [ARGS]     the program, with exactly ARGS
//   pc-suite TOOL [ARGS]        classfile or starspic, in the current folder
//   pc-suite where PROGRAM      the program's data folder
//   pc-suite sample PROGRAM     the program's sample data put into its data folder
//   pc-suite --help | --version
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_programs.h"
#include "pc/quote.h"
#include "seed.h"

namespace fs = std::filesystem;

namespace {

using launcher::Entry;
using launcher::kPrograms;

constexpr Entry kTools[] = {
    {"classfile", "roster's class files: to CSV and back, hours, checks, reports"},
    {"starspic", "makes skyintro's picture STARS.PIC"},
};

bool listed(const auto& entries, std::string_view name) {
    for (const Entry& e : entries) {
        if (name == e.name) return true;
    }
    return false;
}

// One error line; what a terminal would act on in it (a name given, a path, a system's reason)
// is shown, not sent.
int fail(const std::string& message, int code) {
    std::fprintf(stderr, "pc-suite: %s\n", pc::escaped(message).c_str());
    return code;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path home() {
    if (const std::string h = env("HOME"); !h.empty()) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path (a relative one is ignored,
// as the base-directory rules say), else the default under the home folder.
fs::path xdg_folder(const char* variable, const char* fallback) {
    const fs::path value = env(variable);
    return value.is_absolute() ? value : home() / fallback;
}

// Where every program's data folder lies: PC_SUITE_HOME, else $XDG_DATA_HOME/pc-suite.
fs::path data_root() {
    if (const std::string h = env("PC_SUITE_HOME"); !h.empty()) return fs::absolute(h);
    return xdg_folder("XDG_DATA_HOME", ".local/share") / "pc-suite";
}

fs::path settings_file() {
    return xdg_folder("XDG_CONFIG_HOME", ".config") / "pc-suite" / "pc.ini";
}

// The launcher's own folder, through which the programs and the shipped data are found.
fs::path own_folder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

void help(const fs::path& shipped) {
    std::printf(
        "usage: pc-suite PROGRAM [ARGS]\n"
        "       pc-suite where PROGRAM\n"
        "       pc-suite sample PROGRAM\n"
        "       pc-suite --help | --version\n"
        "\n"
        "Runs a program of the PC suite in its data folder, which is made on first use from\n"
        "the files the suite ships (for roster its help files, no students); a file that is\n"
        "there is never overwritten. The program gets exactly ARGS. sample puts the program's\n"
        "sample data (roster's made-up school) into its data folder, only where it has no\n"
        "data of that kind yet.\n"
        "\n"
        "Programs:\n");
    for (const Entry& e : kPrograms) std::printf("  %-10s  %s\n", e.name, e.summary);
    std::printf("\nTools, run in the current folder (each answers --help):\n");
    for (const Entry& e : kTools) std::printf("  %-10s  %s\n", e.name, e.summary);
    std::printf(
        "\n"
        "Data folder:  %s/PROGRAM\n"
        "              (PC_SUITE_HOME, else $XDG_DATA_HOME/pc-suite, else "
        "~/.local/share/pc-suite)\n"
        "Shipped data: %s/PROGRAM\n"
        "Settings:     %s\n"
        "              (written on first use with every setting, commented out; the\n"
        "              environment overrides the file)\n"
        "  PC_DISPLAY   headless, terminal or window (default: the window where one can be\n"
        "               opened, else the terminal; roster prefers the terminal)\n"
        "  PC_SCRIPT    an input script: the keys to type, and when to dump the screen\n"
        "  PC_DUMP_DIR  the folder for dumps (default: the data folder)\n"
        "  PC_SPEED     paced (70 frames a second), 1 to 70 frames a second, or max\n"
        "  PC_HEAP      the programs' heap in bytes (default 563200)\n"
        "  PC_RECORD    write the session as an input script\n"
        "  PC_CAPTURE   write the run as an animated GIF or PNG\n"
        "  PC_CAPTURE_ASPECT  1:1 (the machine's pixels, the default) or 4:3\n"
        "  PC_UNLOCKED  yes: write class files where their folder takes no locks (only\n"
        "               for a folder no other computer writes to; default no)\n"
        "\n"
        "Host keys (the settings file's [keys] changes them): Alt+Enter fullscreen, F12\n"
        "screenshot, Shift+F12 start and end an animation, Pause pause, Ctrl+F11 and\n"
        "Ctrl+F12 slower and faster, Ctrl+Insert copy the text screen (window); F11 pause,\n"
        "Ctrl-C ends the program, Ctrl-Z suspends it (terminal).\n"
        "See pc-suite(6).\n",
        data_root().c_str(), shipped.c_str(), settings_file().c_str());
}

// The settings that name a file or folder, given relative to where the user started pc-suite,
// and HOME, from which the programs find their settings and state files: made absolute before
// it changes into the data folder, so that they name what the user meant.
void anchor_path_settings() {
    for (const char* name :
         {"PC_SCRIPT", "PC_DUMP_DIR", "PC_RECORD", "PC_CAPTURE", "PC_SCREENSHOT_DIR", "HOME"}) {
        const fs::path value = env(name);
        if (value.empty() || value.is_absolute()) continue;
        std::error_code ec;
        const fs::path absolute = fs::absolute(value, ec);
        if (!ec) setenv(name, absolute.c_str(), 1);
    }
}

int run(const fs::path& binary, char** args) {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (char** a = args; *a; ++a) argv.push_back(*a);
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    return fail("cannot run " + pc::quoted(binary.string()) + ": " + std::strerror(errno), 127);
}

}  // namespace

int launch(int argc, char** argv) {
    const fs::path self = own_folder();
    if (self.empty()) return fail("cannot find its own folder through /proc/self/exe", 1);
    const fs::path programs = (self / PC_SUITE_PROGRAM_DIR).lexically_normal();
    const fs::path shipped = (self / PC_SUITE_DATA_DIR).lexically_normal();
    if (argc < 2) return fail("no program given (pc-suite --help lists them)", 2);
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        if (argc > 2) return fail("--help takes nothing after it", 2);
        help(shipped);
        return 0;
    }
    if (first == "--version") {
        if (argc > 2) return fail("--version takes nothing after it", 2);
        std::printf("pc-suite %s\n", PC_SUITE_VERSION);
        return 0;
    }
    if (first == "where") {
        if (argc != 3) return fail("usage: pc-suite where PROGRAM", 2);
        if (!listed(kPrograms, argv[2])) {
            return fail("unknown program " + pc::quoted(argv[2]), 2);
        }
        std::printf("%s\n", (data_root() / argv[2]).c_str());
        return 0;
    }
    if (first == "sample") {
        if (argc != 3) return fail("usage: pc-suite sample PROGRAM", 2);
        if (!listed(kPrograms, argv[2])) {
            return fail("unknown program '" + std::string(argv[2]) + "'", 2);
        }
        const fs::path sample = shipped / argv[2] / "sample";
        std::error_code ec;
        if (!fs::is_directory(sample, ec))
            return fail(std::string(argv[2]) + " has no sample data", 2);
        const fs::path folder = data_root() / argv[2];
        std::string error;
        const std::vector<std::string> names =
            launcher::fill_sample(sample, shipped / argv[2], folder, error);
        if (names.empty()) return fail(error, 1);
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        std::printf("pc-suite: sample data in %s: %s\n", folder.c_str(), list.c_str());
        return 0;
    }
    if (first.starts_with("-")) {
        return fail("unknown option " + pc::quoted(first) + " (pc-suite --help lists them)", 2);
    }
    if (listed(kTools, first)) return run(programs / first, argv + 2);
    if (!listed(kPrograms, first)) {
        return fail("unknown program " + pc::quoted(first) + " (pc-suite --help lists them)", 2);
    }

    anchor_path_settings();
    const fs::path folder = data_root() / first;
    // Screenshots go there when the user has no pictures folder, never into the data folder.
    std::error_code ec;
    if (const fs::path started = fs::current_path(ec); !ec)
        setenv("PC_STARTED_IN", started.c_str(), 1);
    std::string error;
    if (!launcher::seed_folder(shipped / first, folder, error)) {
        return fail("cannot make the data folder " + pc::quoted(folder.string()) + ": " + error, 1);
    }
    if (chdir(folder.c_str()) != 0) {
        return fail("cannot enter " + pc::quoted(folder.string()) + ": " + std::strerror(errno), 1);
    }
    return run(programs / first, argv + 2);
}

int main(int argc, char** argv) {
    // What the file system may throw (a current folder that is gone, a folder unreadable
    // half-way) ends the launcher with its reason, never with an abort.
    try {
        return launch(argc, argv);
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    }
}
