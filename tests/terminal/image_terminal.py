"""A real terminal that shows images, on a private X server, running a program of the suite:
Debian's xterm as a VT340 and mlterm (sixel), and kitty (its graphics protocol, drawn with
Mesa's software GL).

    with ImageTerminal("kitty", "surfview", workdir) as t:
        t.keys("1", "Up")
        t.wait_for(lambda: t.wrong_pixels(picture) == 0, "the dump's picture")

The picture is found where the program puts it: the largest 4:3 picture the cells hold above
the last row, centred, measured in the terminal's pixels as the terminal reports them.
"""

import fcntl
import shutil
import struct
import subprocess
import termios
import time
from pathlib import Path

from pcrun import BIN_DIR, SANITIZED
from window.xsession import Unavailable, XSession

PATIENCE_S = 60 if SANITIZED else 20
COLUMNS, ROWS = 80, 25  # the text screen fits, for the programs that start in it
# Each terminal at 80x25 in the screen's corner, with no border inside its window.
COMMANDS = {
    "xterm": ["xterm", "-ti", "vt340", "-fn", "fixed", "-b", "0", "-geometry",
              f"{COLUMNS}x{ROWS}+0+0", "-xrm", "XTerm*numColorRegisters: 256", "-e"],
    "mlterm": ["mlterm", "--sb=false", "--border=0", "-g", f"{COLUMNS}x{ROWS}+0+0", "-e"],
    "kitty": ["kitty", "--config", "NONE", "-o", "window_padding_width=0", "-o",
              "remember_window_size=no", "-o", f"initial_window_width={COLUMNS}c", "-o",
              f"initial_window_height={ROWS}c"],
}


def sixel_place(columns, rows, cell_width, cell_height):
    """(column, row, width, height): where the program puts its picture, in pixels."""
    width = max(4, min(columns * cell_width, (rows - 1) * cell_height * 4 // 3) & ~3)
    height = width * 3 // 4
    used_columns = -(-width // cell_width)
    used_rows = -(-height // cell_height)
    return (columns - used_columns) // 2, (rows - used_rows) // 2, width, height


class ImageTerminal:
    def __init__(self, terminal, program, workdir, args=(), via=()):
        """`via`: a command the program runs through (a slow link, say)."""
        self.terminal, self.workdir = terminal, Path(workdir)
        self.argv = [*via, str(BIN_DIR / program), *args]

    def __enter__(self):
        if shutil.which(self.terminal) is None:
            raise Unavailable(f"{self.terminal} is not installed (Debian package "
                              f"{self.terminal})")
        self.x = XSession().__enter__()
        try:
            self._start()
        except BaseException:
            self.x.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.x.__exit__(*exc)

    def _start(self):
        tty = self.workdir / "tty.txt"
        program = " ".join(_quote(a) for a in self.argv)
        command = f"cd {_quote(str(self.workdir))} && tty > tty.txt && exec {program}"
        env = self.x.env({"PC_DISPLAY": "terminal", "PC_TERMINAL_GRAPHICS": None,
                          "LIBGL_ALWAYS_SOFTWARE": "1"})
        errors = self.workdir / f"{self.terminal}.err"
        self.wid = None
        # A loaded machine may take a while to start a terminal and its fonts, and an X server
        # just started may turn the first client away: the terminal gets a second chance.
        for attempt in range(2):
            with open(errors, "w") as err:
                term = subprocess.Popen([*COMMANDS[self.terminal], "sh", "-c", command],
                                        env=env, stdout=subprocess.DEVNULL, stderr=err)
            self.x.programs.append(term)
            deadline = time.monotonic() + 3 * PATIENCE_S
            while not self.wid and time.monotonic() < deadline and term.poll() is None:
                found = self.x.xdotool("search", "--onlyvisible", "--class",
                                         self.terminal).split()
                self.wid = found[-1] if found else None
                time.sleep(0.1)
            if self.wid:
                break
        if not self.wid:
            raise AssertionError(f"no {self.terminal} window (exit code {term.poll()}): "
                                 f"{errors.read_text()}")
        self.process = term
        self.wait_for(lambda: tty.exists() and tty.read_text().strip(), "the terminal's name")
        self.tty = tty.read_text().strip()
        self.measure()

    def size(self):
        """(rows, columns, width, height) of the terminal as the program is told them."""
        with open(self.tty, "rb", buffering=0) as t:
            return struct.unpack("4H", fcntl.ioctl(t, termios.TIOCGWINSZ, bytes(8)))

    def measure(self):
        """Finds where the picture is on the screen, from the terminal's size now."""
        rows, columns, width, height = self.size()
        self.cell = (width // columns, height // rows)
        column, row, self.width, self.height = sixel_place(columns, rows, *self.cell)
        if self.terminal == "kitty":
            # kitty stretches the image over the cells it covers.
            self.width = -(-self.width // self.cell[0]) * self.cell[0]
            self.height = -(-self.height // self.cell[1]) * self.cell[1]
        left, top, _, _ = self.x.geometry(self.wid)
        self.origin = (left + column * self.cell[0], top + row * self.cell[1])

    def resize(self, columns, rows):
        """Makes the window `columns` x `rows` cells, as a window manager would."""
        self.x.xdotool("windowsize", self.wid, columns * self.cell[0], rows * self.cell[1])
        self.wait_for(lambda: self.size()[:2] == (rows, columns), f"{columns}x{rows} cells")
        self.measure()

    def keys(self, *names):
        """X key names (1, Up, Next, Escape, ...) typed into the terminal's window."""
        self.x.xdotool("windowfocus", "--sync", self.wid)
        for name in names:
            self.x.xdotool("key", name)
            time.sleep(0.1)

    def wrong_pixels(self, picture, skip_top=0):
        """How many of the picture's pixels, every third across and down from row `skip_top`,
        differ on the screen from `picture` (320x200 RGB rows). A terminal's window found a pixel or two off its reported place (a
        border of its own) is looked at there."""
        screen = self.x.screen()
        samples = [(x, y) for y in range(skip_top, 200, 3) for x in range(0, 320, 3)]

        def spot(i, size, shown):
            if self.terminal == "kitty":
                return (2 * i + 1) * shown // (2 * size)  # the GPU scales: the pixel's middle
            return -(-i * shown // size)  # the program scales: the first pixel showing it

        def wrong_at(dx, dy):
            wrong = 0
            for x, y in samples:
                sx = self.origin[0] + dx + spot(x, 320, self.width)
                sy = self.origin[1] + dy + spot(y, 200, self.height)
                wrong += any(abs(a - b) > 4 for a, b in zip(screen(sx, sy), picture[y][x]))
            return wrong
        return min(wrong_at(dx, dy) for dx in (0, 1, 2) for dy in (0, 1, 2))

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            if predicate():
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.2)
        if not predicate():
            raise AssertionError(f"timed out waiting for {what} in {self.terminal}")


def _quote(s):
    return "'" + s.replace("'", "'\\''") + "'"
