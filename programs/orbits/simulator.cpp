#include "orbits/simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx13/graph.h"
#include "gfx13/keys.h"
#include "pc/keyboard.h"
namespace orbits {

namespace {

constexpr int64_t kOriginX = 160, kOriginY = 90;  // the Sun's centre before scrolling
constexpr double kZoom = 1.5;
constexpr double kScroll = 5;

constexpr uint8_t kEscape = 27;
constexpr uint8_t kF1 = pc::scan_code(pc::Scan::f1), kF2 = pc::scan_code(pc::Scan::f2),
                  kF3 = pc::scan_code(pc::Scan::f3), kF4 = pc::scan_code(pc::Scan::f4);
constexpr uint8_t kUp = pc::scan_code(pc::Scan::up), kLeft = pc::scan_code(pc::Scan::left),
                  kRight = pc::scan_code(pc::Scan::right), kDown = pc::scan_code(pc::Scan::down);

// The radius in pixels of a body of `size` under `scale`.
uint16_t radius_for(double size, double scale) {
    return clamp_radius(round_wide(size * scale / 10000));
}

// `format` applied to `value`.
std::string formatted(const char* format, double value) {
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<size_t>(std::max(length, 0)), ' ');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

// The scale in fixed-point notation with two decimals, at least four characters wide, halves
// rounded away from zero. printf rounds exact halves to even; the only reals exactly halfway
// between two hundredths are odd multiples of 1/8 (91.125 after six zooms in), written with
// three decimals exactly and then rounded up by hand (their second decimal is 2 or 7: no carry).
std::string scale_text(double scale) {
    if (std::abs(std::fmod(scale * 8, 2)) != 1) {
        return formatted("%4.2f", scale);
    }
    std::string text = formatted("%.3f", scale);
    text.pop_back();
    ++text.back();
    return text;
}

// `next` becomes the scale unless it leaves the normal reals: an overflow to infinity, or an
// underflow towards zero, from which no zoom would come back.
void zoom_to(double& scale, double next) {
    if (std::isnormal(next)) scale = next;
}

void zoom_in(double& scale) {
    zoom_to(scale, scale * kZoom);
}
void zoom_out(double& scale) {
    zoom_to(scale, scale / kZoom);
}

}  // namespace

int64_t round_wide(double v) {
    constexpr double low = INT32_MIN, high = INT32_MAX;
    if (std::isnan(v)) return INT32_MIN;
    return static_cast<int64_t>(std::round(std::clamp(v, low, high)));
}

int16_t clamp_coordinate(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

uint16_t clamp_radius(int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, UINT16_MAX));
}

void set_colours() {
    gfx13::set_dac_entry(kBackground, 0, 0, 0);
    gfx13::set_dac_entry(kBodyColour, 63, 63, 63);
    gfx13::set_dac_entry(kAxisColour, 63, 0, 63);
}

void draw_scene(const View& view) {
    // The axes span 0..200 and 0..320; the line's clipping leaves row 0 and column 0 out.
    const int16_t axis_x = clamp_coordinate(round_wide(view.view_x + kOriginX));
    const int16_t axis_y = clamp_coordinate(round_wide(view.view_y + kOriginY));
    gfx13::draw_line(axis_x, 0, axis_x, 200, kAxisColour, gfx13::back_page);
    gfx13::draw_line(0, axis_y, 320, axis_y, kAxisColour, gfx13::back_page);
    draw_body(*sun, view.view_x, view.view_y, view);
}

Placement place_body(const Body& body, double offset_x, double offset_y, const View& view) {
    const int64_t sx = round_wide(body.prev_x * view.space_scale + kOriginX + offset_x);
    const int64_t sy = round_wide(body.prev_y * view.space_scale + kOriginY + offset_y);
    Placement p{};
    p.x = clamp_coordinate(sx);
    p.y = clamp_coordinate(sy);
    p.label_y = clamp_coordinate(sy - 4);
    // The Sun is known by its size; it is drawn wherever its centre lies.
    if (std::trunc(body.size) == 46) {
        p.radius = radius_for(body.size, view.sun_scale);
        p.circle = true;
    } else {
        p.radius = radius_for(body.size, view.planet_scale);
        p.circle = std::abs(sx - kOriginX) < 160 && std::abs(sy - kOriginY) < 90;
    }
    // Names within 10 pixels of the parent would crowd it; the Sun, at distance 0, keeps its own.
    const double distance = std::sqrt(body.prev_x * body.prev_x + body.prev_y * body.prev_y);
    p.label = view.labels_on && std::abs(distance * view.space_scale - 5) > 4.99999;
    return p;
}

void draw_body(const Body& body, double offset_x, double offset_y, const View& view) {
    const Placement p = place_body(body, offset_x, offset_y, view);
    if (p.circle) gfx13::draw_circle(p.x, p.y, p.radius, kBodyColour, gfx13::back_page);
    if (p.label) gfx13::draw_text(name_of(body), p.x, p.label_y, kBodyColour, gfx13::back_page);
    for (const Body* satellite : body.satellites) {
        if (satellite == nullptr) continue;
        draw_body(*satellite, offset_x + body.prev_x * view.space_scale,
                  offset_y + body.prev_y * view.space_scale, view);
    }
}

std::array<std::string, 3> status_lines(const View& view) {
    return {"Space:  " + scale_text(view.space_scale), "Planet: " + scale_text(view.planet_scale),
            "Sun:    " + scale_text(view.sun_scale)};
}

void draw_status(const View& view) {
    constexpr int16_t rows[3] = {1, 10, 20};
    const auto lines = status_lines(view);
    for (size_t i = 0; i < lines.size(); ++i) {
        gfx13::draw_text(lines[i], 1, rows[i], kStatusColour, gfx13::back_page);
    }
}

void apply_key(View& view, uint8_t character, uint8_t extended) {
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    switch (character) {
        case 'I':
            zoom_in(view.space_scale);
            zoom_in(view.planet_scale);
            zoom_in(view.sun_scale);
            return;
        case 'D':
            zoom_out(view.space_scale);
            zoom_out(view.planet_scale);
            zoom_out(view.sun_scale);
            return;
        case 'T':
            view.labels_on = !view.labels_on;
            return;
        default:
            break;
    }
    switch (extended) {
        case kF1:
            zoom_in(view.planet_scale);
            break;
        case kF2:
            zoom_out(view.planet_scale);
            break;
        case kF3:
            zoom_in(view.sun_scale);
            break;
        case kF4:
            zoom_out(view.sun_scale);
            break;
        case kUp:
            view.view_y -= kScroll;
            break;
        case kDown:
            view.view_y += kScroll;
            break;
        case kLeft:
            view.view_x -= kScroll;
            break;
        case kRight:
            view.view_x += kScroll;
            break;
        default:
            break;
    }
}

bool run_frame(View& view) {
    gfx13::clear_page(kBackground, gfx13::back_page);
    step_planets();
    draw_scene(view);
    if (view.labels_on) draw_status(view);
    uint8_t character = 0, extended = 0;
    gfx13::read_key(character, extended);
    apply_key(view, character, extended);
    gfx13::copy_page(gfx13::back_page, gfx13::kScreen);
    return character == kEscape;
}

void Main() {
    build_bodies();
    gfx13::set_graphics_mode();
    gfx13::alloc_page();
    gfx13::clear_page(kBackground, gfx13::back_page);
    View view;
    set_colours();
    while (!run_frame(view)) {
    }
    gfx13::free_page();
    gfx13::set_text_mode();
    free_bodies();
}

}  // namespace orbits
