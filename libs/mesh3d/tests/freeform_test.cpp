/*
 * Checks the freeform reader on in-memory text and the loader on real files. The reader tests go
 * through Parse, which feeds ReadFreeform in small pieces and returns its status, with the quads
 * left in the caller's vector. The loader tests write a file into a scratch folder, load it by its
 * DOS name and inspect the global mesh, which the fixture frees after each test.
 */
#include "mesh3d/freeform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/testing.h"

namespace mesh3d {
namespace {

// Parses `text`, handed over `chunk` bytes at a time so that tokens cross buffer refills.
FreeformStatus Parse(const std::string& text, std::vector<FreeformNumbers>& quads,
                     int32_t max_quads = MaxQuads, uint32_t chunk = 3) {
    // The callback holds this by reference, so each refill goes on where the last one stopped.
    // Once the text is used up it returns 0, which the reader takes as the end.
    size_t pos = 0;
    return ReadFreeform(
        [&](char* buffer, uint32_t capacity) {
            const size_t n = std::min<size_t>({capacity, chunk, text.size() - pos});
            std::memcpy(buffer, text.data() + pos, n);
            pos += n;
            return static_cast<uint32_t>(n);
        },
        quads, max_quads);
}

// The unit square at z = 0, with corners (0, 0), (1, 0), (1, 1) and (0, 1).
const FreeformNumbers kSquare{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const FreeformNumbers kZero{};

// SkipLine takes one line break after the twelfth number. A second break is still text when the
// loop tests for the end, so it starts another quad, whose numbers all read as 0.
TEST(FreeformReader, QuadsOfWellFormedFiles) {
    const struct {
        const char* name;
        std::string text;
        std::vector<FreeformNumbers> quads;
    } cases[] = {
        {"single square", "0 0 0 1 0 0 1 1 0 0 1 0", {kSquare}},
        {"ends after the line break", "0 0 0 1 0 0 1 1 0 0 1 0\r\n", {kSquare}},
        {"empty line after the last", "0 0 0 1 0 0 1 1 0 0 1 0\r\n\r\n", {kSquare, kZero}},
        {"empty file", "", {}},
        {"comment after twelve numbers",
         "0 0 0 1 0 0 1 1 0 0 1 0  front wall 13 14\n1 2 3 4 5 6 7 8 9 10 11 12 ; back\n",
         {kSquare, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
        {"a quad over several lines, tabs and LF ends", "0 0 0\n1\t0 0\n1 1 0\n0 1 0\n", {kSquare}},
        {"CR alone ends a line",
         "0 0 0 1 0 0 1 1 0 0 1 0 x\r-1 -2 -3 0 0 0 0 0 0 0 0 0",
         {kSquare, {-1, -2, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"file ends inside a quad", "1 2 3 4 5", {{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}}},
        {"Ctrl-Z ends the text",
         "0 0 0 1 0 0 1 1 0 0 1 0\r\n\x1a"
         "1 2 3",
         {kSquare}},
        {"Ctrl-Z inside a quad", "7 8\x1a 9", {{7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"signs and hexadecimal",
         "+5 -7 $1F $ff -$10 $FFFFFFFF 2147483647 -2147483648 $7FFFFFFF $80000000 0 -0",
         {{5, -7, 31, 255, -16, -1, 2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1, 0,
           0}}},
    };
    for (const auto& c : cases) {
        std::vector<FreeformNumbers> quads;
        EXPECT_EQ(Parse(c.text, quads), FreeformStatus::Ok) << c.name;
        EXPECT_EQ(quads, c.quads) << c.name;
    }
}

// A sign or "$" needs a digit in the same token, so "- 1" and "$ 1" fail although a number
// follows. The overflow cases lie one past the limits: 2147483648, -2147483649 and the 33-bit
// $100000000.
TEST(FreeformReader, BadTokensStopTheReading) {
    const char* cases[] = {
        "0 0 0 1 0 0 1 1 0 0 1 x",
        "1.5 0 0 0 0 0 0 0 0 0 0 0",
        "- 1",
        "$ 1",
        "$G1",
        "12a",
        "2147483648",
        "-2147483649",
        "$100000000",
        "1,2",
        "--1",
        "0x10",
    };
    for (const char* text : cases) {
        std::vector<FreeformNumbers> quads;
        EXPECT_EQ(Parse(text, quads), FreeformStatus::BadNumber) << text;
    }
    // The comment after the twelfth number is never parsed, but a bad number in a later quad is.
    std::vector<FreeformNumbers> quads;
    EXPECT_EQ(Parse("0 0 0 1 0 0 1 1 0 0 1 0 x\n0 0 y\n", quads), FreeformStatus::BadNumber);
    // A quad is appended after all twelve numbers are read, so the first stays and the broken
    // second leaves nothing.
    EXPECT_EQ(quads, std::vector<FreeformNumbers>{kSquare});
}

TEST(FreeformReader, MoreQuadsThanTheListsHoldAreRefused) {
    std::string text;
    for (int i = 0; i < 3; ++i) text += "0 0 0 1 0 0 1 1 0 0 1 0\n";
    std::vector<FreeformNumbers> quads;
    EXPECT_EQ(Parse(text, quads, 3, 4096), FreeformStatus::Ok);
    // ReadFreeform appends and counts what the vector already holds, so leftovers would use up the
    // limit of 3.
    quads.clear();
    // The extra line break leaves one character after the third quad, enough for the loop to run
    // again with 3 >= 3 and refuse.
    EXPECT_EQ(Parse(text + "\n", quads, 3, 4096), FreeformStatus::TooManyQuads);
    EXPECT_LE(quads.size(), 3u);
}

// Loads from a file in a fresh current folder, as DOS names are looked up there.
class LoadTest : public ::testing::Test {
  protected:
    // The mesh is global and outlives the fixture, so its records are given back here even when an
    // ASSERT ends a test early.
    void TearDown() override { FreeMesh(); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load. Binary mode keeps CR LF as written.
        std::ofstream(folder_.path() / name, std::ios::binary) << text;
    }
    // A folder of its own: the tests of this program run side by side.
    pc::testing::ScratchFolder folder_;
};

TEST_F(LoadTest, ScalesFileUnitsByTwoModelUnits) {
    Write("box.dat", "0 0 0 1 0 0 1 1 0 0 1 0 floor\r\n-3 2 $10 0 0 0 0 0 0 0 0 4194304\r\n");
    ASSERT_TRUE(LoadFreeformObject("BOX.DAT"));  // DOS names match in any case
    ASSERT_EQ(QuadCount, 2);
    EXPECT_EQ(ModelQuads[0]->Corners[2].X, 512);
    EXPECT_EQ(ModelQuads[0]->Corners[2].Y, 512);
    EXPECT_EQ(ModelQuads[0]->Corners[3].Y, 512);
    EXPECT_EQ(ModelQuads[1]->Corners[0].X, -1536);
    EXPECT_EQ(ModelQuads[1]->Corners[0].Z, 8192);
    // 4194304 x 512 = 2147483648, one past the largest int32_t, whose low 32 bits read as the
    // smallest. That value is written as a difference because 2147483648 does not fit an int.
    EXPECT_EQ(ModelQuads[1]->Corners[3].Z, -2147483647 - 1);  // 2^22 x 512 wraps, defined
    EXPECT_NE(ViewQuads[1], nullptr);
}

TEST_F(LoadTest, TooManyQuadsLeaveTheMeshEmpty) {
    std::string text;
    // The <= writes MaxQuads + 1 lines, one quad over the limit.
    for (int i = 0; i <= MaxQuads; ++i) text += "0 0 0 1 0 0 1 1 0 0 1 0\n";
    Write("BOX.DAT", text);
    EXPECT_FALSE(LoadFreeformObject("BOX.DAT"));
    EXPECT_EQ(QuadCount, 0);
}

}  // namespace
}  // namespace mesh3d
