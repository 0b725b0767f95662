/*
 * Picks how many colours a terminal gets, turns PC colours and RGB values into inks for that
 * depth, and writes the escape sequences that move from one style to the next. An Ink has no
 * meaning without its depth: a packed 0xRRGGBB for rgb, a palette index for indexed256, and a
 * terminal colour 0..15 for the others. Styles must therefore be made and written with the same
 * depth. append_sgr writes differences, so its caller has to remember the style last sent.
 */
#include "pc/terminal/colour.h"

#include <algorithm>
#include <cstdlib>

#include "pc/video.h"

namespace pc::display {

namespace {

// The PC's colour order (blue is 1, red 4) against the terminal's (red is 1, blue 4).
constexpr uint8_t kAnsiForPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The channel levels of the 6x6x6 cube at indices 16..231. The first gap is 95 and the others 40,
// so the nearest is searched for rather than divided out.
constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The squared distance orders colours as the distance itself would, and its largest value, 3 * 255
// * 255, fits an int.
int distance2(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives index 1.
int nearest_cube_level(uint8_t v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(v - kCubeLevels[i]) < std::abs(v - kCubeLevels[best])) best = i;
    return best;
}

// Bit 3, the bright bit, passes through: PC colour 12 is bright red and becomes 8 + 1 = 9.
uint8_t ansi_for_pc(uint8_t pc) {
    return static_cast<uint8_t>(kAnsiForPc[pc & 7] | (pc & 8));
}

void append_number(std::string& out, unsigned v) {
    out += std::to_string(v);
}

// The parameters that set the foreground or background `ink`, each preceded by ';'.
void append_colour(std::string& out, Ink ink, bool background, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::mono:
            break;
        case ColourDepth::ansi8:
            out += ';';
            // The bright bit is lost here; emphasis() carries it as bold or blink.
            append_number(out, (background ? 40 : 30) + (ink & 7));
            break;
        case ColourDepth::ansi16:
            out += ';';
            // Ink 1 gives 31 or 41, ink 9 gives 91 or 101.
            append_number(out,
                          (ink < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (ink & 7));
            break;
        case ColourDepth::indexed256:
            out += background ? ";48;5;" : ";38;5;";
            append_number(out, ink & 0xFF);
            break;
        case ColourDepth::rgb:
            out += background ? ";48;2;" : ";38;2;";
            append_number(out, (ink >> 16) & 0xFF);
            out += ';';
            append_number(out, (ink >> 8) & 0xFF);
            out += ';';
            append_number(out, ink & 0xFF);
            break;
    }
}

// Attributes that come from the inks rather than from the colour parameters.
struct Emphasis {
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Emphasis&) const = default;
};

// At the depths not named here the colour parameters say everything, so no emphasis is set and a
// change of colour needs no reset.
Emphasis emphasis(const Style& s, ColourDepth depth) {
    Emphasis e;
    if (depth == ColourDepth::ansi8) {
        e.bold = s.fg >= 8;
        e.blink = s.bg >= 8;
    } else if (depth == ColourDepth::mono) {
        e.bold = s.fg >= 8;
        // Without colours, a background other than black or its bright form is shown by reversing.
        e.reverse = s.bg != 0 && s.bg != 8;
    }
    return e;
}

}  // namespace

// The order of the tests decides: no_color beats every other clue, and a direct colour clue beats
// the count. A terminal named linux with 256 colours gets indexed256, with 8 it gets ansi8.
ColourDepth choose_depth(const ColourClues& clues) {
    const int colours = clues.colours;
    if (clues.no_color) return ColourDepth::mono;
    if (clues.colorterm == "truecolor" || clues.colorterm == "24bit" || clues.rgb)
        return ColourDepth::rgb;
    if (colours >= 256) return ColourDepth::indexed256;
    if (colours >= 8 && clues.term.starts_with("linux")) return ColourDepth::ansi8;
    // Terminals that describe 8 colours (TERM=xterm) take the bright ones as 90-97 all the same.
    if (colours >= 8) return ColourDepth::ansi16;
    return ColourDepth::mono;
}

const std::array<Rgb, 16>& vga_text_colours() {
    // The first 16 entries of the standard palette are the text colours.
    static const std::array<Rgb, 16> kColours = [] {
        std::array<Rgb, 16> colours;
        for (int i = 0; i < 16; ++i) {
            const DacEntry& e = standard_vga_palette()[i];
            colours[i] = {widen_dac(e[0]), widen_dac(e[1]), widen_dac(e[2])};
        }
        return colours;
    }();
    return kColours;
}

