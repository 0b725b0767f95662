#include "pc/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "pc/quote.h"

namespace pc {

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v;
}

}  // namespace

std::optional<Settings> read_settings(std::string& error) {
    Settings s;
    if (const char* v = env("PC_DISPLAY"); v && *v) {
        std::string_view d = v;
        if (d != "headless" && d != "terminal" && d != "window") {
            error = "PC_DISPLAY must be headless, terminal or window, not " + quoted(d);
            return std::nullopt;
        }
        s.display = d;
    }
    if (const char* v = env("PC_SCRIPT"); v && *v) s.script = v;
    if (const char* v = env("PC_DUMP_DIR"); v && *v) {
        s.dump_dir = v;
        struct stat st {};
        if (stat(v, &st) != 0 || !S_ISDIR(st.st_mode) || access(v, W_OK | X_OK) != 0) {
            error = "PC_DUMP_DIR " + quoted(v) + " is not a folder that can be written";
            return std::nullopt;
        }
    }
    if (const char* v = env("PC_SPEED"); v && *v) {
        std::string_view sp = v;
        if (sp == "max") {
            s.paced = false;
        } else if (sp != "paced") {
            error = "PC_SPEED must be paced or max, not " + quoted(sp);
            return std::nullopt;
        }
    }
    if (const char* v = env("PC_HEAP"); v && *v) {
        std::string_view digits = v;
        char* end = nullptr;
        errno = 0;
        unsigned long long n = std::strtoull(v, &end, 10);
        const bool plain = std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
        if (!plain || *end != '\0' || errno != 0 || n > 0xFFFFFFFFull) {
            error = "PC_HEAP must be a number of bytes up to 4294967295, not " + quoted(digits);
            return std::nullopt;
        }
        s.heap_bytes = static_cast<uint32_t>(n);
    }
    if (const char* v = env("PC_TERMINAL_GRAPHICS"); v && *v) {
        std::string_view g = v;
        if (g != "blocks" && g != "sixel" && g != "kitty") {
            error = "PC_TERMINAL_GRAPHICS must be blocks, sixel or kitty, not \"" + std::string(g) +
                    "\"";
            return std::nullopt;
        }
        s.terminal_graphics = g;
    }
    if (const char* v = env("ESCDELAY"); v && *v) {
        char* end = nullptr;
        errno = 0;
        long ms = std::strtol(v, &end, 10);
        if (*end != '\0' || errno != 0 || ms < 0 || ms > 10000) {
            error = "ESCDELAY must be a number of milliseconds up to 10000, not \"" +
                    std::string(v) + "\"";
            return std::nullopt;
        }
        s.escape_delay_ms = static_cast<int>(ms);
    }
    return s;
}

}  // namespace pc
