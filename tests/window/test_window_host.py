"""The window's host side end to end, on a private X server: closing ends a program whatever it
is doing, a window is refused where none can be shown, pause and speed, remembered places,
integer scaling, screenshots at 4:3 with the screen's text, a clipboard asker gone before the
answer, and the notice over a fullscreen picture."""

import shutil
import signal
from pathlib import Path
import subprocess
import time
import unittest

from pcrun import BIN_DIR, SANITIZED, Dump, read_png, run
from xsession import SCREEN, Unavailable, WindowCase


class WindowHostTest(WindowCase):
    def window_pixels(self, wid):
        """The window's pixels now, row by row."""
        left, top, w, h = self.x.geometry(wid)
        pixel = self.x.screen()
        return [[pixel(left + x, top + y) for x in range(w)] for y in range(h)]

    def test_closing_ends_a_program_in_the_middle_of_a_fade(self):
        # skyintro fades its stars in with DAC writes and retrace waits, polling no keys.
        p = self.x.start("skyintro", self.workdir)
        wid = self.x.wait_window("skyintro")
        time.sleep(1.0)
        closed = time.monotonic()
        self.x.close_window(wid)
        code, err = self.x.finish(p)
        self.assertEqual(code, 128 + 15, err)
        # The fade alone lasts about 8 s.
        self.assertLess(time.monotonic() - closed, 8.0 if SANITIZED else 2.0)

    def test_no_window_where_nothing_would_show_it(self):
        cases = [{"DISPLAY": None}, {"SDL_VIDEODRIVER": "offscreen"}, {"SDL_VIDEODRIVER": "dummy"}]
        for extra in cases:
            env = self.x.env(extra)
            p = subprocess.run([str(BIN_DIR / "mousetest")], cwd=self.workdir, env=env,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            err = p.stderr.decode()
            self.assertEqual(p.returncode, 2, (extra, err))
            self.assertRegex(err, r"^mousetest: cannot open a window: [^\n]+\n$", extra)

    def test_pause_stops_the_machine_and_a_second_press_goes_on(self):
        script = "idle 35\ndump before\nidle 35\ndump after\nkey Esc\n"
        headless = run("orbits", script, seed_data=False)
        self.assertEqual(headless.code, 0, headless.stderr)
        (self.workdir / "script.txt").write_text(script)
        (self.workdir / "dumps").mkdir()
        p = self.x.start("orbits", self.workdir, {"PC_SCRIPT": "script.txt", "PC_DUMP_DIR": "dumps"})
        wid = self.x.wait_window("orbits")
        self.wait_for("the first dump", lambda: (self.workdir / "dumps/before.json").exists())
        self.x.xdotool("key", "Pause")
        self.wait_for("the paused title", lambda: self.x.window_name(wid) == "orbits - paused")
        still = self.window_pixels(wid)
        time.sleep(1.5)
        self.assertFalse((self.workdir / "dumps/after.json").exists())
        self.assertEqual(self.window_pixels(wid), still)
        self.x.xdotool("key", "Pause")
        self.wait_for("the title back", lambda: self.x.window_name(wid) == "orbits")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)
        # Not one model step more than the polls made: the same picture as headless, and the
        # machine's time took no account of the pause.
        before, after = Dump(self.workdir / "dumps", "before"), Dump(self.workdir / "dumps", "after")
        self.assertEqual(after.pixels, headless.dump("after").pixels)
        self.assertLess(after.time_ms - before.time_ms, 1000)

    def test_speed_keys_step_the_pace_and_the_title_says_so(self):
        p = self.x.start("orbits", self.workdir)
        wid = self.x.wait_window("orbits")
        for keys, title in (("ctrl+F11", "orbits - 50 frames a second"),
                            ("ctrl+F11", "orbits - 35 frames a second"),
                            ("ctrl+F12 ctrl+F12", "orbits"),
                            ("ctrl+F12", "orbits - unpaced"),
                            ("ctrl+F12", "orbits - unpaced"),
                            ("Pause", "orbits - unpaced - paused"),
                            ("Pause ctrl+F11", "orbits")):
            self.x.xdotool("key", *keys.split())
            self.wait_for(title, lambda: self.x.window_name(wid) == title)
        self.x.xdotool("key", "Escape")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_the_window_opens_again_where_it_was(self):
        p = self.x.start("mousetest", self.workdir)
        wid = self.x.wait_window("mousetest")
        # Its class, which desktop entries match it by, and the icon the build drew.
        self.assertIn(wid, self.x.xdotool("search", "--class", "^org\\.pcsuite\\.mousetest$").split())
        drawn = (BIN_DIR.parent / "packaging/icons/64x64/org.pcsuite.mousetest.png").exists()
        if drawn:  # set just after the window is made: a slow build's may come a moment later
            self.wait_for("the icon", lambda: self.x.icon_size(wid) == (64, 64))
        else:
            self.assertIsNone(self.x.icon_size(wid))
        time.sleep(2 if SANITIZED else 0.5)  # SDL places a new window itself once it is shown
        self.x.xdotool("windowmove", wid, 100, 60)
        self.x.xdotool("windowsize", wid, 800, 600)
        self.wait_for("the move", lambda: self.x.geometry(wid) == (100, 60, 800, 600))
        time.sleep(0.3)
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)
        p = self.x.start("mousetest", self.workdir)
        wid = self.x.wait_window("mousetest")
        self.assertEqual(self.x.geometry(wid), (100, 60, 800, 600))
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_under_a_window_manager_the_window_opens_again_in_the_same_place(self):
        # A window manager frames the window and places a new one by its frame: a place kept
        # as the client area's would move it down by the title bar at every start.
        try:
            self.x.start_window_manager()
        except Unavailable as e:
            self.skipTest(str(e))
        places = []
        for _ in range(3):
            p = self.x.start("roster", self.workdir)
            wid = self.x.wait_window("roster")
            time.sleep(2 if SANITIZED else 0.7)  # the frame's size arrives after the window
            places.append(self.x.geometry(wid))
            self.x.close_window(wid)
            self.x.finish(p)
        self.assertEqual(places[1], places[0])
        self.assertEqual(places[2], places[0])

    def test_roster_desktop_shows_no_column_pattern_at_any_size(self):
        # The shaded desktop (▒, a checkerboard in the first 8 of each 9 columns) shown smaller
        # or at a fraction of its 720 pixels across: every column that shows only the pattern is
        # as bright, as the eye sees light, as every other.
        p = self.x.start("roster", self.workdir)
        wid = self.x.wait_window("roster")
        time.sleep(1)

        def linear(v):
            v /= 255
            return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
        for w, h in ((640, 480), (800, 600), (1000, 750)):
            self.x.xdotool("windowsize", wid, w, h)
            self.wait_for(f"{w}x{h}", lambda: self.x.geometry(wid)[2:] == (w, h))
            time.sleep(0.5)
            left, top, _, _ = self.x.geometry(wid)
            pixel = self.x.screen()
            rows = range(top + h * 3 // 25, top + h * 22 // 25)  # the desktop's text rows
            means = []
            for x in range(w):
                first, last = x * 720 // w, ((x + 1) * 720 - 1) // w
                if first // 9 != last // 9 or last % 9 == 8:
                    continue  # takes from the cell's ninth column, or from two cells
                means.append(sum(linear(pixel(left + x, y)[1]) for y in rows) / len(rows))
            self.assertGreater(len(means), w // 2)
            middle = sorted(means)[len(means) // 2]
            self.assertLess(max(abs(m - middle) for m in means), middle * 0.04, f"{w}x{h}")
        self.x.close_window(wid)
        self.x.finish(p)

    def test_integer_scaling_keeps_whole_factors_with_black_borders(self):
        p = self.x.start("surfview", self.workdir, {"PC_SCALING": "integer"})
        wid = self.x.wait_window("surfview")
        time.sleep(0.5)
        self.x.xdotool("type", "1")
        time.sleep(1.0)
        # 320x200 three times over in 960x720: 960x600, 60 black rows above and below.
        rows = self.window_pixels(wid)
        self.assertEqual(len(rows), 720)
        lit = [y for y, row in enumerate(rows) if any(c != (0, 0, 0) for c in row)]
        self.assertTrue(lit)
        self.assertGreaterEqual(min(lit), 60)
        self.assertLess(max(lit), 660)
        self.x.xdotool("key", "Escape")
        time.sleep(0.5)
        self.x.xdotool("type", "5")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_a_text_screenshot_is_four_to_three_with_its_text_beside(self):
        headless = run("surfview", "dump menu\nkey 5\n")
        shots = self.workdir / "shots"
        p = self.x.start("surfview", self.workdir, {"PC_SCREENSHOT_DIR": str(shots)})
        wid = self.x.wait_window("surfview")
        shots.mkdir()
        time.sleep(0.5)
        self.x.xdotool("key", "F12")
        png = self.wait_for("the screenshot", lambda: list(shots.glob("*.png")))[0]
        self.wait_for("the title's note", lambda: str(png) in self.x.window_name(wid))
        header = png.read_bytes()[16:26]  # IHDR: width, height, depth, colour type
        self.assertEqual(header, (1440).to_bytes(4, "big") + (1080).to_bytes(4, "big") + b"\x08\x02")
        menu = (headless.dumps / "menu.txt").read_text(encoding="utf-8")
        self.assertEqual(png.with_suffix(".txt").read_text(encoding="utf-8"), menu)
        # Ctrl+Insert puts the same text on the clipboard.
        if shutil.which("xclip") is None:
            self.skipTest("xclip is not installed (Debian package xclip)")
        self.x.xdotool("key", "ctrl+Insert")
        self.wait_for("the copy's note", lambda: "clipboard" in self.x.window_name(wid))
        clip = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.x.env(),
                              capture_output=True, timeout=10)
        self.assertEqual(clip.stdout.decode("utf-8"), menu)
        self.x.xdotool("type", "5")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_a_clipboard_asker_that_quits_before_the_answer_ends_nothing(self):
        # The answer goes to a window that has gone; X calls that an error, which must not end
        # the program (Xlib's default handler would end it there and then).
        if shutil.which("xclip") is None:
            self.skipTest("xclip is not installed (Debian package xclip)")
        p = self.x.start("surfview", self.workdir)
        wid = self.x.wait_window("surfview")
        time.sleep(0.5)
        self.x.xdotool("key", "ctrl+Insert")
        self.wait_for("the copy's note", lambda: "clipboard" in self.x.window_name(wid))
        p.send_signal(signal.SIGSTOP)  # the asker asks and is gone before the answer
        try:
            asker = subprocess.Popen(["xclip", "-o", "-selection", "clipboard"],
                                     env=self.x.env(), stdout=subprocess.DEVNULL)
            time.sleep(0.5)
            asker.kill()
            asker.wait()
        finally:
            p.send_signal(signal.SIGCONT)
        time.sleep(0.5)
        self.x.xdotool("type", "5")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_fullscreen_shows_the_screenshot_notice_over_the_border_for_a_while(self):
        try:
            self.x.start_window_manager()
        except Unavailable as e:
            self.skipTest(str(e))
        # Fullscreen from the start, as the setting asks.
        p = self.x.start("mousetest", self.workdir,
                         {"PC_SCREENSHOT_FORMAT": "raw", "PC_FULLSCREEN": "yes"})
        wid = self.x.wait_window("mousetest")
        self.wait_for("fullscreen", lambda: self.x.geometry(wid) == (0, 0, *SCREEN))
        time.sleep(0.5)
        self.assertEqual(self.x.screen()(12, 12), (0, 0, 0))
        self.x.xdotool("key", "F12")
        self.wait_for("the notice", lambda: self.x.screen()(12, 12) == (48, 48, 48), timeout=2)
        shot = self.wait_for("the screenshot", lambda: list(self.workdir.glob("screenshot-*.png")))
        self.assertEqual(set(read_png(shot[0])[2]), {0})  # the notice is not in the picture
        self.wait_for("the notice gone", lambda: self.x.screen()(12, 12) == (0, 0, 0), timeout=4)
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)


    def test_without_a_pictures_folder_a_shot_lands_where_the_user_started(self):
        # Started from the launcher, which runs the program in its data folder; HOME has no
        # Pictures. The long name of the folder makes the fullscreen notice too long to fit.
        try:
            self.x.start_window_manager()
        except Unavailable as e:
            self.skipTest(str(e))
        started = self.workdir / ("started-from-a-folder-with-a-long-name-" * 4)
        started.mkdir()
        data = self.workdir / "data"
        p = self.x.start("pc-suite", started, {"HOME": self.x.home, "PC_SUITE_HOME": str(data),
                                               "PC_FULLSCREEN": "yes"}, args=("mousetest",))
        wid = self.x.wait_window("mousetest")
        self.wait_for("fullscreen", lambda: self.x.geometry(wid) == (0, 0, *SCREEN))
        time.sleep(0.5)
        self.x.xdotool("key", "F12")
        shot = self.wait_for("the screenshot", lambda: list(started.glob("screenshot-*.png")))
        self.wait_for("the notice", lambda: self.x.screen()(12, 12) == (48, 48, 48), timeout=2)
        pixel = self.x.screen()
        row = [pixel(x, 12) for x in range(SCREEN[0])]
        right = max(x for x, c in enumerate(row) if c != (0, 0, 0))
        self.assertLess(right, SCREEN[0] - 8)  # the notice keeps the margin it has on the left
        self.assertIn(str(shot[0].name), self.x.window_name(wid))
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)
        self.assertEqual(list(data.rglob("screenshot-*")), [])
        self.assertFalse((Path(self.x.home) / "Pictures").exists())

if __name__ == "__main__":
    unittest.main()