// Starts from the best cube colour and lets a grey replace it only if strictly closer. For
// 170,170,170 the cube offers 175 at index 145, distance 75; grey step 16 is 168, distance 12, so
// the answer is 248. Indices 0..15 are not returned.
uint8_t nearest_256(Rgb c) {
    int ri = nearest_cube_level(c.r), gi = nearest_cube_level(c.g), bi = nearest_cube_level(c.b);
    Rgb cube{kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]};
    int best_index = 16 + 36 * ri + 6 * gi + bi;
    int best = distance2(c, cube);
    // The grey ramp 232..255 runs 8, 18, ..., 238: the step nearest the mean, and its neighbours.
    int mean = (c.r + c.g + c.b) / 3;
    // The + 5 rounds to the nearest step, and the clamp holds means below 8 or above 238 on the
    // ramp.
    int step = std::clamp((mean - 8 + 5) / 10, 0, 23);
    for (int k = std::max(0, step - 1); k <= std::min(23, step + 1); ++k) {
        uint8_t v = static_cast<uint8_t>(8 + 10 * k);
        int d = distance2(c, {v, v, v});
        if (d < best) best = d, best_index = 232 + k;
    }
    return static_cast<uint8_t>(best_index);
}

Ink ink_for_pc_colour(uint8_t pc, ColourDepth depth) {
    // Keeps the index inside the 16 text colours.
    pc &= 15;
    switch (depth) {
        case ColourDepth::indexed256:
            return nearest_256(vga_text_colours()[pc]);
        case ColourDepth::rgb: {
            Rgb c = vga_text_colours()[pc];
            return (Ink{c.r} << 16) | (Ink{c.g} << 8) | c.b;
        }
        default:
            return ansi_for_pc(pc);
    }
}

Ink ink_for_rgb(Rgb c, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::indexed256:
            return nearest_256(c);
        case ColourDepth::rgb:
            return (Ink{c.r} << 16) | (Ink{c.g} << 8) | c.b;
        default: {
            // The search runs in PC order, as the colour table does, and the winner is translated
            // to the terminal's order at the end. A tie keeps the lower PC number.
            uint8_t best = 0;
            for (uint8_t pc = 1; pc < 16; ++pc)
                if (distance2(c, vga_text_colours()[pc]) < distance2(c, vga_text_colours()[best]))
                    best = pc;
            return ansi_for_pc(best);
        }
    }
}

Style attribute_style(uint8_t attr, ColourDepth depth, bool mono_adapter) {
    // All four high bits go to the background, so bit 7 means a bright background here. Attribute
    // 0x1E is 14 on 1; at ansi16 that becomes inks 11 and 4, written as 93 and 44.
    uint8_t fg = attr & 15, bg = attr >> 4;
    Style s;
    if (mono_adapter) {
        // The monochrome adapter knows green-on-black shades only: reverse video (x111 x000),
        // invisible (x000 x000), underline (foreground x001), else normal; bit 3 brightens.
        bool bright = (attr & 8) != 0;
        // The mask leaves out bits 3 and 7, so 0x70, 0x78, 0xF0 and 0xF8 all count as reverse
        // video.
        if ((attr & 0x77) == 0x70) {
            fg = 0, bg = 7;
        } else if ((attr & 0x77) == 0) {
            fg = 0, bg = 0;
        } else {
            // 0x01 is underlined in colour 7 and 0x09 underlined in colour 15; the attribute's own
            // background is dropped.
            s.underline = (attr & 7) == 1;
            fg = bright ? 15 : 7, bg = 0;
        }
    }
    s.fg = ink_for_pc_colour(fg, depth);
    s.bg = ink_for_pc_colour(bg, depth);
    return s;
}

// A null `from` means the terminal's state is unknown, and everything is set from scratch.
void append_sgr(std::string& out, const Style* from, const Style& to, ColourDepth depth) {
    Emphasis want = emphasis(to, depth);
    // Switching an emphasis off needs a reset, and a reset needs everything set again.
    bool reset =
        from == nullptr || emphasis(*from, depth) != want || (from->underline && !to.underline);
    std::string params;
    if (reset) {
        // The 0 has to come first: parameters apply from left to right, and it would clear
        // whatever stood before it.
        params += ";0";
        if (want.bold) params += ";1";
        if (want.blink) params += ";5";
        if (want.reverse) params += ";7";
    }
    if (to.underline && (reset || !from->underline)) params += ";4";
    // A reset also returns the colours to the terminal's defaults, so both are sent again even
    // when unchanged.
    if (reset || from->fg != to.fg) append_colour(params, to.fg, false, depth);
    if (reset || from->bg != to.bg) append_colour(params, to.bg, true, depth);
    // Nothing to change must write nothing, because a sequence without parameters is itself a
    // reset. In mono, a change of ink that leaves the emphasis alone ends here.
    if (params.empty()) return;
    out += "\x1b[";
    // Copies from position 1 to drop the leading ';': ";0;1;31" goes out as "0;1;31".
    out.append(params, 1);
    out += 'm';
}

}  // namespace pc::display
