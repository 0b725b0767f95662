// The program's settings: directories, class-file names and auto-save, live for the whole run
// and started from the defaults every time (nothing is kept on disk).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace roster {

// Every string setting holds at most this many characters.
inline constexpr uint8_t kSettingCapacity = 60;

struct Settings {
    std::string program_dir;
    std::string class_dir;
    std::string backup_dir;
    std::string help_dir;
    // The Freshman, Sophomore, Junior and Senior class files: class year y is class_file[y - 1].
    std::array<std::string, 4> class_file;
    std::string index_file;
    bool autosave_on = true;
    int32_t autosave_choice = 5;  // 1 = 5 minutes, 2 = 10, 3 = 20, 4 = 30, 5 = 1 hour
    int32_t autosave_ticks = 1800;
};

extern Settings settings;

// Gives every setting its default.
void set_default_settings();

}  // namespace roster
