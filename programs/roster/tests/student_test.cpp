// The student record, its 48-bit real and display forms, and class files on disk.
#include "roster/student.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine_helpers.h"
#include "roster/class_file.h"

namespace roster {
namespace {

using namespace roster::testing;

// Builds a real from its bytes in stored order, exponent first. A shorter list leaves the rest
// zero; a list may not be longer than the real, as the copy has no bound of its own.
Real48 bytes(std::initializer_list<uint8_t> b) {
    Real48 r{};
    std::copy(b.begin(), b.end(), r.begin());
    return r;
}

TEST(Real48, KnownValues) {
    // The first byte is the exponent, with 81h standing for 2^0; the top bit of the last byte is
    // the sign, and a leading 1 is implied. For 12.5, 84h gives 2^3 = 8 and 48h gives 1 + 72/128 =
    // 1.5625, and 8 * 1.5625 = 12.5. In -6, C0h is the sign plus 40h: -(1 + 64/128) * 4.
    struct Case {
        Real48 r;
        double value;
    } cases[] = {
        {bytes({0, 0, 0, 0, 0, 0}), 0.0},        {bytes({0x81, 0, 0, 0, 0, 0}), 1.0},
        {bytes({0x84, 0, 0, 0, 0, 0x48}), 12.5}, {bytes({0x81, 0, 0, 0, 0, 0x80}), -1.0},
        {bytes({0x83, 0, 0, 0, 0, 0xC0}), -6.0}, {bytes({0x80, 0, 0, 0, 0, 0}), 0.5},
    };
    // These values are exact in the format, so both directions are compared for equality rather
    // than closeness.
    for (const Case& c : cases) {
        EXPECT_EQ(real48_value(c.r), c.value);
        EXPECT_EQ(make_real48(c.value), c.r) << c.value;
    }
}

TEST(Real48, ExponentZeroIsZeroWhateverTheOtherBytes) {
    EXPECT_EQ(real48_value(bytes({0, 0xFF, 0x12, 0x34, 0x56, 0xFF})), 0.0);
}

TEST(Real48, AnyBytesDecodeToAFiniteValue) {
    // The top exponent gives 2^(255 - 129) = 2^126 times a mantissa just under 2, about 1.7e38,
    // which a double holds easily. No bit pattern is set aside for infinity or NaN.
    double largest = real48_value(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_TRUE(std::isfinite(largest));
    EXPECT_GT(largest, 1e38);
    // FFh in the last byte also sets the sign bit, hence the minus.
    EXPECT_EQ(hours_text(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})).substr(0, 1), "-");
}

TEST(Real48, RoundTripKeepsElevenDigits) {
    // With 39 stored mantissa bits one step is about 2^-39, or 1.8e-12 of the value, well inside
    // the tolerance of 1e-11.
    for (double v : {0.01, 3.25, 1234.5678, 99999.99, 1e-20, -42.125, 7.0 / 3.0}) {
        EXPECT_NEAR(real48_value(make_real48(v)), v, std::fabs(v) * 1e-11) << v;
    }
    // The smallest exponent, 1, reaches down to 2^-128, about 2.9e-39.
    EXPECT_EQ(make_real48(1e-60), Real48{});  // too small for the format: zero
    EXPECT_EQ(make_real48(std::nan("")), Real48{});
    EXPECT_EQ(make_real48(1e300)[0], 0xFF);  // too large: the largest there is
}

TEST(DisplayForms, IdAndHoursText) {
    EXPECT_EQ(id_text(57), "57");
    EXPECT_EQ(id_text(0), "0");
    EXPECT_EQ(id_text(12345678), "12345678");
    // An eighth is exact in binary, so 0.125 is a true tie and shows that ties round away from
    // zero; printf's usual rounding to even would give 0.12. The minus of -0.5 must survive
    // although its whole part is 0, and 2^70 does not fit a 64-bit integer, so the digits cannot
    // come from one.
    struct Case {
        double hours;
        std::string text;
    } cases[] = {
        {12.5, "12.50"},     {0, "0.00"},
        {0.125, "0.13"},     {-0.125, "-0.13"},
        {-0.5, "-0.50"},     {-12.25, "-12.25"},
        {1e6, "1000000.00"}, {std::ldexp(1, 70), "1180591620717411303424.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(hours_text(make_real48(c.hours)), c.text) << c.hours;
}

// Pins the byte offsets that class files depend on: the id at 0 with its low byte first, the last
// name's length at 4 and its letters at 5..19, the hours at 36..41 and the class year at 42.
TEST(StudentRecord, LayoutAndNames) {
    StudentRec rec;
    rec.id = 0x01020304;
    set_name(rec.last_name, "ABCDEFGHIJKLMNOPQ");  // cut to 15: the field is full
    rec.hours = make_real48(12.5);
    rec.class_year = 3;
    const auto* b = reinterpret_cast<const uint8_t*>(&rec);
    EXPECT_EQ(b[0], 0x04);
    EXPECT_EQ(b[3], 0x01);
    EXPECT_EQ(b[4], 15);
    EXPECT_EQ(b[19], 'O');
    EXPECT_EQ(b[36], 0x84);
    EXPECT_EQ(b[41], 0x48);
    EXPECT_EQ(b[42], 3);
    EXPECT_EQ(name_text(rec.last_name), "ABCDEFGHIJKLMNO");

    // A length read from a damaged file must not lead the reader beyond the 15 characters of the
    // field.
    rec.last_name.length = 200;  // corrupt: read as 15
    EXPECT_EQ(name_text(rec.last_name).size(), 15u);

    // Set to something other than zero first, to show that clearing a student leaves these bytes,
    // like the class year, as they were.
    rec.reserved = {9, 9, 9, 9};
    clear_student(rec);
    EXPECT_EQ(int32_t{rec.id}, 0);
    EXPECT_EQ(name_text(rec.last_name), "");
    EXPECT_EQ(rec.hours, Real48{});
    EXPECT_EQ(rec.class_year, 3);
    EXPECT_EQ(rec.reserved[0], 9);
}

// The ground for tests on real files. They use bare names throughout and rely on the scratch
// folder, which is constructed before SetUp runs and outlives the test body.
class ClassFiles : public ::testing::Test {
  protected:
    void SetUp() override { fresh_machine(); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // roster's code opens the file. Binary mode keeps the byte count exact.
    static void put(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The hours are left at their default, which the append test expects to find on disk as six
    // zero bytes.
    static StudentRec student(const char* last, int32_t id) {
        StudentRec rec;
        set_name(rec.last_name, last);
        set_name(rec.first_name, "Ann");
        rec.id = id;
        rec.class_year = 2;
        return rec;
    }
    ScratchFolder folder_;
};

TEST_F(ClassFiles, ExistenceAndCreation) {
    EXPECT_FALSE(file_exists("FRESHMAN.DAT"));
    create_class_file("FRESHMAN.DAT");
    // Names match whatever their case, as on DOS, even where the host's file system tells cases
    // apart.
    EXPECT_TRUE(file_exists("freshman.dat"));
    put("FRESHMAN.DAT", "xyz");
    // Creating over an existing file empties it: the three bytes are gone.
    create_class_file("FRESHMAN.DAT");
    EXPECT_EQ(std::filesystem::file_size("FRESHMAN.DAT"), 0u);
    EXPECT_FALSE(file_exists("..\\FRESHMAN.DAT"));
}

TEST_F(ClassFiles, RecordCountIgnoresAPartialRecord) {
    // A record takes 1268 bytes and the count rounds down: 1267 bytes hold none, and 2 * 1268 +
    // 100 = 2636 hold two.
    struct Case {
        size_t bytes;
        uint32_t records;
    } cases[] = {{0, 0}, {1267, 0}, {1268, 1}, {2 * 1268 + 100, 2}};
    for (const Case& c : cases) {
        put("C.DAT", std::string(c.bytes, '\x01'));
        ClassReader r = open_class_for_reading("C.DAT");
        EXPECT_EQ(r.record_count, c.records) << c.bytes;
        ClassFileRecord rec{};
        uint32_t read = 0;
        while (read_class_record(r, rec)) ++read;
        // The reader must stop where the count says, without handing out the 100 bytes left over.
        EXPECT_EQ(read, c.records) << c.bytes;
        close_class(r);
    }
    // A missing file opens as a class with no records, and the reader can still be closed.
    ClassReader missing = open_class_for_reading("NONE.DAT");
    EXPECT_EQ(missing.record_count, 0u);
    close_class(missing);
}

TEST_F(ClassFiles, AppendWritesWholeRecordsAndLoadsBack) {
    ASSERT_EQ(append_student("SOPHMR.DAT", student("Adams", 11)),
              AppendResult::saved);  // created, record 0
    ASSERT_EQ(append_student("SOPHMR.DAT", student("Baker", 22)), AppendResult::saved);
    std::string file = contents("SOPHMR.DAT");
    ASSERT_EQ(file.size(), 2u * 1268);
    EXPECT_EQ(file.substr(1268 + 42, 1), "\x02");  // class year at 42
    // The student takes the first 47 bytes of a record and the rest is written as zeros.
    EXPECT_EQ(file.substr(1268 + 47), std::string(1268 - 47, '\0'));
    EXPECT_EQ(file.substr(1268 + 36, 6), std::string(6, '\0'));  // hours 0

    ClassReader r = open_class_for_reading("SOPHMR.DAT");
    ClassFileRecord raw{};
    StudentRec rec;
    ASSERT_TRUE(read_class_record(r, raw));
    // Records come in file order, so the second read replaces Adams with Baker.
    ASSERT_TRUE(read_class_record(r, raw));
    copy_from_class_record(raw, rec);
    close_class(r);
    EXPECT_EQ(name_text(rec.last_name), "Baker");
    EXPECT_EQ(name_text(rec.first_name), "Ann");
    EXPECT_EQ(int32_t{rec.id}, 22);
}

TEST_F(ClassFiles, AFileOfPartRecordsIsNotAppendedTo) {
    // One record and 100 stray bytes; ten records of 47 bytes.
    for (const std::string& before : {std::string(1268 + 100, 'j'), std::string(470, 'k')}) {
        put("JUNIOR.DAT", before);
        EXPECT_EQ(append_student("JUNIOR.DAT", student("Cole", 33)), AppendResult::damaged);
        EXPECT_EQ(contents("JUNIOR.DAT"), before);
    }
}

TEST_F(ClassFiles, ADeviceTakesNoStudent) {
    // Device names count in either case, with an extension or with a colon. The result differs
    // from that of a damaged file.
    for (const char* device : {"NUL", "nul.dat", "CON:", "PRN", "LPT1", "COM1"}) {
        EXPECT_FALSE(file_exists(device)) << device;
        EXPECT_EQ(append_student(device, student("Cole", 33)), AppendResult::not_written) << device;
    }
}

// Appends with the host letting files grow to `limit` bytes only, so the write comes up short.
bool append_with_size_limit(const char* name, rlim_t limit_bytes) {
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail and the append report it.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit limit = old_limit;
    // Only the soft limit is lowered, so the old one can be set again without special rights.
    limit.rlim_cur = limit_bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    StudentRec rec;
    set_name(rec.last_name, "Dunn");
    rec.id = 44;
    bool ok = append_student(name, rec) == AppendResult::saved;
    // The limit is lifted before the handler returns, so no write can meet the limit with the
    // signal active again.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    return ok;
}

TEST_F(ClassFiles, AFailedAppendLeavesTheFileAsItWas) {
    const std::string before = std::string(1268, 'r');
    put("SENIOR.DAT", before);
    // The file holds 1268 bytes and needs 2536, so under a limit of 2000 only 732 bytes of the new
    // record fit. Those must be cut off again.
    EXPECT_FALSE(append_with_size_limit("SENIOR.DAT", 2000));
    EXPECT_EQ(contents("SENIOR.DAT"), before);
}

TEST_F(ClassFiles, AFailedAppendToANewFileLeavesNoFile) {
    // The file is new here, so undoing the append means removing it, not leaving it empty or with
    // 100 bytes.
    EXPECT_FALSE(append_with_size_limit("JUNIOR.DAT", 100));
    EXPECT_FALSE(file_exists("JUNIOR.DAT"));
}

}  // namespace
}  // namespace roster
