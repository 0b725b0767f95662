"""The window display is a module beside the programs, loaded only when the window is chosen:
every program can load it (what it needs of the machine, the program exports); a headless or
terminal start loads neither it nor SDL2; and a program without it says so and still runs where
it need not show a window."""

import fcntl
import os
import pty
import shutil
import struct
import subprocess
import tempfile
import termios
import unittest
from pathlib import Path

from pcrun import BIN_DIR, PROGRAMS, SANITIZED

MODULE = "pc_display_window.so"
GRAPHICS_DUMP = "wait 1\ndump picture\nkey Enter\n"  # mousetest is in mode 13h by then


def start(program, env, bin_dir=BIN_DIR, script="key Enter\n"):
    """Runs `program` with `env`, no X display and `script`: (exit code, standard error, the
    files it left in its working folder)."""
    with tempfile.TemporaryDirectory(prefix="module-") as work:
        Path(work, "script.txt").write_text(script)
        full = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        full.update(env, PC_SCRIPT="script.txt")
        if SANITIZED:
            full["ASAN_OPTIONS"] = "detect_leaks=0"  # SDL's start-up leaves blocks behind
        r = subprocess.run([str(Path(bin_dir) / program)], cwd=work, env=full,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        return r.returncode, r.stderr, sorted(p.name for p in Path(work).iterdir())


def loaded_objects(env, terminal=False):
    """The objects the dynamic loader loads (LD_DEBUG=files) for mousetest ended by a script (by
    default after a refresh of its mode 13h), headless or in a terminal of 80x25 (a
    pseudo-terminal that answers none of its questions, so mode 13h is drawn in half blocks):
    (exit code, its account)."""
    with tempfile.TemporaryDirectory(prefix="module-") as work:
        Path(work, "script.txt").write_text(env.pop("script", "wait 100\nkey Enter\n"))
        full = dict(os.environ, PC_SCRIPT="script.txt", LD_DEBUG="files",
                    LD_DEBUG_OUTPUT=str(Path(work, "ld")), TERM="xterm-256color", **env)
        if not terminal:
            code = subprocess.run([str(BIN_DIR / "mousetest")], cwd=work, env=full,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=60).returncode
        else:
            main, side = pty.openpty()
            fcntl.ioctl(side, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            p = subprocess.Popen([str(BIN_DIR / "mousetest")], cwd=work, env=full, stdin=side,
                                 stdout=side, stderr=side, start_new_session=True)
            os.close(side)
            try:
                while os.read(main, 65536):
                    pass
            except OSError:  # the program has closed its side
                pass
            os.close(main)
            code = p.wait(timeout=60)
        account = "".join(p.read_text() for p in Path(work).glob("ld.*"))
        return code, account


class ModulesTest(unittest.TestCase):
    def test_every_program_loads_the_module_when_the_window_is_chosen(self):
        # With no video driver SDL refuses; a module that would not load says otherwise.
        for program in PROGRAMS:
            with self.subTest(program=program):
                code, err, _ = start(program, {"PC_DISPLAY": "window", "SDL_VIDEODRIVER": "none"})
                self.assertEqual(code, 2, err)
                self.assertIn("cannot open a window: ", err)
                self.assertNotIn(MODULE, err)
                self.assertNotIn("symbol", err)

    def test_a_start_without_the_window_loads_neither_the_module_nor_sdl(self):
        for display in ("headless", "terminal"):
            with self.subTest(display=display):
                code, account = loaded_objects({"PC_DISPLAY": display},
                                               terminal=display == "terminal")
                self.assertEqual(code, 0, account[-2000:])
                self.assertIn("libtinfo", account)  # the account is there
                for name in (MODULE, "libSDL2"):
                    self.assertNotIn(name, account)

    def test_without_the_module_the_window_is_refused_with_the_reason(self):
        with tempfile.TemporaryDirectory(prefix="no-module-") as bare:
            shutil.copy(BIN_DIR / "mousetest", bare)
            os.mkdir(Path(bare, "modules"))  # and nothing in it
            code, err, _ = start("mousetest", {"PC_DISPLAY": "window",
                                               "SDL_VIDEODRIVER": "none"}, bin_dir=bare)
            self.assertEqual(code, 2, err)
            self.assertIn("cannot open a window: ", err)
            self.assertIn(MODULE, err)
            # Headless it needs no module at all: a dump has its picture.
            code, err, left = start("mousetest", {"PC_DISPLAY": "headless", "PC_DUMP_DIR": "."},
                                    bin_dir=bare, script=GRAPHICS_DUMP)
            self.assertEqual(code, 0, err)
            self.assertIn("picture.json", left)
            self.assertIn("picture.png", left)

if __name__ == "__main__":
    unittest.main()
