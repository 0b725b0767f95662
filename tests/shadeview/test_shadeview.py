"""shadeview end to end: the refusal of bad grid sizes, the frames, the palette and the overlay.

The expected pictures are worked out here from the program's own arithmetic: the fixed-point
rotation and projection of the mesh engine, the kit's scan-line fill and its 5-pixel font.
"""

import math
import re
import unittest

from pcrun import run

WHITE = 255

# Rows 9..13 of the built-in font's glyphs used by the overlay, as the left byte of each row.
GLYPHS = {
    "R": [0xC0, 0xA0, 0xC0, 0xA0, 0xA0], "a": [0x00, 0x40, 0xA0, 0xE0, 0xA0],
    "t": [0x00, 0xE0, 0x40, 0x40, 0x40], "e": [0x00, 0xE0, 0xC0, 0x80, 0xE0],
    ":": [0x00, 0x00, 0x80, 0x00, 0x80], "S": [0x60, 0x80, 0x40, 0x20, 0xC0],
    "c": [0x00, 0x60, 0x80, 0x80, 0x60], "A": [0x40, 0xA0, 0xE0, 0xA0, 0xA0],
    "n": [0x00, 0x90, 0xD0, 0xB0, 0x90], "g": [0x00, 0x60, 0x80, 0xA0, 0x60],
    "l": [0x00, 0x80, 0x80, 0x80, 0xE0], "X": [0xA0, 0xA0, 0x40, 0xA0, 0xA0],
    "Y": [0xA0, 0xA0, 0x40, 0x40, 0x40], "Z": [0xE0, 0x20, 0x40, 0x80, 0xE0],
    ".": [0x00, 0x00, 0x00, 0x00, 0x80], "-": [0x00, 0x00, 0xF0, 0x00, 0x00],
    "0": [0xE0, 0xA0, 0xA0, 0xA0, 0xE0], "1": [0x80, 0x80, 0x80, 0x80, 0x80],
    "2": [0xE0, 0x20, 0xE0, 0x80, 0xE0], "3": [0xE0, 0x20, 0x60, 0x20, 0xE0],
    "4": [0xA0, 0xA0, 0xE0, 0x20, 0x20], "5": [0xE0, 0x80, 0xE0, 0x20, 0xE0],
    "6": [0xE0, 0x80, 0xE0, 0xA0, 0xE0], "7": [0xE0, 0x20, 0x20, 0x20, 0x20],
    "8": [0xE0, 0xA0, 0xE0, 0xA0, 0xE0], "9": [0xE0, 0xA0, 0xE0, 0x20, 0xE0],
}


def glyph_width(ch):
    """A glyph is as wide as its rightmost used column + 1; one without a glyph is 3 wide."""
    if ch not in GLYPHS:
        return 3
    return max(8 - (row & -row).bit_length() + 1 for row in GLYPHS[ch] if row)


def text_pixels(x, y, text):
    pixels = set()
    for ch in text:
        for dy, row in enumerate(GLYPHS.get(ch, [])):
            for k in range(8):
                if row & (0x80 >> k):
                    pixels.add((x + k, y + dy))
        x += glyph_width(ch) + 1
    return pixels


def overlay_pixels(frame_time, ax, ay, az):
    pixels = text_pixels(1, 1, "Rate:") | text_pixels(35, 1, frame_time)
    for y, label, angle in ((10, "X", ax), (20, "Y", ay), (30, "Z", az)):
        pixels |= text_pixels(1, y, f"Angle {label}:") | text_pixels(40, y, f"{angle:3d}")
    return pixels


def round_away(v):
    return math.copysign(math.floor(abs(v) + 0.5), v)


def fix(v):
    return int(round_away(v * 256))


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def wrap16(v):
    return (v + 32768) % 65536 - 32768


SIN = [fix(math.sin(i * math.pi / 180)) for i in range(361)]
COS = [fix(math.cos(i * math.pi / 180)) for i in range(361)]


