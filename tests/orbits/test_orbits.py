"""orbits end to end: frames of the simulator, its keys, its palette and its exit codes.

A dump runs at the keyboard poll of a frame, before that frame is copied to the screen, so the
dump taken at the poll of frame n shows frame n - 1. Frame n draws every planet where it stood
after n - 1 steps of the model (the position one step back), Earth at frame 1 at (6.35, -0.32765)
and at frame 2 at (6.334188, -0.654484), which the screen mapping x * scale + 160 + view_x,
y * scale + 90 + view_y puts at (211, 87) and (211, 85) with the start scale of 8.
"""

import unittest

from pcrun import run

WHITE, MAGENTA, STATUS = 255, 1, 15


def frame_script(keys="", frames_after=1):
    """Types `keys` (one per frame), lets `frames_after` frames pass with no key, dumps the last
    frame drawn as "frame" and ends with Escape."""
    script = f"key {keys}\n" if keys else ""
    return script + f"idle {frames_after}\ndump frame\nkey Esc\n"


class OrbitsTest(unittest.TestCase):
    def frame(self, keys="", frames_after=1):
        r = run("orbits", frame_script(keys, frames_after), seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(r.dump("exit").mode, 3)  # back in text mode
        d = r.dump("frame")
        self.assertEqual(d.mode, 19)
        return d

    def assertPixels(self, d, expected):
        for x, y, colour in expected:
            self.assertEqual(d.pixel(x, y), colour, f"pixel ({x}, {y})")

    def test_first_frame(self):
        d = self.frame()
        self.assertEqual(d.palette[0], [0, 0, 0])
        self.assertEqual(d.palette[1], [63, 0, 63])
        self.assertEqual(d.palette[255], [63, 63, 63])
        self.assertEqual(d.palette[15], [63, 63, 63])  # as the mode set left it
        self.assertEqual(d.palette[2], [0, 42, 0])
        self.assertEqual(set(d.pixels), {0, MAGENTA, WHITE, STATUS})
        self.assertPixels(d, [
            # The axes through (160, 90), leaving out row 0 and column 0.
            (160, 0, 0), (160, 1, MAGENTA), (160, 199, MAGENTA),
            (0, 90, 0), (1, 90, MAGENTA), (319, 90, MAGENTA),
            # The Sun: radius round(46.52471 * 2250 / 10000) = 10, vertices every 12 degrees
            # from straight below, so at (160, 100), (160, 80), (150, 90) and (170, 90).
            (160, 100, WHITE), (160, 101, MAGENTA), (160, 80, WHITE), (160, 79, MAGENTA),
            (150, 90, WHITE), (149, 90, MAGENTA), (170, 90, WHITE), (160, 90, MAGENTA),
            # Its name 7 right and 4 up of its centre: the top bar of the "S" on row 87.
            (167, 87, WHITE), (173, 87, WHITE), (166, 87, 0), (167, 86, 0),
            # Mercury at (180, 86), radius 1: a ring round an empty centre.
            (180, 86, 0), (180, 87, WHITE), (181, 86, WHITE), (180, 85, WHITE), (179, 86, WHITE),
            (180, 88, 0),
            # Earth at (211, 87), radius 3: lowest vertex (211, 90) on the axis, highest (211, 84)
            # (in the gap between the "V" and the "E" of Venus's name, which starts at x = 204).
            (211, 90, WHITE), (211, 91, 0), (211, 84, WHITE), (211, 83, 0),
            # "Space:  8.00": the "S" from x = 8; the colons draw blank; the "8" at x = 72.
            (8, 2, STATUS), (14, 2, STATUS), (48, 5, 0), (73, 2, STATUS), (72, 2, 0),
            # "Planet: 70000.00" on row 10: the "P" has a full left column.
            (8, 11, STATUS), (8, 17, STATUS),
        ])
        # Jupiter's centre falls at x = 424: nothing white right of Mars's name.
        self.assertEqual([x for x in range(290, 320) for y in range(1, 200)
                          if d.pixel(x, y) == WHITE], [])

    def test_keys_typed_ahead_are_taken_one_per_frame_in_order(self):
        r = run("orbits", "key I T\ndump after_i\nidle 1\ndump after_t\nkey Esc\n",
                seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)
        # Frame 2, drawn after I and before T: the Sun's radius is round(10.47 * 1.5) = 16 and
        # the status reads "Space:  12.00", "Planet: 105000.00", "Sun:    3375.00".
        i = r.dump("after_i")
        self.assertPixels(i, [
            (160, 106, WHITE), (160, 100, MAGENTA),
            (75, 2, STATUS), (73, 2, 0),      # "1" (one pixel at bit 3), not "8"
            (80, 3, STATUS),                  # "2" has bit 0 set on its third row
            (8, 21, STATUS), (8, 20, 0),      # "Sun:" from row 20: the bar of its "S"
        ])
        # Frame 3, after T: names and status lines are gone, the bodies and the axes stay.
        t = r.dump("after_t")
        self.assertNotIn(STATUS, t.pixels)
        self.assertPixels(t, [(160, 106, WHITE), (167, 87, 0), (300, 90, MAGENTA)])

    def test_zoom_keys_change_only_their_scale(self):
        # Frame 2: the Sun at (160, 90), Earth at (211, 85).
        cases = [
            ("F3", [(160, 106, WHITE), (211, 88, WHITE), (211, 89, 0)]),  # Sun radius 16
            ("F1", [(160, 100, WHITE), (160, 106, MAGENTA),              # planets x 1.5:
                    (211, 89, WHITE), (211, 88, 0)]),                    # Earth radius 4
            ("F4", [(160, 97, WHITE), (160, 100, MAGENTA), (211, 88, WHITE)]),  # Sun radius 7
            ("F2", [(160, 100, WHITE), (211, 87, WHITE), (211, 88, 0)]),  # Earth radius 2
        ]
        for key, expected in cases:
            with self.subTest(key=key):
                self.assertPixels(self.frame(key), expected)

    def test_arrows_scroll_the_map(self):
        cases = [
            ("Up", [(300, 85, MAGENTA), (300, 90, 0), (160, 95, WHITE)]),
            ("Down", [(300, 95, MAGENTA), (300, 90, 0), (160, 105, WHITE)]),
            ("Left", [(155, 150, MAGENTA), (160, 150, 0), (155, 100, WHITE)]),
            ("Right", [(165, 150, MAGENTA), (160, 150, 0), (165, 100, WHITE)]),
        ]
        for key, expected in cases:
            with self.subTest(key=key):
                self.assertPixels(self.frame(key), expected)

    def test_zooming_out_three_times_hides_mercurys_name_but_not_venuss(self):
        # Frame 4 at the scale 8 / 3.375: after three steps Mercury stands at (1.906882,
        # -1.913267), so at (165, 85) and 6.4 pixels out; Venus at (4.413077, -1.516376), so at
        # (170, 86) and 11.1 pixels out. Mercury's "M" would put its left column on x = 172,
        # rows 82..88; Venus's "V" has its left column on x = 177 from row 83.
        d = self.frame("D D D")
        self.assertPixels(d, [(165, 85, WHITE), (177, 83, WHITE), (177, 86, WHITE)])
        for y in range(82, 87):
            self.assertEqual(d.pixel(172, y), 0, f"row {y}")
        self.assertPixels(d, [(167, 87, WHITE)])  # the Sun keeps its name

    def test_keys_held_at_extreme_zoom_and_scroll(self):
        # I held until the scales reach the largest reals and D held back below the start:
        # nothing wraps round onto the screen on the way, and the program ends normally.
        script = ("key " + "I " * 1800 + "\nidle 1\ndump zoomed_in\n"
                  "key " + "D " * 3700 + "\nidle 1\ndump zoomed_out\n"
                  "key " + "Right " * 200 + "Up " * 200 + "\nidle 1\ndump scrolled\nkey Esc\n")
        r = run("orbits", script, seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)
        far = r.dump("zoomed_in")
        # Only the Sun's name is left on screen: its circle and the planets are far off.
        white = {(i % 320, i // 320) for i, p in enumerate(far.pixels) if p == WHITE}
        self.assertTrue(white)
        self.assertTrue(all(167 <= x <= 189 and 86 <= y <= 93 for x, y in white), white)
        near = r.dump("zoomed_out")
        white = {(i % 320, i // 320) for i, p in enumerate(near.pixels) if p == WHITE}
        # Everything at the Sun's centre, the names on top of one another beside it.
        self.assertIn((160, 90), white)
        self.assertTrue(all(160 <= x <= 223 and 86 <= y <= 93 for x, y in white), white)
        # 1000 pixels right and up: the axes and everything else are off the screen.
        self.assertEqual(set(r.dump("scrolled").pixels) - {0, STATUS}, set())

    def test_paced_polls_run_one_step_per_display_refresh(self):
        # 70 frames, and so 70 model steps, take one second of machine time.
        r = run("orbits", "idle 10\ndump a\nidle 70\ndump b\nkey Esc\n", seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(r.dump("b").time_ms - r.dump("a").time_ms, 1000)

    def test_a_slower_speed_runs_as_many_steps_a_second_as_it_says(self):
        # At 20 frames a second the same 20 steps take a second instead of 2/7 of one.
        script = "idle 10\ndump a\nidle 20\ndump b\nkey Esc\n"
        fast = run("orbits", script, seed_data=False)
        slow = run("orbits", script, seed_data=False, env={"PC_SPEED": "20"})
        self.assertEqual(slow.code, 0, slow.stderr)
        self.assertEqual(fast.dump("b").time_ms - fast.dump("a").time_ms, 286)
        self.assertEqual(slow.dump("b").time_ms - slow.dump("a").time_ms, 1000)
        self.assertEqual(slow.dump("b").pixels, fast.dump("b").pixels)
        self.assertNotEqual(slow.dump("b").pixels, slow.dump("a").pixels)

    def test_a_heap_too_small_stops_with_error_203(self):
        # 2000 bytes cannot hold the ten body records; 20000 hold them but not the page.
        for heap, mode in (("2000", 3), ("20000", 19)):
            with self.subTest(heap=heap):
                r = run("orbits", "key Esc\n", seed_data=False, env={"PC_HEAP": heap})
                self.assertEqual(r.code, 203)
                self.assertRegex(r.stderr, r"^Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\n$")
                self.assertEqual(r.dump("exit").mode, mode)

    def test_without_escape_the_script_ending_stops_it(self):
        r = run("orbits", "key I\n", seed_data=False)
        self.assertEqual(r.code, 124)
        self.assertEqual(r.stderr, "input script ended while the program waited for input\n")


if __name__ == "__main__":
    unittest.main()
