// The solar-system simulator: the Sun and the planets of the model drawn as white circles with
// their names, magenta axes through the Sun and three lines of zoom factors, one model step and
// at most one key per frame.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "orbits/model.h"

namespace orbits {

// Palette indexes the simulator draws with.
inline constexpr uint8_t kBackground = 0;
inline constexpr uint8_t kAxisColour = 1;
inline constexpr uint8_t kBodyColour = 255;
inline constexpr uint8_t kStatusColour = 15;  // as the BIOS mode set loads it

// The view the keys change: the three scales, the scroll offset and whether names show.
struct View {
    double space_scale = 8.0;       // pixels per model distance unit
    double planet_scale = 70000.0;  // a planet's radius is round(size * planet_scale / 10000)
    double sun_scale = 2250.0;      // the Sun's radius is round(size * sun_scale / 10000)
    double view_x = 0, view_y = 0;  // scroll offset in pixels
    bool labels_on = true;          // names and status lines
};

// The nearest integer to `v`, halves away from zero, held to the 32-bit range so that sums with
// screen offsets cannot overflow; NaN is taken as far off to the low side.
int64_t round_wide(double v);
// `v` held to the 16-bit signed range of screen coordinates: far-off points stay far off.
int16_t clamp_coordinate(int64_t v);
// `v` held to 0..65535, the range of a circle's radius.
uint16_t clamp_radius(int64_t v);

// Sets DAC entries 0 (black), 255 (white) and 1 (magenta), in that order.
void set_colours();

// Draws the two axes through the Sun's centre and then the body tree from `sun` on `back_page`.
void draw_scene(const View& view);

// Where and how `draw_body` shows a body: its centre, its circle's radius, where its name goes,
// and whether the circle and the name are drawn. Coordinates are held to the 16-bit range.
struct Placement {
    int16_t x, y;
    uint16_t radius;
    int16_t label_y;  // the name's top row, 4 rows above the centre
    bool circle, label;
};

// The placement of `body` at `offset_x`, `offset_y` pixels from the screen's origin point
// (160, 90): the Sun's circle always, a planet's only when its centre lies within columns
// 1..319 and rows 1..179; the name (with labels on) when the body lies more than 9.99999 pixels
// from its parent or within 0.00001 pixels of its centre.
Placement place_body(const Body& body, double offset_x, double offset_y, const View& view);

// Draws `body` as `place_body` places it, on `back_page`, and then its satellites around it.
void draw_body(const Body& body, double offset_x, double offset_y, const View& view);

// The three status texts: "Space:  ", "Planet: " and "Sun:    " each followed by its scale with
// two decimals, right-aligned in at least four characters.
std::array<std::string, 3> status_lines(const View& view);

// Draws the status texts at (1, 1), (1, 10) and (1, 20) in colour 15 on `back_page`.
void draw_status(const View& view);

// Applies one key of the simulator's table to `view`; any other key does nothing. A zoom step
// that would take a scale out of the range of normal reals is not taken.
void apply_key(View& view, uint8_t character, uint8_t extended);

// One frame: clears `back_page`, steps the planets, draws the scene and (with labels) the
// status, reads at most one key and applies it, and shows the page. True when the key was Escape.
bool run_frame(View& view);

// The program: builds the bodies, opens mode 13h and the off-screen page, runs frames until
// Escape, then frees the page, goes back to text mode and frees the bodies.
void Main();

}  // namespace orbits
