"""The window display end to end, on a private X server: the window opens with the program's
name, host keys and the host mouse reach the program, closing the window ends it as SIGTERM
does, and F12 screenshots show exactly what the machine shows (mode 13h as the headless dump,
text as the VGA draws it)."""

import signal
import struct
import time
import unittest
from pathlib import Path

from pcrun import Dump, read_png, run
from vgapicture import png_rgb_rows, render_text
from xsession import SCREEN, Unavailable, WindowCase


def png_phys(path):
    """The pHYs chunk's (pixels per unit across, down), or None."""
    data = Path(path).read_bytes()
    at = data.find(b"pHYs")
    return None if at < 0 else struct.unpack(">II", data[at + 4:at + 12])


class WindowTest(WindowCase):
    def screenshot(self, wid, program):
        """Presses F12 and returns the path of the new screenshot, checking the title's note."""
        before = set(self.workdir.glob("screenshot-*.png"))
        self.x.xdotool("key", "F12")
        new = self.wait_for("a screenshot",
                            lambda: set(self.workdir.glob("screenshot-*.png")) - before)
        self.assertEqual(len(new), 1)
        path = new.pop()
        self.assertRegex(path.name, r"^screenshot-\d{8}-\d{6}(-\d+)?\.png$")
        title = self.wait_for("the title's note", lambda: path.name in self.x.window_name(wid)
                              and self.x.window_name(wid))
        self.assertEqual(title, f"{program} - screenshot saved as {self.workdir / path.name}")
        self.wait_for("the title back", lambda: self.x.window_name(wid) == program, timeout=5)
        return path

    def screenshot_showing(self, wid, program, shows, attempts=5):
        """Screenshots until one `shows` what is expected (a busy host may be a frame behind
        the keys typed); the last one's path."""
        for _ in range(attempts):
            shot = self.screenshot(wid, program)
            if shows(shot):
                break
        return shot

    def test_window_opens_and_enter_ends_mousetest(self):
        p = self.x.start("mousetest", self.workdir)
        wid = self.x.wait_window("mousetest")
        # The largest multiple of 320x240 that leaves a margin on the 1280x1024 screen.
        _, _, w, h = self.x.geometry(wid)
        self.assertEqual((w, h), (960, 720))
        time.sleep(0.3)
        self.x.xdotool("type", "--delay", "20", "typed")
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_alt_enter_toggles_desktop_fullscreen(self):
        try:
            self.x.start_window_manager()
        except Unavailable as e:
            self.skipTest(str(e))
        p = self.x.start("mousetest", self.workdir)
        wid = self.x.wait_window("mousetest")
        windowed = self.x.geometry(wid)
        self.assertEqual(windowed[2:], (960, 720))
        self.x.xdotool("key", "alt+Return")
        self.wait_for("fullscreen", lambda: self.x.geometry(wid) == (0, 0, *SCREEN))
        self.x.xdotool("key", "alt+Return")
        self.wait_for("the window back", lambda: self.x.geometry(wid)[2:] == (960, 720))
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_host_mouse_moves_the_pointer(self):
        script = "wait 3000\ndump first\nwait 2000\ndump second\n"
        (self.workdir / "script.txt").write_text(script)
        (self.workdir / "dumps").mkdir()
        p = self.x.start("mousetest", self.workdir,
                         {"PC_SCRIPT": "script.txt", "PC_DUMP_DIR": "dumps"})
        wid = self.x.wait_window("mousetest")
        # A 960x720 window shows the 640x200 driver area, 3.6 window pixels a line.
        self.x.xdotool("mousemove", "--window", wid, 150, 72)
        self.wait_for("the first dump", lambda: (self.workdir / "dumps/first.json").exists())
        self.x.xdotool("mousemove", "--window", wid, 959, 719)
        self.wait_for("the second dump", lambda: (self.workdir / "dumps/second.json").exists())
        time.sleep(0.2)
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)
        self.assertEqual(Dump(self.workdir / "dumps", "first").pointer,
                         {"shown": True, "x": 100, "y": 20})
        self.assertEqual(Dump(self.workdir / "dumps", "second").pointer,
                         {"shown": True, "x": 639, "y": 199})

    def test_closing_the_window_ends_the_program_as_sigterm(self):
        p = self.x.start("mousetest", self.workdir)
        wid = self.x.wait_window("mousetest")
        self.x.close_window(wid)
        code, err = self.x.finish(p)
        self.assertEqual(code, 128 + 15, err)

    def test_signals_and_keys_wake_a_program_asleep_waiting_for_a_key(self):
        # Waiting for a key with nothing on the screen changing, the machine sleeps until
        # input or a signal; either must reach it at once.
        for sig in (None, signal.SIGTERM):
            with self.subTest(signal=sig and sig.name):
                p = self.x.start("mousetest", self.workdir)
                self.x.wait_window("mousetest")
                time.sleep(1)
                if sig:
                    p.send_signal(sig)
                else:
                    self.x.xdotool("key", "Return")
                code, err = self.x.finish(p, timeout=5)
                self.assertEqual(code, 128 + sig if sig else 0, err)

    def test_screenshot_of_a_surfview_view_equals_the_headless_dump(self):
        headless = run("surfview", "key 1\ndump view\nkey Esc\nkey 5\n")
        self.assertEqual(headless.code, 0, headless.stderr)
        dump = headless.dump("view")
        self.assertEqual(dump.mode, 19)
        p = self.x.start("surfview", self.workdir, {"PC_SCREENSHOT_FORMAT": "raw"})
        wid = self.x.wait_window("surfview")
        time.sleep(0.5)
        self.x.xdotool("type", "1")
        shot = self.screenshot_showing(wid, "surfview",
                                       lambda shot: read_png(shot)[2] == dump.pixels)
        width, height, pixels, palette = read_png(shot)
        self.assertEqual((width, height), (320, 200))
        self.assertEqual(pixels, dump.pixels)
        self.assertEqual(palette, dump.png_palette)
        self.assertEqual(png_phys(shot), (6, 5))  # 320x200 shown as 4:3
        self.x.xdotool("key", "Escape")
        time.sleep(0.5)
        self.x.xdotool("type", "5")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)

    def test_a_scripts_wait_shows_what_video_memory_holds(self):
        # orbits moves its planets every frame: for the whole wait after the dump, the window
        # shows the dump's picture, not the frame before it.
        (self.workdir / "script.txt").write_text("wait 500\ndump during\nwait 20000\nkey Esc\n")
        p = self.x.start("orbits", self.workdir, {"PC_SCRIPT": "script.txt", "PC_DUMP_DIR": ".",
                                                  "PC_SCREENSHOT_FORMAT": "raw"})
        wid = self.x.wait_window("orbits")
        self.wait_for("the dump", lambda: (self.workdir / "during.png").exists())
        dump = Dump(self.workdir, "during")
        shot = self.screenshot(wid, "orbits")
        self.assertEqual(read_png(shot)[2], dump.pixels)
        p.terminate()
        self.x.finish(p)

    def test_text_menu_is_visible(self):
        headless = run("surfview", "dump menu\nkey 5\n")
        self.assertEqual(headless.code, 0, headless.stderr)
        expected = render_text(headless.dump("menu"))
        p = self.x.start("surfview", self.workdir, {"PC_SCREENSHOT_FORMAT": "raw"})
        wid = self.x.wait_window("surfview")
        shot = self.screenshot_showing(wid, "surfview", lambda shot: png_rgb_rows(shot) == expected)
        self.assertEqual(png_phys(shot), (27, 20))  # 720x400 shown as 4:3
        got = png_rgb_rows(shot)
        self.assertEqual(len(got), 400)
        for y in range(400):
            self.assertEqual(got[y], expected[y], f"line {y} of the text screenshot")
        # On the screen itself: the text rows that have something lit show it in the window,
        # the others stay black.
        left, top, w, h = self.x.geometry(wid)
        self.assertEqual((w, h), (960, 720))
        pixel = self.x.screen()
        lit_rows, shown_rows = [], []
        for row in range(25):
            lit_rows.append(any(c != (0, 0, 0) for line in expected[row * 16:row * 16 + 16]
                                for c in line))
            band = range(top + row * h // 25 + 1, top + (row + 1) * h // 25 - 1)
            shown_rows.append(any(pixel(left + x, y) != (0, 0, 0) for y in band
                                  for x in range(0, w, 1)))
        self.assertTrue(any(lit_rows))
        self.assertEqual(shown_rows, lit_rows)
        self.assertIn((170, 170, 170), {pixel(left + x, top + y)
                                        for y in range(0, h // 25) for x in range(w)})
        # Made wider, the window keeps the picture 4:3 in the middle, black on both sides.
        self.x.xdotool("windowsize", wid, 1000, 480)
        self.wait_for("the resize", lambda: self.x.geometry(wid)[2] == 1000)
        time.sleep(0.5)
        pixel = self.x.screen()
        lit = [x for x in range(1000) for y in range(0, 480, 3)
               if pixel(left + x, top + y) != (0, 0, 0)]
        self.assertGreaterEqual(min(lit), 180)
        self.assertLess(min(lit), 180 + 640 // 80)  # the title starts in the first column
        self.assertLess(max(lit), 820)
        self.x.xdotool("type", "5")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
