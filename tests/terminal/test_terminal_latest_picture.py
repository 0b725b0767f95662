"""The terminal shows the machine's latest picture once it has taken what came before, also
while the program only waits for a key: over a link that is slow at first and then catches up,
after a resize, and during an input script's `wait`. Checked in tmux against headless dumps:
text cell by cell, mode 13h in half blocks pixel row by pixel row (at 320x120 a half block
is one pixel wide, and pixel row r of the 240 shows the machine's row r * 200 // 240)."""

import re
import sys
import time
import unittest
from pathlib import Path

from pcrun import Dump, run
from tmux_pane import Pane

SLOW_LINK = Path(__file__).resolve().parent / "slow_link.py"
SGR = re.compile(r"\x1b\[([0-9;]*)m")
UPPER_HALF = "▀"
TRUE_COLOUR = {"COLORTERM": "truecolor"}
NOTICE = "shows the whole picture"  # for two seconds when the terminal is below full size


def slow_then_fast(seconds, rate=20000):
    return [sys.executable, str(SLOW_LINK), str(rate), "--fast-after", str(seconds)]


def half_block_rows(lines):
    """The pixel rows of captured half-block lines in true colour: two per line, a cell's upper
    half in its foreground when it shows the half block, else in its background; the terminal's
    default colours count as black."""
    rows = []
    for line in lines:
        upper, lower, fg, bg, pos = [], [], (0, 0, 0), (0, 0, 0), 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if not m:
                upper.append(fg if line[pos] == UPPER_HALF else bg)
                lower.append(bg)
                pos += 1
                continue
            params = [int(p) for p in m.group(1).split(";") if p] or [0]
            i = 0
            while i < len(params):
                if params[i] == 0:
                    fg = bg = (0, 0, 0)
                elif params[i] in (39, 49):
                    fg, bg = (fg, (0, 0, 0)) if params[i] == 49 else ((0, 0, 0), bg)
                elif params[i] in (38, 48) and params[i + 1] == 2:
                    rgb = tuple(params[i + 2:i + 5])
                    fg, bg = (rgb, bg) if params[i] == 38 else (fg, rgb)
                    i += 4
                i += 1
            pos = m.end()
        rows += [upper, lower]
    return rows


def wrong_pixels(pane, dump):
    """How many pixels of the 320x240 half-block picture at 320x120 differ from `dump`'s."""
    rows = half_block_rows(pane.screen_with_colours()[:120])
    wrong = 0
    for ty in range(240):
        got = rows[ty] if ty < len(rows) else []
        for x in range(320):
            r, g, b = dump.palette[dump.pixel(x, ty * 200 // 240)]
            want = ((r << 2) | (r >> 4), (g << 2) | (g >> 4), (b << 2) | (b >> 4))
            wrong += (got[x] if x < len(got) else (0, 0, 0)) != want
    return wrong


def text_rows(dump):
    return [dump.row(y) for y in range(1, 26)]


# surfview's paraboloid, turned: each key draws the whole picture anew.
SURFVIEW_KEYS = ["1", "Up", "Up", "PgDn"]
SURFVIEW_SCRIPT = "key 1\nkey Up\nkey Up\nkey PgDn\n"


class LatestPicture(unittest.TestCase):
    def surfview_dump(self):
        r = run("surfview", SURFVIEW_SCRIPT + "dump last\nkey Esc\nkey 5\n")
        self.assertEqual(r.code, 0, r.stderr)
        return r.dump("last")

    def test_half_blocks_show_the_last_picture_once_the_terminal_catches_up(self):
        dump = self.surfview_dump()
        for name, via in (("fast", ()), ("slow, then fast", slow_then_fast(5))):
            with self.subTest(link=name), \
                    Pane("surfview", 320, 120, env=TRUE_COLOUR, via=via) as p:
                p.start()
                p.wait_for(lambda: any(line.strip() for line in p.screen()), "the menu")
                p.keys(*SURFVIEW_KEYS)
                p.wait_for(lambda: wrong_pixels(p, dump) == 0, "the dump's picture")

    def test_text_shows_the_last_picture_once_the_terminal_catches_up(self):
        keys = ["f", "Right", "Right", "Down", "Right", "Down", "Down", "Left", "Down"]
        r = run("roster", "key f Right Right Down Right Down Down Left Down\ndump last\n")
        want = text_rows(r.dump("last"))
        self.assertIn("Search...", "".join(want))
        # A text screen is a few kilobytes, less than a terminal holds: resizes, each drawing the
        # whole screen anew, fill it up while the link is slow.
        with Pane("roster", 80, 25, via=slow_then_fast(8, rate=1000)) as p:
            p.start()
            p.keys(*keys)
            for size in [(100, 30), (120, 40)] * 6 + [(80, 25)]:
                p.resize(*size)
                time.sleep(0.1)
            p.wait_for(lambda: p.screen()[:25] == want, "the dump's screen")

    def test_a_resize_draws_the_whole_picture_at_the_new_size(self):
        with Pane("surfview", 110, 44, env=TRUE_COLOUR) as reference:
            reference.start()
            reference.wait_for(lambda: any(line.strip() for line in reference.screen()),
                               "the menu")
            reference.keys(*SURFVIEW_KEYS)
            reference.wait_for(lambda: any(NOTICE in line for line in reference.screen()),
                               "the notice of the size")
            reference.wait_for(lambda: not any(NOTICE in line for line in reference.screen()),
                               "the notice to go")
            want = None
            while want != reference.screen_with_colours():
                want = reference.screen_with_colours()
                time.sleep(1)
        with Pane("surfview", 100, 40, env=TRUE_COLOUR, via=slow_then_fast(5, rate=3000)) as p:
            p.start()
            p.wait_for(lambda: any(line.strip() for line in p.screen()), "the menu")
            p.keys(*SURFVIEW_KEYS)
            p.resize(110, 44)
            p.wait_for(lambda: p.screen_with_colours() == want, "the picture of a 110x44 start")

    def test_a_scripts_wait_shows_what_video_memory_holds(self):
        # orbits moves its planets every frame: the dump before the wait is the picture the
        # terminal shows for the whole wait.
        env = {**TRUE_COLOUR, "PC_SCRIPT": "script.txt", "PC_DUMP_DIR": "."}
        with Pane("orbits", 320, 120, env=env,
                  files={"script.txt": "wait 500\ndump during\nwait 20000\nkey Esc\n"}) as p:
            p.start()
            p.wait_for(lambda: (p.dir / "during.json").exists(), "the dump")
            dump = Dump(p.dir, "during")
            p.wait_for(lambda: wrong_pixels(p, dump) == 0, "the dump's picture")


if __name__ == "__main__":
    unittest.main()
