// skyintro: the title screen of orbits. Fades the picture STARS.PIC in and out, then shows the
// instructions in white over red bands that cycle downwards until a key is pressed.
#include <array>
#include <string_view>

#include "gfx13/graph.h"
#include "gfx13/keys.h"
#include "pc/crt.h"
#include "pc/runtime.h"
#include "program_manifest.h"

namespace skyintro {

namespace {

gfx13::Palette sky_palette{};

constexpr uint8_t kTextColour = 255;
constexpr uint8_t kBandFirst = 1, kBandLast = 202;

const std::array<std::string_view, 12> intro_text = {
    "Orbits - a solar system simulator",
    "December 2026",
    "",
    "This program is designed to visualize",
    "the nine planets revolving around the",
    "sun.  Use the arrow keys to move, F1",
    "and F2 to zoom planet sizes, Use I and",
    "D to zoom in and out of the entire map",
    "Press T to toggle labels.  The program",
    "shows the correct speed, size, and",
    "distance form sun.  Escape quits the",  // "form": the program's own, kept
    "program.",
};

void set_entry(int i, uint8_t red, uint8_t green, uint8_t blue) {
    sky_palette[3 * i] = red;
    sky_palette[3 * i + 1] = green;
    sky_palette[3 * i + 2] = blue;
}

// Red rising from 0 to 50 over entries 1..101 and falling back over 102..202, two entries per
// step; white text at 255; black everywhere else.
void build_band_palette() {
    gfx13::fill_palette(sky_palette, 0);
    for (int i = 1; i <= 101; ++i) set_entry(i, static_cast<uint8_t>((i - 1) / 2), 0, 0);
    for (int i = 102; i <= 202; ++i) set_entry(i, static_cast<uint8_t>(50 - (i - 102) / 2), 0, 0);
    set_entry(kTextColour, 63, 63, 63);
}

void show_picture() {
    gfx13::set_graphics_mode();
    gfx13::set_all_dac(0);
    gfx13::load_picture("STARS.PIC", gfx13::kScreen, sky_palette);
    gfx13::fade_in(sky_palette, 15);
    pc::crt::delay(1000);
    gfx13::fade_out(5);
}

void show_instructions() {
    gfx13::clear_page(0, gfx13::kScreen);
    build_band_palette();
    gfx13::set_all_dac(0);
    for (int16_t y = 0; y < gfx13::kPageHeight; ++y) {
        gfx13::draw_line_unclipped(0, y, 319, y, static_cast<uint8_t>(y + 1), gfx13::kScreen);
    }
    for (int i = 1; i <= 12; ++i) {
        gfx13::draw_text(intro_text[i - 1], 1, static_cast<int16_t>(12 * i + 15), kTextColour,
                         gfx13::kScreen);
    }
    gfx13::fade_in(sky_palette, 0);
    // The bands move down one row a step; the key that ends this is left for flush_keys.
    do {
        gfx13::rotate_palette(sky_palette, kBandFirst, kBandLast, 0);
        pc::crt::delay(10);
        gfx13::write_palette(sky_palette);
    } while (!pc::crt::key_pressed());
}

}  // namespace

// The whole program: picture, instructions, then back to text mode with the keys discarded.
void main_program() {
    show_picture();
    show_instructions();
    gfx13::fade_out(0);
    gfx13::set_text_mode();
    gfx13::flush_keys();
}

}  // namespace skyintro

int main(int argc, char** argv) {
    pc::run(argc, argv, manifest::kName, skyintro::main_program, manifest::kPrefers);
}
