"""The window display is a module beside the programs, loaded only when the window is chosen:
every program can load it (what it needs of the machine, the program exports), a headless start
does not, and a program without it says so and still runs where it need not show a window."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, SANITIZED

PROGRAMS = ("roster", "surfview", "shadeview", "orbits", "skyintro", "mousetest")
MODULE = "pc_display_window.so"


def start(program, env, bin_dir=BIN_DIR):
    """Runs `program` with `env`, no X display and the script "key Enter": (exit code, standard
    error)."""
    with tempfile.TemporaryDirectory(prefix="module-") as work:
        Path(work, "script.txt").write_text("key Enter\n")
        full = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        full.update(env, PC_SCRIPT="script.txt")
        if SANITIZED:
            full["ASAN_OPTIONS"] = "detect_leaks=0"  # SDL's start-up leaves blocks behind
        r = subprocess.run([str(Path(bin_dir) / program)], cwd=work, env=full,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        return r.returncode, r.stderr


class WindowModuleTest(unittest.TestCase):
    def test_every_program_loads_the_module_when_the_window_is_chosen(self):
        # With no video driver SDL refuses; a module that would not load says otherwise.
        for program in PROGRAMS:
            with self.subTest(program=program):
                code, err = start(program, {"PC_DISPLAY": "window", "SDL_VIDEODRIVER": "none"})
                self.assertEqual(code, 2, err)
                self.assertIn("cannot open a window: ", err)
                self.assertNotIn(MODULE, err)
                self.assertNotIn("symbol", err)

    def test_a_headless_start_leaves_the_module_and_sdl_unloaded(self):
        # The dynamic loader's own account of every object it loads (LD_DEBUG=files).
        with tempfile.TemporaryDirectory(prefix="module-") as work:
            Path(work, "script.txt").write_text("key Enter\n")
            env = dict(os.environ, PC_DISPLAY="headless", PC_SCRIPT="script.txt", LD_DEBUG="files")
            r = subprocess.run([str(BIN_DIR / "mousetest")], cwd=work, env=env,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn(MODULE, r.stderr)
        self.assertNotIn("libSDL2", r.stderr)

    def test_without_the_module_the_window_is_refused_with_the_reason(self):
        with tempfile.TemporaryDirectory(prefix="no-module-") as bare:
            shutil.copy(BIN_DIR / "mousetest", bare)
            os.mkdir(Path(bare, "displays"))  # and nothing in it
            code, err = start("mousetest", {"PC_DISPLAY": "window", "SDL_VIDEODRIVER": "none"},
                              bin_dir=bare)
            self.assertEqual(code, 2, err)
            self.assertIn("cannot open a window: ", err)
            self.assertIn(MODULE, err)
            # Headless it needs no module at all.
            code, err = start("mousetest", {"PC_DISPLAY": "headless"}, bin_dir=bare)
            self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