def rotation(ax, ay, az):
    s1, c1, s2, c2, s3, c3 = SIN[ax], COS[ax], SIN[ay], COS[ay], SIN[az], COS[az]
    s1s2, c1s2 = tdiv(s1 * s2, 256), tdiv(c1 * s2, 256)
    return [
        [tdiv(c2 * c3, 256), tdiv(-s3 * c2, 256), -s2],
        [tdiv(s1s2 * c3, 256) + tdiv(c1 * s3, 256), tdiv(-s3 * s1s2, 256) + tdiv(c1 * c3, 256),
         tdiv(s1 * c2, 256)],
        [tdiv(c1s2 * c3, 256) + tdiv(-s1 * s3, 256), tdiv(-s3 * c1s2, 256) + tdiv(-s1 * c3, 256),
         tdiv(c1 * c2, 256)],
    ]


def doppler_sine(x, y):
    r = math.sqrt(x * x + y * y)
    return 5.0 if r == 0 else (math.sin(r) / r) * 5


def grid_one_screen_corners(ax, ay, az, scale):
    """The screen corners of the single quad of grid 1 at the given angles and scale."""
    m = rotation(ax, ay, az)
    points = []
    for x, y in ((-10, -10), (10, -10), (10, 10), (-10, 10)):
        model = (fix(x), fix(y), fix(doppler_sine(x, y)))
        X, Y, Z = (sum(tdiv(model[i] * m[k][i], 256) for i in (2, 1, 0)) for k in range(3))
        d = Z + 7680
        points.append((wrap16(tdiv(X * 256, d) * scale + 160),
                       wrap16(tdiv(Y * 256, d) * scale + 100)))
    return points


def fill_pixels(corners):
    """The kit's scan-line fill: each row between its outermost edge crossings, in the page."""
    pixels = set()
    top = max(min(y for _, y in corners), 0)
    bottom = min(max(y for _, y in corners), 199)
    for y in range(top, bottom + 1):
        left, right = 320, -1
        for (px, py), (cx, cy) in zip(corners[-1:] + corners[:-1], corners):
            if py != cy and min(py, cy) <= y <= max(py, cy):
                x = px + round_away((y - py) * ((cx - px) / (cy - py)))
                left, right = min(left, x), max(right, x)
        for x in range(int(max(left, 0)), int(min(right, 319)) + 1):
            pixels.add((x, y))
    return pixels


