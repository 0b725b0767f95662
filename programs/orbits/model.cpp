/*
 * Keeps the body tree on the program's heap and moves the planets in it. build_bodies hangs nine
 * records from sun, step_planets advances them through step_body, and free_bodies returns them
 * all, so stepping needs a built tree. Velocity is not stored: it is the difference between a
 * body's current and previous positions.
 */
#include "orbits/model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "pc/heap.h"

namespace orbits {

const std::array<PlanetRow, 10> planet_table = {{
    {"Sun", 0, 0, 0, 0, 46.52471},
    {"Mercury", 2.457, 0, 2.457, -10.534, 0.16303},
    {"Venus", 4.591, 0, 4.591, -7.706, 0.40455},
    {"Earth", 6.35, 0, 6.35, -6.553, 0.42634},
    {"Mars", 9.677, 0, 9.677, -5.309, 0.22684},
    {"Jupiter", 33.039, 0, 33.039, -2.874, 4.77279},
    {"Saturn", 59.43, 0, 59.43, -2.123, 4.01075},
    {"Uranus", 121.806, 0, 121.806, -1.496, 1.69788},
    {"Neptune", 190.868, 0, 190.868, -1.195, 1.62435},
    {"Pluto", 250.444, 0, 250.444, -1.043, 0.0752},
}};

Body* sun = nullptr;

namespace {

// A body named after `row` with empty satellite slots, on the heap.
Body* new_body(const PlanetRow& row) {
    // Value-initialising zeroes the record, so the satellite slots start null, the name copied
    // below stays NUL-terminated and the Sun's current position is (0, 0).
    auto* body = std::construct_at(static_cast<Body*>(pc::heap::alloc(sizeof(Body))));
    std::copy_n(row.name.begin(), std::min<size_t>(row.name.size(), kNameCapacity),
                body->name.begin());
    body->size = row.size;
    return body;
}

void delete_body(Body* body) {
    std::destroy_at(body);
    pc::heap::release(body, sizeof(Body));
}

}  // namespace

std::string_view name_of(const Body& body) {
    return body.name.data();
}

void build_bodies() {
    sun = new_body(planet_table[0]);
    sun->prev_x = planet_table[0].start_prev_x;
    sun->prev_y = planet_table[0].start_prev_y;
    for (size_t j = 1; j < planet_table.size(); ++j) {
        const PlanetRow& row = planet_table[j];
        Body* planet = new_body(row);
        planet->prev_x = row.start_prev_x;
        planet->prev_y = row.start_prev_y;
        planet->cur_x = row.start_x;
        // For Earth -6.553 * 3 / 60 = -0.32765; with prev_y at 0 this offset is the starting
        // velocity, up the screen.
        planet->cur_y = row.speed * time_step / 60;
        sun->satellites[j - 1] = planet;
    }
}

void step_planets() {
    for (Body* planet : sun->satellites) {
        if (planet != nullptr) step_body(*planet, time_step);
    }
}

void step_body(Body& body, double dt) {
    const double r = std::sqrt(body.cur_x * body.cur_x + body.cur_y * body.cur_y);
    if (r == 0) return;  // no direction to pull in, and a / r^2 would divide by zero
    const double a = (dt / 60) * (dt / 60) * kAttraction / (r * r);
    // The direction of the current position; on the y axis it is what atan2 gives, +-pi/2.
    double theta;
    if (body.cur_x > 0) {
        theta = std::atan(body.cur_y / body.cur_x);
    } else if (body.cur_x < 0) {
        // atan covers only the right half-plane, so half a turn is taken off: (-3, 4) gives -0.927
        // - 3.142 = -4.069, with cosine -0.6 and sine 0.8.
        theta = std::atan(body.cur_y / body.cur_x) - std::numbers::pi;
    } else {
        theta = std::atan2(body.cur_y, body.cur_x);
    }
    // Both deltas need the old previous position, so they are taken before it is overwritten.
    const double dx = (body.cur_x - body.prev_x) - a * std::cos(theta);
    const double dy = (body.cur_y - body.prev_y) - a * std::sin(theta);
    body.prev_x = body.cur_x;
    body.prev_y = body.cur_y;
    body.cur_x += dx;
    body.cur_y += dy;
}

void free_bodies() {
    // The planets go first because their only pointers lie in the Sun's record.
    for (Body*& planet : sun->satellites) {
        if (planet != nullptr) delete_body(planet);
        planet = nullptr;
    }
    delete_body(sun);
    sun = nullptr;
}

}  // namespace orbits
