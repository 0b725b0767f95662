// DOS files in a scratch folder: names, devices, records and text lines.
#include "pc/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pc/testing.h"

namespace fs = std::filesystem;
namespace dos = pc::dos;

namespace {

// Each test works with relative names in a fresh scratch folder, so what `put` writes through the
// host is what the DOS calls open, and host checks can confirm what those calls left on disk. The
// fixture boots the machine before every test, which frees handles an earlier test left open.
// Tests that care about content go through `put`, a DOS open and then reads or size checks. The
// name tests at the end need neither folder nor boot, as they only ask for a verdict on a string.
class DosFiles : public ::testing::Test {
  protected:
    void SetUp() override { pc::testing::boot(); }
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file closed before a DOS call opens it. Binary mode keeps CR, LF and 1Ah exactly as
    // given.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // T.TXT is overwritten on each call, so one test can run many cases. The limit of 1000 is
    // above the longest line used here, 600, so nothing is cut short.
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
    // The existing entry is emptied and keeps its lower-case spelling; on a case-sensitive host a
    // second file under the new spelling would be a failure.
    EXPECT_EQ(fs::file_size("freshman.dat"), 0u);
    EXPECT_FALSE(fs::exists("FreshMan.Dat"));
}

TEST_F(DosFiles, MissingFilesAndNamesOutsideTheFolderAreRefused) {
    EXPECT_EQ(dos::open_file("NONE.DAT", dos::Access::read).error, dos::kFileNotFound);
    // Separators, drive prefixes, the empty name and the dot entries give "path not found", not
    // "file not found": the name itself is refused, whether or not something exists there.
    for (const char* name : {"../x", "a/b", "C:\\TALVERIN\\X", "C:X", "", "..", "."})
        EXPECT_EQ(dos::open_file(name, dos::Access::read).error, dos::kPathNotFound) << name;
    EXPECT_EQ(dos::create_file("../escape").error, dos::kPathNotFound);
    // The error code alone would not show that the refusal came before the host file was made.
    EXPECT_FALSE(fs::exists(folder_.path().parent_path() / "escape"));
    fs::create_directory("FOLDER.DAT");
    EXPECT_EQ(dos::open_file("FOLDER.DAT", dos::Access::read).error, dos::kAccessDenied);
    EXPECT_EQ(dos::create_file("folder.dat").error, dos::kAccessDenied);
}

TEST_F(DosFiles, DeviceNamesNeverTouchTheDisk) {
    // A device is recognised in either case, with a trailing colon and even with an extension, as
    // in nul.txt.
    for (const char* name : {"LPT1", "lpt1:", "PRN", "NUL", "nul.txt", "CON", "AUX", "COM2"}) {
        auto f = dos::create_file(name);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(dos::write_file(f.handle, "hello", 5), 5) << name;
        uint16_t info = dos::get_device_info(f.handle);
        // In the DOS device word bit 7 (80h) marks a device and bit 5 (20h) raw mode. DOS wants
        // the high byte zero when the word is set, hence the mask with FFh below.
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
    // GONE.DAT is in the list again because a second delete must fail: the file is already gone.
    for (const char* name : {"GONE.DAT", "KEEP", "NUL", "../x", ""})
        EXPECT_FALSE(dos::delete_file(name)) << name;
    EXPECT_TRUE(fs::is_directory("KEEP"));
}

TEST_F(DosFiles, RecordsOnShortFiles) {
    // With 64-byte records, 100 bytes hold one full record and 36 bytes of a second. A read there
    // gives 36, and the next gives 0 for end of file, which is distinct from the -1 of a bad
    // handle.
    put("R.DAT", std::string(100, 'a'));
    auto f = dos::open_file("R.DAT", dos::Access::read_write);
    ASSERT_TRUE(f);
    char buf[64];
    ASSERT_TRUE(dos::seek_file(f.handle, 64));
    EXPECT_EQ(dos::read_file(f.handle, buf, 64), 36);  // the last record is short
    EXPECT_EQ(dos::read_file(f.handle, buf, 64), 0);
    ASSERT_TRUE(dos::seek_file(f.handle, 128));  // past the end: a write extends the file
    EXPECT_EQ(dos::write_file(f.handle, "12345678", 8), 8);
    // 128 + 8 = 136: the size counts the gap from 100 to 127 that the seek skipped.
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
    // The literals are split after \x1A because a hex escape takes every hex digit that follows,
    // so a "c" or "abc" joined to it would become part of the escape. In the 511 case the x's fill
    // bytes 0 to 510, CR is byte 511 and LF byte 512, so a 512-byte read ends between them;
    // forgetting the CR would yield an extra empty line before "y".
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
        {std::string(511, 'x') + "\r\ny", {std::string(511, 'x'), "y"}},  // CR LF split by a read
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << "bytes: " << c.bytes;
}

TEST_F(DosFiles, ALineKeepsWhatTheCallerTakesAndSkipsTheRest) {
    // With a limit of 5, "fgh" and the other 299995 y's are dropped, not returned as further
    // lines. "ij" has no line end, yet still counts as a line because Ctrl-Z ends the text after
    // it.
    put("T.TXT", "abcdefgh\r\n" + std::string(300000, 'y') + "\nij\x1A");
    auto f = dos::open_file("T.TXT", dos::Access::read);
    std::string line;
    std::vector<std::string> lines;
    while (dos::read_line(f.handle, line, 5)) lines.push_back(line);
    dos::close_file(f.handle);
    EXPECT_EQ(lines, (std::vector<std::string>{"abcde", "yyyyy", "ij"}));
}

TEST_F(DosFiles, NamesNoDosAcceptsNeverReachTheHost) {
    // The last name is built with an explicit length: as a plain C string it would stop at the
    // zero byte and become "A", which is a valid name.
    const std::string names[] = {"A*B",
                                 "Q?",
                                 "<X>",
                                 "P|Q",
                                 "\"Q\"",
                                 "A+B",
                                 "A,B",
                                 "A;B",
                                 "A=B",
                                 "[X]",
                                 "\x01X",
                                 "X\x1B[2J",
                                 "X\x7FY" + std::string(),
                                 std::string("A\0B", 3)};
    for (const std::string& name : names) {
        EXPECT_EQ(dos::create_file(name).error, dos::kPathNotFound) << name;
        EXPECT_EQ(dos::open_or_create_file(name).error, dos::kPathNotFound) << name;
        EXPECT_EQ(dos::open_file(name, dos::Access::read).error, dos::kPathNotFound) << name;
    }
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    // Code page 437 above 7Fh is a letter to DOS, and its UTF-8 glyph on the host.
    auto f = dos::create_file("\x9B\x82T\x90.DAT");
    // In code page 437, 9Bh is ¢, 82h is é and 90h is É. The reopening below changes only T to t
    // and DAT to dat; the accented bytes stay the same.
    ASSERT_TRUE(f);
    dos::close_file(f.handle);
    EXPECT_TRUE(fs::exists("¢éTÉ.DAT"));
    EXPECT_TRUE(dos::open_file("\x9B\x82t\x90.dat", dos::Access::read));  // ASCII in any case
}

TEST_F(DosFiles, SpecialFilesAreRefusedWithoutWaiting) {
    // Opening a FIFO normally blocks until the other end is opened, so a plain open here could
    // hang the test instead of failing it.
    ASSERT_EQ(mkfifo("PIPE.DAT", 0644), 0);
    fs::create_directory("DIR.DAT");
    for (const char* name : {"PIPE.DAT", "DIR.DAT"}) {
        for (auto access : {dos::Access::read, dos::Access::write, dos::Access::read_write})
            EXPECT_EQ(dos::open_file(name, access).error, dos::kAccessDenied) << name;
        EXPECT_EQ(dos::create_file(name).error, dos::kAccessDenied) << name;
        EXPECT_EQ(dos::open_or_create_file(name).error, dos::kAccessDenied) << name;
    }
}

TEST_F(DosFiles, OpenOrCreateNeverEmptiesAFile) {
    put("OLD.DAT", "abc");
    auto old = dos::open_or_create_file("old.dat");
    ASSERT_TRUE(old);
    // The `created` flag is how a caller tells a new, empty file from one whose contents must be
    // kept.
    EXPECT_FALSE(old.created);
    EXPECT_EQ(dos::file_size(old.handle), 3);
    auto made = dos::open_or_create_file("NEW.DAT");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.created);
    EXPECT_TRUE(dos::lock_file(made.handle, dos::Lock::exclusive));
    EXPECT_TRUE(dos::lock_file(old.handle, dos::Lock::shared));
    dos::close_file(old.handle);
    dos::close_file(made.handle);
    // A file deleted while this program waited for its lock takes nothing more.
    auto gone = dos::open_file("NEW.DAT", dos::Access::read_write);
    // The host lets an open file be removed, so the handle still works; without this error the
    // caller would write to a file that no name reaches.
    fs::remove("NEW.DAT");
    EXPECT_EQ(dos::lock_file(gone.handle, dos::Lock::exclusive).error, dos::kFileNotFound);
    dos::close_file(gone.handle);
    // A file open for reading only can be shared, never held alone.
    auto reader = dos::open_file("OLD.DAT", dos::Access::read);
    EXPECT_EQ(dos::lock_file(reader.handle, dos::Lock::exclusive).error, dos::kLockViolation);
    EXPECT_TRUE(dos::lock_file(reader.handle, dos::Lock::shared));
    dos::close_file(reader.handle);
}

TEST_F(DosFiles, PositionsPast4GiB) {
    put("BIG.DAT", "");
    fs::resize_file("BIG.DAT", (uint64_t{5} << 30));  // sparse
    auto f = dos::open_file("BIG.DAT", dos::Access::read_write);
    // 4 GiB + 10 is 10 when cut to 32 bits, so a position that loses its high half would land on
    // byte 10, which the end of this test reads back as zero.
    const uint64_t past = (uint64_t{4} << 30) + 10;
    ASSERT_TRUE(dos::seek_file(f.handle, past));
    EXPECT_EQ(dos::write_file(f.handle, "x", 1), 1);
    // The write moved the position one byte on, so the read needs its own seek.
    ASSERT_TRUE(dos::seek_file(f.handle, past));
    char back = 0;
    EXPECT_EQ(dos::read_file(f.handle, &back, 1), 1);
    EXPECT_EQ(back, 'x');
    EXPECT_TRUE(dos::truncate_file(f.handle, past + 1));
    EXPECT_EQ(dos::file_size(f.handle), static_cast<int64_t>(past + 1));
    dos::close_file(f.handle);
    std::ifstream in("BIG.DAT", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(10));
    EXPECT_EQ(in.get(), 0);  // nothing landed at the position mod 4 GiB
}

TEST_F(DosFiles, HandlesRunOut) {
    put("A", "");
    std::vector<dos::Handle> open;
    // The loop ends only when an open is refused, so the count is found rather than assumed, and
    // the reason for the refusal is checked too.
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

// A program's start finds every handle free, whatever an earlier run left open, and the host
// files that run held are closed.
TEST_F(DosFiles, ABootClosesWhatAnEarlierRunLeftOpen) {
    put("A", "x");
    // Counts this process's open descriptors through Linux's /proc. The directory iterator's own
    // descriptor is in both counts, so comparing them is still fair.
    const auto host_fds = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = host_fds();
    auto left = dos::open_file("A", dos::Access::read);
    ASSERT_TRUE(left);
    // The handle is dropped on purpose: nothing but the boot can free it.
    ASSERT_TRUE(dos::open_file("LPT1", dos::Access::write));
    pc::testing::boot();
    EXPECT_EQ(host_fds(), before);
    uint8_t byte = 0;
    // The old number must be dead after the boot, not still tied to the earlier file.
    EXPECT_EQ(dos::read_file(left.handle, &byte, 1), -1);
    int handles = 0;
    while (dos::open_file("A", dos::Access::read)) ++handles;
    // Had the two earlier handles stayed taken, only 13 opens would succeed.
    EXPECT_EQ(handles, 15);
}

TEST(DosNames, AHostNameIsTakenOnlyAsADosDiskHoldsIt) {
    // 12345678.123 sits exactly on both limits, eight characters and three. Lower case, a space
    // and a letter that code page 437 holds are all accepted.
    for (const char* name : {"FRESHMAN.DAT", "freshman.dat", "A", "STARS.PIC", "ÄRGER.TXT",
                             "Changedr.HLP", "12345678.123", "A B.C"}) {
        EXPECT_EQ(dos::name_refusal(name), std::nullopt) << name;
    }
    // Each reason is matched by a fragment, so the full wording may change as long as the fragment
    // stays. In the last entry C3h starts a two-byte UTF-8 sequence, but "(" cannot continue it.
    const std::pair<std::string, const char*> refused[] = {
        {"", "empty"},
        {"\x1B]0;X\x07.DAT", "control characters"},
        {"A\nB", "control characters"},
        {"A?.DAT", "control characters"},
        {"..", "start with a dot"},
        {".HIDDEN", "start with a dot"},
        {"A.B.C", "one dot"},
        {"NUL", "device"},
        {"com1.txt", "device"},
        {"ROSTERFILE.DAT", "8 characters"},
        {std::string(250, 'A'), "8 characters"},
        {"A.DATA", "1 to 3"},
        {"A.", "1 to 3"},
        {"ŁÓDŹ.DAT", "no character Ł"},
        {"☺.DAT", "no character ☺"},  // the PC's glyph of code 1, a control to DOS
        {"\xC3(.DAT", "not UTF-8"},
    };
    for (const auto& [name, why] : refused) {
        const auto reason = dos::name_refusal(name);
        ASSERT_TRUE(reason) << name;
        EXPECT_NE(reason->find(why), std::string::npos) << name << ": " << *reason;
    }
}

}  // namespace