def white_pixels(dump):
    return {(i % 320, i // 320) for i, v in enumerate(dump.pixels) if v == WHITE}


class Refusals(unittest.TestCase):
    def test_a_grid_size_outside_1_to_63_gets_one_usage_line_and_exit_code_2(self):
        for args in ((), ("0",), ("64",), ("-5",), ("abc",), ("12x",), ("",)):
            with self.subTest(args=args):
                r = run("shadeview", "", args=args)
                self.assertEqual(r.code, 2)
                lines = r.stderr.splitlines()
                self.assertEqual(len(lines), 1, r.stderr)
                self.assertIn("usage: shadeview", lines[0])
                end = r.dump("exit")
                self.assertEqual(end.mode, 3)
                self.assertEqual(end.row(4).strip(), "")  # no mesh was built


class Frames(unittest.TestCase):
    def test_first_frame_outlines_the_surface_over_the_grey_palette(self):
        r = run("shadeview", "dump first\nkey Esc\n", args=("30",))
        self.assertEqual(r.code, 0, r.stderr)
        first = r.dump("first")
        self.assertEqual(first.mode, 19)
        self.assertEqual(set(first.pixels), {0, WHITE})
        # The overlay lies in white over the outlines of 900 quads.
        self.assertLessEqual(overlay_pixels(" 0.00 Sec", 230, 0, 30), white_pixels(first))
        self.assertGreater(len(white_pixels(first)), 5000)
        palette = first.palette
        for i in range(1, 64):
            self.assertEqual(palette[i], [i, i, i])
        self.assertEqual(palette[64], [0, 0, 0])  # 64 keeps only its low 6 bits
        self.assertEqual(palette[255], [63, 63, 63])
        # The rest is the kit's default palette, not the VGA's.
        self.assertEqual(palette[0], [0, 0, 0])
        self.assertEqual(palette[122], [50, 63, 51])
        self.assertEqual(palette[127], [35, 35, 35])
        self.assertEqual(palette[241], [0, 0, 39])
        self.assertEqual(palette[254], [63, 63, 16])
        self.assertEqual(r.dump("exit").mode, 3)

    def test_a_single_shaded_quad_is_the_brightest_grey_under_the_overlay(self):
        for keys, scale in (("", 1), ("key D\n", -4), ("key I\n", 6)):
            with self.subTest(scale=scale):
                r = run("shadeview", f"key H\n{keys}dump face\nkey Esc\n", args=("1",))
                self.assertEqual(r.code, 0, r.stderr)
                face = fill_pixels(grid_one_screen_corners(230, 0, 30, scale))
                self.assertGreater(len(face), 1000)
                overlay = overlay_pixels(" 0.00 Sec", 230, 0, 30)
                pixels = r.dump("face").pixels
                wrong = [(x, y) for y in range(200) for x in range(320)
                         if pixels[y * 320 + x] != (WHITE if (x, y) in overlay
                                                    else 63 if (x, y) in face else 0)]
                self.assertEqual(wrong[:10], [])

    def test_a_measured_second_shows_as_1_00(self):
        # The timer runs at 100 Hz from the first frame; the script lets one second pass.
        r = run("shadeview", "key H\nwait 1000\ndump rate\nkey Esc\n", args=("20",))
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(white_pixels(r.dump("rate")), overlay_pixels(" 1.00 Sec", 230, 0, 30))

    def test_the_angles_shown_are_those_used_after_wrap_and_auto_rotation(self):
        script = ("key H\nkey Up\nkey Left\nkey PgDn\ndump turned\n"
                  "key Right\nkey Right\nkey R\ndump rotating\nidle 1\ndump past360\nkey Esc\n")
        r = run("shadeview", script, args=("10",))
        self.assertEqual(r.code, 0, r.stderr)
        time = " 0.00 Sec"
        self.assertEqual(white_pixels(r.dump("turned")), overlay_pixels(time, 235, 5, 25))
        # Left then Right twice: -5 wraps to 355; then three degrees a frame, 361 shown as such.
        self.assertEqual(white_pixels(r.dump("rotating")), overlay_pixels(time, 238, 358, 28))
        past = r.dump("past360")
        self.assertEqual(white_pixels(past), overlay_pixels(" 0.01 Sec", 241, 361, 31))

    def test_grid_63_runs_and_ends_back_in_text_mode(self):
        r = run("shadeview", "key H\ndump big\nkey Esc\n", args=("63",))
        self.assertEqual(r.code, 0, r.stderr)
        greys = set(r.dump("big").pixels) - {0, WHITE}
        self.assertGreater(len(greys), 50)
        self.assertLessEqual(greys, set(range(1, 64)))
        self.assertEqual(r.dump("exit").mode, 3)


class Memory(unittest.TestCase):
    def test_a_heap_too_small_for_the_page_stops_with_error_203_in_text_mode(self):
        # 1600 quads fit in 200000 bytes, the 64000-byte page after them does not.
        r = run("shadeview", "key Esc\n", args=("40",), env={"PC_HEAP": "200000"})
        self.assertEqual(r.code, 203)
        self.assertRegex(r.stderr, r"Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}")
        end = r.dump("exit")
        self.assertEqual(end.mode, 3)
        self.assertRegex(end.row(4), r"^\d+k")  # the free memory shown while building

    def test_a_heap_too_small_for_the_mesh_stops_with_error_203_while_building(self):
        r = run("shadeview", "key Esc\n", args=("63",), env={"PC_HEAP": "100000"})
        self.assertEqual(r.code, 203)
        self.assertEqual(r.dump("exit").mode, 3)


if __name__ == "__main__":
    unittest.main()
