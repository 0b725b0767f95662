"""Captures end to end: animations of headless runs read back with Pillow match the dumps taken
at the same polls pixel for pixel, their delays add up to the machine's time, the 4:3 option
replicates pixels, and a killed capture leaves a whole file or none under its name."""

import os
import signal
import subprocess
import time
import unittest
from pathlib import Path

from animation import dump_rgb, frames
from pcrun import BIN_DIR, run
from vgapicture import render_text

# Polls of skyintro's colour cycling, each one step of the bands after the one before.
CYCLING = "dump s1\n" + "".join(f"idle 1\ndump s{n}\n" for n in range(2, 12)) + "key Esc\n"


def in_order(wanted, frames_rgb):
    """True when every picture of `wanted` is a frame, in that order."""
    at = 0
    for picture in wanted:
        while at < len(frames_rgb) and frames_rgb[at] != picture:
            at += 1
        if at == len(frames_rgb):
            return False
    return True


class SkyintroCaptureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.gif = run("skyintro", CYCLING, env={"PC_CAPTURE": "sky.gif"})
        cls.png = run("skyintro", CYCLING, env={"PC_CAPTURE": "sky.png"})

    def test_the_fade_and_each_step_of_the_cycling_are_frames_as_the_dumps_show_them(self):
        for r, name in ((self.gif, "sky.gif"), (self.png, "sky.png")):
            with self.subTest(name):
                self.assertEqual(r.code, 0, r.stderr)
                got = frames(r.workdir / name)
                self.assertGreater(len(got), 100)  # the fade: a frame for each refresh it changes
                self.assertTrue(all((w, h) == (320, 200) for _, w, h, _ in got))
                dumps = [dump_rgb(r.dump(f"s{n}")) for n in range(1, 12)]
                self.assertTrue(in_order(dumps, [f[0] for f in got]))

    def test_png_delays_are_whole_refreshes_and_gif_delays_round_them_without_drift(self):
        gif, png = frames(self.gif.workdir / "sky.gif"), frames(self.png.workdir / "sky.png")
        self.assertEqual(len(gif), len(png))
        self.assertTrue(all(g[0] == p[0] for g, p in zip(gif, png)))
        refreshes = 0
        shown_cs = 0
        for g, p in zip(gif, png):
            n = p[3] * 70 / 1000
            self.assertAlmostEqual(n, round(n), places=6)
            refreshes += round(n)
            shown_cs += g[3] // 10
            self.assertEqual(shown_cs, (refreshes * 100 + 35) // 70)
        # Consecutive refreshes show for 1 and 2 hundredths in turn.
        self.assertIn([10, 20, 10], [[g[3] for g in gif[i:i + 3]] for i in range(len(gif))])
        self.assertEqual(refreshes * 1000 // 70, self.png.dump("exit").time_ms)


class WaitCaptureTest(unittest.TestCase):
    def test_a_scripts_wait_shows_the_picture_video_memory_holds_as_it_begins(self):
        # orbits draws between the refreshes: the frame shown for the wait is the dump's.
        r = run("orbits", "idle 5\ndump before\nwait 2000\nkey Esc\n",
                env={"PC_CAPTURE": "wait.png"}, seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)
        longest = max(frames(r.workdir / "wait.png"), key=lambda f: f[3])
        self.assertGreaterEqual(longest[3], 2000)
        self.assertEqual(longest[0], dump_rgb(r.dump("before")))


class TextCaptureTest(unittest.TestCase):
    def test_text_frames_are_the_screens_drawn_with_the_vga_font(self):
        script = "idle 2\ndump desktop\nkey Enter\nidle 2\ndump menu\nkey Esc\nidle 2\n"
        exit_by_menu = "key f\nidle 1\nkey Up\nidle 1\nkey Enter\n"  # File, Exit program
        r = run("roster", script + exit_by_menu, env={"PC_CAPTURE": "r.gif"})
        self.assertEqual(r.code, 0, r.stderr)
        got = [f[0] for f in frames(r.workdir / "r.gif")]
        for name in ("desktop", "menu"):
            drawn = b"".join(bytes(c) for row in render_text(r.dump(name)) for c in row)
            self.assertTrue(drawn in got, f"the {name} screen is a frame")


class CaptureOptionsTest(unittest.TestCase):
    def test_sizes_of_text_and_graphics_at_one_to_one_and_four_thirds(self):
        cases = [("roster", "key Esc\n", "1:1", (720, 400)), ("roster", "key Esc\n", "4:3", (720, 540)),
                 ("orbits", "idle 3\nkey Esc\n", "1:1", (320, 200)),
                 ("orbits", "idle 3\nkey Esc\n", "4:3", (640, 480))]
        for program, script, aspect, size in cases:
            with self.subTest(program=program, aspect=aspect):
                r = run(program, script, env={"PC_CAPTURE": "a.gif", "PC_CAPTURE_ASPECT": aspect})
                got = frames(r.workdir / "a.gif")
                self.assertEqual({(w, h) for _, w, h, _ in got}, {size})

    def test_four_thirds_repeats_every_pixel(self):
        script = "idle 20\nkey Esc\n"
        plain = frames(run("orbits", script, env={"PC_CAPTURE": "a.png"}).workdir / "a.png")
        wide = frames(run("orbits", script, env={"PC_CAPTURE": "a.png",
                                                 "PC_CAPTURE_ASPECT": "4:3"}).workdir / "a.png")
        self.assertEqual(len(wide), len(plain))
        for (small, _, _, _), (big, _, _, _) in zip(plain, wide):
            # Each pixel twice across; rows 2 or 3 times down (200 rows into 480).
            expected = b"".join(small[(y * 200 // 480) * 960 + (x // 2) * 3:][:3]
                                for y in range(480) for x in range(640))
            self.assertTrue(big == expected)

    def test_browser_delays_leave_out_frames_shorter_than_2_hundredths_and_keep_the_time(self):
        script = "idle 100\nkey Esc\n"
        exact = frames(run("orbits", script, env={"PC_CAPTURE": "a.gif"}).workdir / "a.gif")
        browser = frames(run("orbits", script, env={"PC_CAPTURE": "a.gif",
                                                    "PC_CAPTURE_DELAYS": "browser"}).workdir / "a.gif")
        self.assertIn(10, {f[3] for f in exact})
        self.assertGreaterEqual(min(f[3] for f in browser), 20)
        self.assertLess(len(browser), len(exact))
        self.assertAlmostEqual(sum(f[3] for f in browser), sum(f[3] for f in exact), delta=10)
        self.assertTrue(in_order([f[0] for f in browser], [f[0] for f in exact]))
        self.assertEqual(browser[-1][0], exact[-1][0])  # the last picture is always shown

    def test_bad_settings_are_refused_before_the_program_starts(self):
        cases = [({"PC_CAPTURE": "run.bmp"}, "PC_CAPTURE must name a .gif or .png file"),
                 ({"PC_CAPTURE": "no/such/folder/a.gif"}, "cannot write the animation"),
                 ({"PC_CAPTURE": "a.gif", "PC_CAPTURE_ASPECT": "16:9"},
                  "PC_CAPTURE_ASPECT must be 1:1 or 4:3"),
                 ({"PC_CAPTURE": "a.gif", "PC_CAPTURE_DELAYS": "fast"},
                  "PC_CAPTURE_DELAYS must be exact or browser")]
        for env, message in cases:
            with self.subTest(env=env):
                r = run("mousetest", "key Enter\n", env=env)
                self.assertEqual(r.code, 2)
                self.assertIn(message, r.stderr)
                self.assertFalse(r.has_dump("exit"))

    def test_a_capture_refused_with_its_display_leaves_no_file(self):
        # No display named, no script and nothing to show one on: the run is refused after the
        # capture has started.
        r = run("mousetest", env={"PC_CAPTURE": "a.gif", "PC_DISPLAY": None, "PC_SCRIPT": None,
                                  "DISPLAY": None, "WAYLAND_DISPLAY": None})
        self.assertEqual(r.code, 2, r.stderr)
        self.assertEqual(sorted(p.name for p in r.workdir.glob("a.gif*")), [])


class KilledCaptureTest(unittest.TestCase):
    def start_long_run(self, workdir):
        script = Path(workdir) / "long.pcs"
        script.write_text("idle 252000\n" * 16 + "key Esc\n")
        env = dict(os.environ, PC_DISPLAY="headless", PC_SCRIPT=str(script), PC_CAPTURE="run.gif")
        env.pop("PC_DUMP_DIR", None)
        return subprocess.Popen([str(BIN_DIR / "orbits")], cwd=workdir, env=env,
                                stderr=subprocess.PIPE)

    def wait_for_frames(self, workdir):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            parts = list(Path(workdir).glob("run.gif.*.part"))
            if parts and parts[0].stat().st_size > 100_000:
                return
            time.sleep(0.05)
        self.fail("no frames were written")

    def test_a_terminated_capture_is_a_whole_file_with_the_frames_so_far(self):
        workdir = run("orbits", "key Esc\n").workdir
        p = self.start_long_run(workdir)
        self.wait_for_frames(workdir)
        p.send_signal(signal.SIGTERM)
        _, err = p.communicate(timeout=60)
        self.assertEqual(p.returncode, 128 + signal.SIGTERM, err)
        self.assertGreater(len(frames(workdir / "run.gif")), 10)
        self.assertEqual(list(workdir.glob("*.part")), [])

    def test_a_killed_capture_leaves_no_file_under_its_name(self):
        workdir = run("orbits", "key Esc\n").workdir
        p = self.start_long_run(workdir)
        self.wait_for_frames(workdir)
        p.kill()
        p.communicate(timeout=60)
        self.assertFalse((workdir / "run.gif").exists())


if __name__ == "__main__":
    unittest.main()
