// The planet model: the table of the Sun and the nine planets, the body records built from it,
// and the position-Verlet step that moves every planet under an inverse-square pull towards the
// Sun. Coordinates are centred on the Sun at (0, 0), y growing downwards as on the screen.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace orbits {

// One row of the planet table: start prev_x, start prev_y, start x, speed and size (the Sun's
// start x and speed are not used).
struct PlanetRow {
    std::string_view name;
    double start_prev_x, start_prev_y, start_x, speed, size;
};

// Row 0 is the Sun, rows 1 to 9 Mercury to Pluto.
extern const std::array<PlanetRow, 10> planet_table;

// The step of `step_planets`; one step advances the model by time_step / 60 time units.
inline constexpr double time_step = 3.0;

// The attraction constant: the cube of Earth's start distance.
inline constexpr double kAttraction = 6.35 * 6.35 * 6.35;

inline constexpr int kSatelliteSlots = 20;
inline constexpr int kNameCapacity = 20;

// A body record on the program's heap. `prev_x`, `prev_y` is the position one step back (the one
// drawn), `cur_x`, `cur_y` the current one; `size` is the radius in model units.
struct Body {
    std::array<char, kNameCapacity + 1> name;  // NUL-terminated
    double prev_x, prev_y;
    double cur_x, cur_y;
    double size;
    std::array<Body*, kSatelliteSlots> satellites;  // slot n at index n - 1; nullptr is empty
};

// The body's name.
std::string_view name_of(const Body& body);

// The root of the body tree (nullptr outside build_bodies .. free_bodies): slots 1 to 9 hold
// Mercury to Pluto, every other slot is empty.
extern Body* sun;

// Creates `sun` and its nine planets from `planet_table` on the heap (run-time error 203 when
// the heap cannot supply them). Every planet starts at (d, 0) moving speed * time_step / 60
// along y.
void build_bodies();

// Advances every body in the Sun's satellite slots by one `step_body` with `time_step`; the Sun
// itself and satellites of planets are not stepped.
void step_planets();

// One position-Verlet step of `body` over `dt`, pulled towards (0, 0) by kAttraction / r^2. A
// body at the Sun's centre (r = 0) stays where it is.
void step_body(Body& body, double dt);

// Gives the nine planet records and then `sun` back to the heap.
void free_bodies();

}  // namespace orbits
