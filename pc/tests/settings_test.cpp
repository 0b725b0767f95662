// The settings file and the environment over it, read into the machine's settings and the
// parts a caller hands the reader.
#include "pc/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/quote.h"

namespace {

namespace fs = std::filesystem;

// A part of the settings as a display has one: its own section, and a row in another's.
struct Lamp {
    bool on = false;
    std::string colour = "white";
};

pc::Result<void> apply_on(Lamp& lamp, const std::string& v) {
    if (v != "yes" && v != "no") return pc::Error{"must be yes or no, not " + pc::quoted(v)};
    lamp.on = v == "yes";
    return {};
}

pc::Result<void> apply_colour(Lamp& lamp, const std::string& v) {
    lamp.colour = v;
    return {};
}

constexpr pc::Setting<Lamp> kLampSettings[] = {
    {{"lamp", "on", "PC_LAMP_ON", "no", "yes: the lamp is lit"}, apply_on},
    {{"machine", "lamp_colour", "PC_LAMP_COLOUR", "white", "the lamp's colour"}, apply_colour},
};

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/settings-test-XXXXXX";
        dir_ = mkdtemp(name);
        file_ = dir_ + "/pc-suite/pc.ini";
        for (const char* v : {"PC_SPEED", "PC_DISPLAY", "PC_HEAP", "PC_LAMP_ON", "PC_LAMP_COLOUR"})
            unsetenv(v);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        for (const char* v : {"PC_SPEED", "PC_LAMP_ON"}) unsetenv(v);
    }
    void write(const std::string& text) {
        fs::create_directories(dir_ + "/pc-suite");
        std::ofstream(file_) << text;
    }
    pc::Result<pc::Settings> read(pc::OtherKeys other_keys = pc::OtherKeys::refused) {
        const pc::SettingsPart parts[] = {pc::settings_part(kLampSettings, lamp_)};
        return pc::read_settings(file_, parts, other_keys);
    }
    std::string dir_, file_;
    Lamp lamp_;
};

TEST_F(SettingsFile, NoFileMeansTheDefaults) {
    auto s = read();
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->frames_per_second, 70u);
    EXPECT_EQ(s->heap_bytes, pc::kDefaultHeapBytes);
    EXPECT_FALSE(lamp_.on);
    EXPECT_EQ(lamp_.colour, "white");
}

TEST_F(SettingsFile, TheFileSetsAndTheEnvironmentOverrides) {
    write(
        "[machine]\nspeed = 20\nheap=1000 ; a comment\nlamp_colour = red\n[lamp]\non = yes\n"
        "[machine]\ndisplay = terminal\n");
    auto s = read();
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->frames_per_second, 20u);
    EXPECT_EQ(s->heap_bytes, 1000u);
    EXPECT_EQ(s->display, pc::display::Choice::terminal);
    EXPECT_TRUE(lamp_.on);
    EXPECT_EQ(lamp_.colour, "red");
    setenv("PC_SPEED", "max", 1);
    setenv("PC_LAMP_ON", "no", 1);
    lamp_ = {};
    s = read();
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->frames_per_second, 0u);
    EXPECT_EQ(s->heap_bytes, 1000u);
    EXPECT_FALSE(lamp_.on);
    EXPECT_EQ(lamp_.colour, "red");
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
        {"[lamp]\non = maybe\n[machine]\nspeed = 71\n",
         ", line 2: on must be yes or no, not \"maybe\""},
        {"[lamp]\nlamp_colour = red\n", ", line 2: no setting \"lamp_colour\" in [lamp]"},
        // A comment longer than the parser's lines is one line, cut; any other line is named.
        {"# " + long_text + "\n  ; " + long_text + "\n[window]\nzoom = 2\n",
         ", line 4: no setting \"zoom\" in [window]"},
        {"[machine]\nspeed = 20 ; " + long_text + "\n",
         ", line 2: the line is longer than 198 bytes"},
    };
    for (const auto& c : cases) {
        write(c.text);
        auto s = read();
        ASSERT_FALSE(s) << c.text;
        EXPECT_EQ(s.error(), file_ + c.message) << c.text;
    }
}

// A tool reads only the parts it knows: keys of the others are passed over, but what it reads
// is checked as a program checks it.
TEST_F(SettingsFile, KeysNoGivenPartOwnsCanBePassedOver) {
    write("[window]\nzoom = 2\n[lamp]\non = yes\n[machine]\nfuture = 1\nspeed = 5\n");
    auto s = read(pc::OtherKeys::passed_over);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->frames_per_second, 5u);
    EXPECT_TRUE(lamp_.on);
    const struct {
        std::string text, message;
    } refused[] = {
        {"[window]\nzoom = 2\n[lamp]\non = maybe\n",
         ", line 4: on must be yes or no, not \"maybe\""},
        {"[window]\nzoom\n", ", line 2: not a setting (key = value) or a [section]"},
    };
    for (const auto& c : refused) {
        write(c.text);
        s = read(pc::OtherKeys::passed_over);
        ASSERT_FALSE(s) << c.text;
        EXPECT_EQ(s.error(), file_ + c.message);
    }
}

// A settings file that is no file (a pipe nobody writes to, a folder) is refused at once.
TEST_F(SettingsFile, ASettingsFileThatIsNoFileIsRefused) {
    fs::create_directories(dir_ + "/pc-suite");
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    auto s = read();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "cannot read the settings file " + file_ + ": it is not a regular file");
    fs::remove(file_);
    fs::create_directories(file_);
    s = read();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "cannot read the settings file " + file_ + ": it is not a regular file");
}

TEST_F(SettingsFile, ABadVariableIsNamed) {
    setenv("PC_SPEED", "0", 1);
    auto s = read();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(),
              "PC_SPEED must be paced, max or a number of frames a second from 1 to 70, "
              "not \"0\"");
    unsetenv("PC_SPEED");
    setenv("PC_LAMP_ON", "dim", 1);
    s = read();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "PC_LAMP_ON must be yes or no, not \"dim\"");
}

// The file written on first use has each section once, with every part's rows of it, reads back
// as the defaults, and with every "#" before a setting taken away it still does.
TEST_F(SettingsFile, TheDefaultFileIsWrittenOnceAndReadsAsTheDefaults) {
    const pc::SettingsPart parts[] = {pc::settings_part(kLampSettings, lamp_)};
    pc::write_default_settings_file(file_, parts);
    std::ifstream in(file_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, pc::default_settings_file(parts));
    EXPECT_NE(text.find("#unlocked = no\n"
                        "# the lamp's colour (PC_LAMP_COLOUR)\n#lamp_colour = white\n\n"
                        "[lamp]\n# yes: the lamp is lit (PC_LAMP_ON)\n#on = no\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("[machine]"), text.rfind("[machine]"));
    std::string uncommented, line;
    std::istringstream lines(text);
    while (std::getline(lines, line)) {
        if (line.size() > 1 && line[0] == '#' && line[1] != ' ') line.erase(0, 1);
        uncommented += line + "\n";
    }
    write(uncommented);
    auto s = read();
    ASSERT_TRUE(s) << s.error() << "\n" << uncommented;
    EXPECT_EQ(s->frames_per_second, 70u);
    EXPECT_FALSE(lamp_.on);
    write("[machine]\nspeed = 5\n");
    pc::write_default_settings_file(file_, parts);  // a file that is there stays
    s = read();
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->frames_per_second, 5u);
}

}  // namespace
