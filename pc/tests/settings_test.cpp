// The settings file and the environment over it.
#include "pc/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/settings-test-XXXXXX";
        dir_ = mkdtemp(name);
        file_ = dir_ + "/pc-suite/pc.ini";
        for (const char* v : {"PC_SPEED", "PC_DISPLAY", "PC_SCALING", "PC_KEY_COPY", "PC_HEAP"})
            unsetenv(v);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        unsetenv("PC_SPEED");
    }
    void write(const std::string& text) {
        fs::create_directories(dir_ + "/pc-suite");
        std::ofstream(file_) << text;
    }
    std::string dir_, file_;
};

TEST_F(SettingsFile, NoFileMeansTheDefaults) {
    std::string error;
    auto s = pc::read_settings(file_, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->frames_per_second, 70u);
    EXPECT_EQ(s->heap_bytes, pc::kDefaultHeapBytes);
    EXPECT_EQ(s->display_options.scaling, pc::display::Scaling::sharp);
    EXPECT_EQ(s->display_options.copy_text, (pc::display::HostKey{true, false, false, "Insert"}));
}

TEST_F(SettingsFile, TheFileSetsAndTheEnvironmentOverrides) {
    write(
        "[machine]\nspeed = 20\nheap=1000 ; a comment\n[window]\nscaling = integer\n"
        "[keys]\ncopy = shift+ctrl+c\n");
    std::string error;
    auto s = pc::read_settings(file_, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->frames_per_second, 20u);
    EXPECT_EQ(s->heap_bytes, 1000u);
    EXPECT_EQ(s->display_options.scaling, pc::display::Scaling::integer);
    EXPECT_EQ(s->display_options.copy_text, (pc::display::HostKey{true, false, true, "C"}));
    setenv("PC_SPEED", "max", 1);
    s = pc::read_settings(file_, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->frames_per_second, 0u);
    EXPECT_EQ(s->heap_bytes, 1000u);
}

TEST_F(SettingsFile, ABadLineIsNamedWithItsFileAndLine) {
    const std::string long_text(300, 'x');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[machine]\nspeed = 71\n",
         ", line 2: speed must be paced, max or a number of frames a second from 1 to 70, not "
         "\"71\""},
        {"# defaults\n\n[window]\nzoom = 2\n", ", line 4: no setting \"zoom\" in [window]"},
        {"[machine]\nspeed\n", ", line 2: not a setting (key = value) or a [section]"},
        {"speed = 20\n", ", line 1: no setting \"speed\" in []"},
        {"[keys]\npause = Hyper+P\n[window]\nscaling = blurry\n",
         ", line 2: pause must be a key such as Pause, F12 or Ctrl+Insert, not \"Hyper+P\""},
        // A comment longer than the parser's lines is one line, cut; any other line is named.
        {"# " + long_text + "\n  ; " + long_text + "\n[window]\nzoom = 2\n",
         ", line 4: no setting \"zoom\" in [window]"},
        {"[machine]\nspeed = 20 ; " + long_text + "\n",
         ", line 2: the line is longer than 198 bytes"},
    };
    for (const auto& c : cases) {
        write(c.text);
        std::string error;
        EXPECT_FALSE(pc::read_settings(file_, error)) << c.text;
        EXPECT_EQ(error, file_ + c.message) << c.text;
    }
}

// A settings file that is no file (a pipe nobody writes to, a folder) is refused at once.
TEST_F(SettingsFile, ASettingsFileThatIsNoFileIsRefused) {
    fs::create_directories(dir_ + "/pc-suite");
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(pc::read_settings(file_, error));
    EXPECT_EQ(error, "cannot read the settings file " + file_ + ": it is not a regular file");
    fs::remove(file_);
    fs::create_directories(file_);
    EXPECT_FALSE(pc::read_settings(file_, error));
    EXPECT_EQ(error, "cannot read the settings file " + file_ + ": it is not a regular file");
}

TEST_F(SettingsFile, ABadVariableIsNamed) {
    setenv("PC_SPEED", "0", 1);
    std::string error;
    EXPECT_FALSE(pc::read_settings(file_, error));
    EXPECT_EQ(error,
              "PC_SPEED must be paced, max or a number of frames a second from 1 to 70, "
              "not \"0\"");
}

// The file written on first use reads back as the defaults, and with every "#" before a
// setting taken away it still does.
TEST_F(SettingsFile, TheDefaultFileIsWrittenOnceAndReadsAsTheDefaults) {
    pc::write_default_settings_file(file_);
    std::ifstream in(file_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, pc::default_settings_file());
    std::string uncommented, line;
    std::istringstream lines(text);
    while (std::getline(lines, line)) {
        if (line.size() > 1 && line[0] == '#' && line[1] != ' ') line.erase(0, 1);
        uncommented += line + "\n";
    }
    write(uncommented);
    std::string error;
    auto s = pc::read_settings(file_, error);
    ASSERT_TRUE(s) << error << "\n" << uncommented;
    EXPECT_EQ(s->frames_per_second, 70u);
    EXPECT_EQ(s->display_options.faster, (pc::display::HostKey{true, false, false, "F12"}));
    write("[machine]\nspeed = 5\n");
    pc::write_default_settings_file(file_);  // a file that is there stays
    s = pc::read_settings(file_, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->frames_per_second, 5u);
}

TEST(HostKeys, NamesParse) {
    using pc::display::HostKey;
    using pc::display::parse_host_key;
    EXPECT_EQ(parse_host_key("Ctrl+F11"), (HostKey{true, false, false, "F11"}));
    EXPECT_EQ(parse_host_key("alt+enter"), (HostKey{false, true, false, "Enter"}));
    EXPECT_EQ(parse_host_key("pause"), (HostKey{false, false, false, "Pause"}));
    for (const char* bad : {"", "Ctrl+", "+F1", "F13", "Ctrl+Hyper+A", "AB", "Ctrl+é"})
        EXPECT_FALSE(parse_host_key(bad)) << bad;
}

// A terminal tells host keys apart by the BIOS key its decoder makes of them.
TEST(HostKeys, TheirBiosKeysInATerminal) {
    using pc::BiosKey;
    const struct {
        const char* name;
        std::optional<BiosKey> key;
    } cases[] = {
        {"F11", BiosKey{0, 0x85}},     {"Shift+F12", BiosKey{0, 0x88}},
        {"F1", BiosKey{0, 0x3B}},      {"Alt+F10", BiosKey{0, 0x71}},
        {"Ctrl+P", BiosKey{16, 0}},    {"Pause", std::nullopt},
        {"Ctrl+Alt+F1", std::nullopt}, {"P", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto k = pc::display::bios_key_of(*pc::display::parse_host_key(c.name));
        EXPECT_EQ(k, c.key) << c.name;
    }
}

}  // namespace
