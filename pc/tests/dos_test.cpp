// DOS files in a scratch folder: names, devices, records and text lines.
#include "pc/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pc/testing.h"

namespace fs = std::filesystem;
namespace dos = pc::dos;

namespace {

class DosFiles : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::vector<std::string> lines_of(const std::string& bytes) {
        put("T.TXT", bytes);
        auto f = dos::open_file("T.TXT", dos::Access::read);
        std::vector<std::string> lines;
        std::string line;
        while (dos::read_line(f.handle, line, 1000)) lines.push_back(line);
        dos::close_file(f.handle);
        return lines;
    }
    pc::testing::ScratchFolder folder_;
};

TEST_F(DosFiles, NamesMatchWithoutRegardToCase) {
    put("freshman.dat", "x");
    auto f = dos::open_file("FRESHMAN.DAT", dos::Access::read);
    ASSERT_TRUE(f);
    EXPECT_EQ(dos::file_size(f.handle), 1);
    dos::close_file(f.handle);

    auto c = dos::create_file("FreshMan.Dat");  // truncates the file that is there
    ASSERT_TRUE(c);
    dos::close_file(c.handle);
    EXPECT_EQ(fs::file_size("freshman.dat"), 0u);
    EXPECT_FALSE(fs::exists("FreshMan.Dat"));
}

TEST_F(DosFiles, MissingFilesAndNamesOutsideTheFolderAreRefused) {
    EXPECT_EQ(dos::open_file("NONE.DAT", dos::Access::read).error, dos::kFileNotFound);
    for (const char* name : {"../x", "a/b", "C:\\TALVERIN\\X", "C:X", "", "..", "."})
        EXPECT_EQ(dos::open_file(name, dos::Access::read).error, dos::kPathNotFound) << name;
    EXPECT_EQ(dos::create_file("../escape").error, dos::kPathNotFound);
    EXPECT_FALSE(fs::exists(folder_.path().parent_path() / "escape"));
    fs::create_directory("FOLDER.DAT");
    EXPECT_EQ(dos::open_file("FOLDER.DAT", dos::Access::read).error, dos::kAccessDenied);
    EXPECT_EQ(dos::create_file("folder.dat").error, dos::kAccessDenied);
}

TEST_F(DosFiles, DeviceNamesNeverTouchTheDisk) {
    for (const char* name : {"LPT1", "lpt1:", "PRN", "NUL", "nul.txt", "CON", "AUX", "COM2"}) {
        auto f = dos::create_file(name);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(dos::write_file(f.handle, "hello", 5), 5) << name;
        uint16_t info = dos::get_device_info(f.handle);
        EXPECT_TRUE(info & 0x80) << name;
        dos::set_device_info(f.handle, (info | 0x20) & 0xFF);  // raw mode
        EXPECT_TRUE(dos::get_device_info(f.handle) & 0x20) << name;
        dos::close_file(f.handle);
    }
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(DosFiles, DeleteTakesOnlyFilesOfTheFolder) {
    put("gone.dat", "x");
    fs::create_directory("KEEP");
    EXPECT_TRUE(dos::delete_file("GONE.DAT"));
    EXPECT_FALSE(fs::exists("gone.dat"));
    for (const char* name : {"GONE.DAT", "KEEP", "NUL", "../x", ""})
        EXPECT_FALSE(dos::delete_file(name)) << name;
    EXPECT_TRUE(fs::is_directory("KEEP"));
}

TEST_F(DosFiles, RecordsOnShortFiles) {
    put("R.DAT", std::string(100, 'a'));
    auto f = dos::open_file("R.DAT", dos::Access::read_write);
    ASSERT_TRUE(f);
    char buf[64];
    ASSERT_TRUE(dos::seek_file(f.handle, 64));
    EXPECT_EQ(dos::read_file(f.handle, buf, 64), 36);  // the last record is short
    EXPECT_EQ(dos::read_file(f.handle, buf, 64), 0);
    ASSERT_TRUE(dos::seek_file(f.handle, 128));  // past the end: a write extends the file
    EXPECT_EQ(dos::write_file(f.handle, "12345678", 8), 8);
    EXPECT_EQ(dos::file_size(f.handle), 136);
    EXPECT_TRUE(dos::truncate_file(f.handle, 100));
    EXPECT_EQ(dos::file_size(f.handle), 100);
    dos::close_file(f.handle);
    EXPECT_EQ(dos::read_file(f.handle, buf, 1), -1);  // closed
    EXPECT_EQ(dos::read_file(99, buf, 1), -1);
    EXPECT_EQ(dos::file_size(-1), -1);
}

TEST_F(DosFiles, ReadOnlyAccessRefusesWrites) {
    put("R.DAT", "abc");
    auto f = dos::open_file("R.DAT", dos::Access::read);
    EXPECT_EQ(dos::write_file(f.handle, "x", 1), -1);
    EXPECT_FALSE(dos::truncate_file(f.handle, 0));
    dos::close_file(f.handle);
}

TEST_F(DosFiles, TextLinesEndAtCrLfLfOrCrAndTheTextAtCtrlZ) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\rc", {"a", "b", "", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\nb\x1A"
         "c\r\nd",
         {"a", "b"}},
        {"\x1A"
         "abc",
         {}},
        {std::string(600, 'x') + "\r\ny", {std::string(600, 'x'), "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << "bytes: " << c.bytes;
}

TEST_F(DosFiles, HandlesRunOut) {
    put("A", "");
    std::vector<dos::Handle> open;
    for (;;) {
        auto f = dos::open_file("A", dos::Access::read);
        if (!f) {
            EXPECT_EQ(f.error, dos::kTooManyOpenFiles);
            break;
        }
        open.push_back(f.handle);
    }
    EXPECT_EQ(open.size(), 15u);
    for (auto h : open) dos::close_file(h);
}

}  // namespace
