"""Mode 13h as sixel images in a terminal that shows them: Debian's xterm as a VT340, under a
private X server. The picture on the screen is the headless dump of the same moment, scaled to
the largest 4:3 picture the terminal's cells hold."""

import shutil
import subprocess
import time
import unittest

from pcrun import BIN_DIR, SANITIZED, run
from window.xsession import Unavailable, XSession

PATIENCE_S = 60 if SANITIZED else 20
COLUMNS, ROWS, BORDER = 80, 24, 2  # xterm's size and inner border
WINDOW_BORDER = 1  # the X window's own border, outside the geometry xdotool gives


def sixel_place(columns, rows, cell_width, cell_height):
    width = max(4, min(columns * cell_width, (rows - 1) * cell_height * 4 // 3) & ~3)
    height = width * 3 // 4
    used_columns = -(-width // cell_width)
    used_rows = -(-height // cell_height)
    return (columns - used_columns) // 2, (rows - used_rows) // 2, width, height


class SixelPictures(unittest.TestCase):
    def test_the_picture_in_xterm_is_the_dump_scaled(self):
        if shutil.which("xterm") is None:
            self.skipTest("xterm is not installed (Debian package xterm)")
        reference = run("shadeview", "dump first\nkey Esc\n", args=("8",))
        self.assertEqual(reference.code, 0, reference.stderr)
        dump = reference.dump("first")
        try:
            x = XSession().__enter__()
        except Unavailable as e:
            self.skipTest(str(e))
        try:
            command = f"cd {reference.workdir} && exec {BIN_DIR / 'shadeview'} 8"
            errors = reference.workdir / "xterm.err"
            wid = None
            # A loaded machine may take a while to start xterm and its fonts, and an X server
            # just started may turn the first client away: xterm gets a second chance.
            for attempt in range(2):
                with open(errors, "w") as err:
                    term = subprocess.Popen(
                        ["xterm", "-ti", "vt340", "-fn", "fixed", "-geometry",
                         f"{COLUMNS}x{ROWS}+0+0", "-xrm", "XTerm*numColorRegisters: 256", "-e",
                         "sh", "-c", command],
                        env=x.env({"PC_DISPLAY": "terminal", "PC_TERMINAL_GRAPHICS": None}),
                        stdout=subprocess.DEVNULL, stderr=err)
                x.programs.append(term)
                deadline = time.monotonic() + 3 * PATIENCE_S
                while not wid and time.monotonic() < deadline and term.poll() is None:
                    found = x.xdotool("search", "--class", "xterm").split()
                    wid = found[-1] if found else None
                    time.sleep(0.1)
                if wid:
                    break
            self.assertTrue(wid, f"no xterm window (exit code {term.poll()}): {errors.read_text()}")
            deadline = time.monotonic() + PATIENCE_S
            left, top, width, height = x.geometry(wid)
            cell_width, cell_height = (width - 2 * BORDER) // COLUMNS, (height - 2 * BORDER) // ROWS
            column, row, w, h = sixel_place(COLUMNS, ROWS, cell_width, cell_height)
            origin_x = left + WINDOW_BORDER + BORDER + column * cell_width
            origin_y = top + WINDOW_BORDER + BORDER + row * cell_height

            def differences():
                screen = x.screen()
                wrong = 0
                # (The top lines hold the measured frame rate, which differs from run to run.)
                for ty in range(h // 20, h, 3):
                    for tx in range(0, w, 3):
                        index = dump.pixel(tx * 320 // w, ty * 200 // h)
                        want = dump.png_palette[index]
                        got = screen(origin_x + tx, origin_y + ty)
                        wrong += any(abs(a - b) > 4 for a, b in zip(got, want))
                return wrong

            while differences() and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(differences(), 0, f"{w}x{h} at cell {column},{row}")
            term.terminate()
            term.wait(timeout=PATIENCE_S)
        finally:
            x.__exit__(None, None, None)


if __name__ == "__main__":
    unittest.main()
