"""skyintro end to end: the picture file's errors, the instruction frame, the band palette's
cycling, and the key that ends it."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, DATA_DIR, run

REFRESH_MS = 1000 / 70
PALETTE_WRITE_MS = 3 * REFRESH_MS  # a palette write spans three retraces

# The graphics unit's 8x8 font, glyph codes 1..41: rows from the top, bit 0 leftmost.
FONT = [bytes.fromhex(g) for g in [
    "00 08 14 22 41 7F 41 41",  # 1 A
    "00 3F 41 41 3F 41 41 3F",  # 2 B
    "00 1C 22 01 01 41 22 1C",  # 3 C
    "00 3F 61 41 41 41 61 3F",  # 4 D
    "00 7F 01 01 1F 01 01 7F",  # 5 E
    "00 7F 01 01 1F 01 01 01",  # 6 F
    "00 3C 42 01 01 71 41 3E",  # 7 G
    "00 41 41 41 7F 41 41 41",  # 8 H
    "00 7F 08 08 08 08 08 7F",  # 9 I
    "00 7F 08 08 08 09 09 06",  # 10 J
    "00 41 21 11 0F 11 21 41",  # 11 K
    "00 01 01 01 01 01 41 7F",  # 12 L
    "00 41 63 55 49 41 41 41",  # 13 M
    "00 41 43 45 49 51 61 41",  # 14 N
    "00 1C 22 41 41 41 22 1C",  # 15 O
    "00 3F 41 41 3F 01 01 01",  # 16 P
    "00 1C 22 41 41 71 22 5C",  # 17 Q
    "00 3F 41 41 3F 09 11 21",  # 18 R
    "00 7F 41 01 7F 40 41 7F",  # 19 S
    "00 7F 08 08 08 08 08 08",  # 20 T
    "00 41 41 41 41 41 41 3E",  # 21 U
    "00 41 41 41 41 22 14 08",  # 22 V
    "00 41 41 41 49 49 49 36",  # 23 W
    "00 41 22 14 08 14 22 41",  # 24 X
    "00 41 22 14 08 08 08 08",  # 25 Y
    "00 7F 20 10 08 04 02 7F",  # 26 Z
    "00 00 00 00 00 00 00 00",  # 27 blank
    "00 3E 61 51 49 45 43 3E",  # 28 0
    "00 08 0C 0A 08 08 08 7F",  # 29 1
    "00 3E 41 20 10 08 04 7F",  # 30 2
    "00 3E 41 40 20 40 41 3E",  # 31 3
    "00 11 11 11 7F 10 10 10",  # 32 4
    "00 7F 01 01 3F 40 40 3F",  # 33 5
    "00 3C 02 01 3F 41 41 3E",  # 34 6
    "00 7F 41 40 20 10 08 08",  # 35 7
    "00 3E 41 41 3E 41 41 3E",  # 36 8
    "00 3E 41 41 7E 40 20 1C",  # 37 9
    "00 00 00 00 00 10 10 08",  # 38 ,
    "00 00 00 00 00 00 18 18",  # 39 .
    "00 43 23 10 08 04 62 61",  # 40 %
    "00 00 00 00 7F 00 00 00",  # 41 -
]]

INTRO = [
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
    "distance form sun.  Escape quits the",
    "program.",
]


def glyph_code(ch):
    if "A" <= ch <= "Z":
        return ord(ch) - 64
    if "a" <= ch <= "z":
        return ord(ch) - 96
    if "0" <= ch <= "9":
        return ord(ch) - 20
    return {",": 38, ".": 39, "%": 40, "-": 41}.get(ch, 27)


def instruction_frame():
    """Row y in colour y + 1; the twelve lines in colour 255, line i on rows 12i + 15 on, its
    character n (from 1) with its left column at 1 + 8n - 1, clipped to 1..319 x 1..199."""
    pixels = bytearray()
    for y in range(200):
        pixels += bytes([y + 1]) * 320
    for i, line in enumerate(INTRO, start=1):
        y0 = 12 * i + 15
        for n, ch in enumerate(line, start=1):
            glyph = FONT[glyph_code(ch) - 1]
            for r in range(8):
                for b in range(8):
                    x, y = 8 * n + b, y0 + r
                    if glyph[r] >> b & 1 and 1 <= x <= 319 and 1 <= y <= 199:
                        pixels[y * 320 + x] = 255
    return bytes(pixels)


def band_palette(steps=0):
    """The band palette after `steps` cycling steps: entry k of 1..202 shows the colour entry
    k - steps had (wrapping within 1..202); red rises 0, 0, 1, 1 .. 50 and falls back."""
    base = [[0, 0, 0] for _ in range(256)]
    for i in range(1, 102):
        base[i] = [(i - 1) // 2, 0, 0]
    for i in range(102, 203):
        base[i] = [50 - (i - 102) // 2, 0, 0]
    base[255] = [63, 63, 63]
    pal = [list(e) for e in base]
    for k in range(1, 203):
        pal[k] = base[(k - 1 - steps) % 202 + 1]
    return pal


def picture_file(records):
    """A picture of `records` 320-byte records: red k = k % 64, green and blue 0; row y holds
    (x + 3y) % 256."""
    data = bytearray(bytes(k % 64 for k in range(320)))
    data += bytes(640)
    for y in range(201):
        data += bytes((x + 3 * y) % 256 for x in range(320))
    return bytes(data[:320 * records])


class Cycling(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Each poll of the cycling loop comes after one step; `idle N` makes this poll and the
        # next N - 1 find no key, so the dump after it falls N steps later.
        cls.r = run("skyintro", "dump s1\nidle 1\ndump s2\nidle 100\ndump s102\n"
                                "idle 100\ndump s202\nkey Esc\n")

    def test_ends_normally_in_text_mode(self):
        self.assertEqual(self.r.code, 0, self.r.stderr)
        self.assertEqual(self.r.stderr, "")
        end = self.r.dump("exit")
        self.assertEqual(end.mode, 3)
        self.assertEqual(end.text, [" " * 80] * 25)

    def test_instruction_frame_is_the_bands_with_white_text(self):
        expected = instruction_frame()
        for name in ("s1", "s202"):
            d = self.r.dump(name)
            self.assertEqual(d.mode, 19)
            if d.pixels != expected:
                diff = [(i % 320, i // 320, d.pixels[i], expected[i])
                        for i in range(64000) if d.pixels[i] != expected[i]]
                self.fail(f"{name}: {len(diff)} pixels differ, first (x, y, got, want): {diff[:5]}")

    def test_bands_move_down_one_entry_a_step_and_come_round_in_202(self):
        for name, steps in (("s1", 1), ("s2", 2), ("s102", 102), ("s202", 202)):
            pal = self.r.dump(name).palette
            self.assertEqual(pal, band_palette(steps), name)
            self.assertEqual(pal[0], [0, 0, 0], name)
            self.assertEqual(pal[255], [63, 63, 63], name)
        # After 102 steps the brightest red (entry 101's) has come round to entry 1.
        self.assertEqual(self.r.dump("s102").palette[1], [50, 0, 0])
        self.assertEqual(band_palette(202), band_palette(0))

    def test_a_step_is_a_10_ms_wait_and_a_palette_write(self):
        t1, t2, t202 = (self.r.dump(n).time_ms for n in ("s1", "s2", "s202"))
        for span, steps in ((t2 - t1, 1), (t202 - t1, 201)):
            self.assertGreater(span, steps * (10 + 2 * REFRESH_MS))
            self.assertLessEqual(span, steps * (10 + PALETTE_WRITE_MS) + 1)


class EndingKeys(unittest.TestCase):
    def test_keys_end_the_cycling_after_one_step_and_are_all_discarded(self):
        for keys in ("Space", "a b c Up F1 Esc Enter x y z"):
            with self.subTest(keys=keys):
                r = run("skyintro", f"dump s1\nkey {keys}\n")
                self.assertEqual(r.code, 0, r.stderr)
                self.assertEqual(r.stderr, "", "no key may be left for a wait")
                self.assertEqual(r.dump("s1").palette, band_palette(1))
                # Straight to the fade out, 64 palette writes back to back: one more cycling
                # step would add 10 ms and a palette write.
                span = r.dump("exit").time_ms - r.dump("s1").time_ms
                self.assertAlmostEqual(span, 64 * PALETTE_WRITE_MS, delta=10)
                self.assertEqual(r.dump("exit").mode, 3)


class PictureErrors(unittest.TestCase):
    def test_missing_or_short_picture_stops_in_graphics_mode_with_every_colour_black(self):
        cases = [("missing", None, 2, 0), ("empty", b"", 100, 0),
                 ("palette only", picture_file(3), 100, 0),
                 ("half the rows", picture_file(103), 100, 100),
                 ("no 201st row", picture_file(203), 100, 200)]
        full = picture_file(204)
        for what, content, code, rows in cases:
            with self.subTest(what=what):
                r = run("skyintro", "", files={"STARS.PIC": content})
                self.assertEqual(r.code, code, r.stderr)
                self.assertRegex(r.stderr, rf"^Runtime error {code} at [0-9A-F]{{4}}:[0-9A-F]{{4}}\n$")
                end = r.dump("exit")
                self.assertEqual(end.mode, 19)
                self.assertEqual(end.palette, [[0, 0, 0]] * 256)
                # The rows read before the stop stay drawn on the screen.
                shown = full[960:960 + 320 * rows] + bytes(320 * (200 - rows))
                self.assertEqual(end.pixels, shown)


class ShippedPicture(unittest.TestCase):
    def test_generator_remakes_the_shipped_picture(self):
        shipped = (DATA_DIR / "STARS.PIC").read_bytes()
        self.assertGreaterEqual(len(shipped), 204 * 320)
        with tempfile.TemporaryDirectory() as tmp:
            out = Path(tmp) / "STARS.PIC"
            subprocess.run([str(BIN_DIR / "starspic"), str(out)], check=True)
            self.assertEqual(out.read_bytes(), shipped, "starspic made another picture this time")

    def test_generator_refuses_what_it_does_not_know(self):
        with tempfile.TemporaryDirectory() as tmp:
            run_tool = lambda *args: subprocess.run([str(BIN_DIR / "starspic"), *args], cwd=tmp,
                                                    capture_output=True, text=True)
            p = run_tool("--help")
            self.assertEqual((p.returncode, p.stderr), (0, ""))
            self.assertTrue(p.stdout.startswith("usage: starspic [OUTPUT]\n"), p.stdout)
            for args in (["--output=x"], ["-o", "x"], ["A.PIC", "B.PIC"]):
                p = run_tool(*args)
                self.assertEqual(p.returncode, 2, args)
                self.assertIn("usage: starspic", p.stderr)
            self.assertEqual(os.listdir(tmp), [], "nothing is written")

    def test_shipped_picture_is_a_starfield_with_a_valid_palette(self):
        data = (DATA_DIR / "STARS.PIC").read_bytes()
        self.assertTrue(all(c <= 63 for c in data[:960]), "palette components are 6-bit")
        pixels = data[960:960 + 64000]
        used = set(pixels)
        self.assertGreater(len(used), 50, "stars of many brightnesses and colours")
        self.assertGreater(pixels.count(0), 10000, "a dark sky")


if __name__ == "__main__":
    unittest.main()
