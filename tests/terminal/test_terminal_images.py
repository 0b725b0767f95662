"""Mode 13h as images in real terminals that show them, under a private X server: Debian's xterm
as a VT340 and mlterm (sixel), and kitty (its graphics protocol). The picture on the screen is
the headless dump of the same moment, scaled to the largest 4:3 picture the terminal's cells
hold: at once, the last of a run of pictures once a slow link has caught up while the program
waits for a key, after a resize, and the pointer as the mouse driver's arrow."""

import shutil
import sys
import tempfile
import time
import unittest
from pathlib import Path

from image_terminal import ImageTerminal
from pcrun import DATA_DIR, run
from vgapicture import render, render_with_pointer
from window.xsession import Unavailable

TERMINALS = ("xterm", "mlterm", "kitty")
SLOW_LINK = Path(__file__).resolve().parent / "slow_link.py"
RATE_ROWS = 10  # the top lines of shadeview hold the measured frame rate


class ImagesInTerminals(unittest.TestCase):
    def in_each_terminal(self, program, check, args=(), via=()):
        """Runs `program` in each terminal, in a folder of the shipped data, and `check(terminal)`."""
        for name in TERMINALS:
            with self.subTest(terminal=name):
                workdir = Path(tempfile.mkdtemp(prefix=f"e2e-{name}-"))
                self.addCleanup(shutil.rmtree, workdir, True)
                for f in DATA_DIR.iterdir():
                    if f.is_file():
                        shutil.copy(f, workdir / f.name)
                try:
                    with ImageTerminal(name, program, workdir, args, via) as t:
                        check(t)
                except Unavailable as e:
                    self.skipTest(str(e))

    def test_the_picture_is_the_dump_scaled(self):
        reference = run("shadeview", "dump first\nkey Esc\n", args=("8",))
        self.assertEqual(reference.code, 0, reference.stderr)
        picture = render(reference.dump("first"))
        self.in_each_terminal(
            "shadeview",
            lambda t: t.wait_for(lambda: t.wrong_pixels(picture, RATE_ROWS) == 0, "the dump"),
            args=("8",))

    def test_the_last_picture_shows_once_a_slow_link_catches_up(self):
        # surfview's paraboloid, turned: each key draws the whole picture anew, more than a
        # slow link takes before the next; then the program only waits for a key.
        reference = run("surfview", "key 1\nkey Up\nkey Up\nkey PgDn\ndump last\nkey Esc\n"
                                    "key 5\n")
        self.assertEqual(reference.code, 0, reference.stderr)
        picture = render(reference.dump("last"))
        link = [sys.executable, str(SLOW_LINK), "20000", "--fast-after", "6"]

        def check(t):
            time.sleep(1)  # (keys typed before the program takes the terminal would be echoed)
            t.keys("1", "Up", "Up", "Next")
            t.wait_for(lambda: t.wrong_pixels(picture) == 0, "the last picture")
        self.in_each_terminal("surfview", check, via=link)

    def test_a_resize_draws_the_whole_picture_at_the_new_size(self):
        reference = run("surfview", "key 1\ndump view\nkey Esc\nkey 5\n")
        self.assertEqual(reference.code, 0, reference.stderr)
        picture = render(reference.dump("view"))
        link = [sys.executable, str(SLOW_LINK), "20000", "--fast-after", "6"]

        def check(t):
            time.sleep(1)
            t.keys("1")
            t.resize(100, 32)
            t.wait_for(lambda: t.wrong_pixels(picture) == 0, "the picture at 100x32")
        self.in_each_terminal("surfview", check, via=link)

    def test_the_pointer_is_the_mouse_drivers_arrow(self):
        reference = run("mousetest", "dump pointer\nkey Enter\n")
        self.assertEqual(reference.code, 0, reference.stderr)
        dump = reference.dump("pointer")
        self.assertTrue(dump.pointer["shown"])
        picture = render_with_pointer(dump)
        self.in_each_terminal(
            "mousetest",
            lambda t: t.wait_for(lambda: t.wrong_pixels(picture) == 0, "the arrow"))


if __name__ == "__main__":
    unittest.main()
