/*
 * Checks when two display frames count as the same picture, and what a snapshot keeps of a frame
 * it takes. A table applies one change to a copy of a snapshot and compares both frames, expecting
 * a difference just where the mode shows the changed part. Then one snapshot takes a graphics
 * frame and after it a text frame, so leftovers of the first would show in the second.
 */
#include "pc/display/display.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using pc::display::Snapshot;

// What a change does to the picture: each case changes one thing of a snapshot in `mode`.
struct Change {
    const char* what;
    uint8_t mode;
    std::function<void(Snapshot&)> change;
    bool same;
};

TEST(SamePicture, IsWhatTheModeShows) {
    // Text cells are byte pairs, so text[10] is a character and text[11] its attribute; pixel
    // 63999 and DAC entry 255 are the last of their arrays.
    const Change cases[] = {
        {"a text cell", pc::kModeColourText, [](Snapshot& s) { s.text[10] = 'A'; }, false},
        {"an attribute", pc::kModeMonoText, [](Snapshot& s) { s.text[11] = 0x70; }, false},
        {"the cursor's place", pc::kModeColourText, [](Snapshot& s) { s.cursor.row = 3; }, false},
        {"the cursor's shape", pc::kModeColourText, [](Snapshot& s) { s.cursor.start = 0x20; },
         false},
        {"the cursor in mode 13h", pc::kModeGraphics, [](Snapshot& s) { s.cursor.row = 3; }, true},
        {"a pixel", pc::kModeGraphics, [](Snapshot& s) { s.pixels[64000 - 1] = 4; }, false},
        {"a DAC entry", pc::kModeGraphics, [](Snapshot& s) { s.dac[255][2] = 1; }, false},
        {"the pointer shown", pc::kModeGraphics, [](Snapshot& s) { s.pointer.shown = true; },
         false},
        {"a hidden pointer's place", pc::kModeGraphics, [](Snapshot& s) { s.pointer.x = 5; }, true},
        {"the mode", pc::kModeColourText, [](Snapshot& s) { s.mode = pc::kModeMonoText; }, false},
    };
    for (const Change& c : cases) {
        Snapshot a;
        a.mode = c.mode;
        // Copied after the mode is set, so the two differ by the change alone.
        Snapshot b = a;
        c.change(b);
        pc::display::Frame fa = a.frame(), fb = b.frame();
        fb.refresh = 99;  // the refresh is not part of the picture
        EXPECT_EQ(pc::display::same_picture(fa, fb), c.same) << c.what;
    }
}

TEST(Snapshot, TakesWhatTheModeShowsAndZeroesTheRest) {
    Snapshot shown;
    shown.mode = pc::kModeGraphics;
    shown.pixels.fill(7);
    shown.dac.fill({1, 2, 3});
    shown.text.fill(9);
    Snapshot s;
    // Old text that take must clear: text[0] has to end as 0, neither this 1 nor the source's 9.
    s.text.fill(1);
    s.take(shown.frame());
    EXPECT_TRUE(pc::display::same_picture(s.frame(), shown.frame()));
    EXPECT_EQ(s.pixels[123], 7);
    EXPECT_EQ(s.text[0], 0);
    // And back to text: the pixels and the palette are cleared away.
    Snapshot text;
    text.text.fill(2);
    s.take(text.frame());
    EXPECT_TRUE(pc::display::same_picture(s.frame(), text.frame()));
    EXPECT_EQ(s.pixels[123], 0);
    EXPECT_EQ(s.dac[7], (pc::DacEntry{}));
}

}  // namespace
