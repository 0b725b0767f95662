"""The launcher and the files a first run makes, given what a careless user or an attacker
gives them: control bytes in names and paths, a relative HOME, a strict umask."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, run

LAUNCHER = BIN_DIR / "pc-suite"
OSC = "\x1b]0;X\x07"


def scratch():
    return Path(tempfile.mkdtemp(prefix="e2e-launcher-"))


def launch(*args, env, cwd):
    base = {k: v for k, v in os.environ.items()
            if not k.startswith(("PC_", "XDG_")) and k != "HOME"}
    return subprocess.run([str(LAUNCHER), *args], env={**base, **env}, cwd=cwd,
                          capture_output=True, text=True, timeout=60)


class Launcher(unittest.TestCase):
    def test_launcher_error_lines_show_control_bytes_as_hex(self):
        home = scratch()
        cases = [
            ("a program's name", ["ro" + OSC + "str"], {}),
            ("an option", ["-" + OSC], {}),
            ("where's program", ["where", "x" + OSC], {}),
            ("PC_SUITE_HOME", ["roster"], {"PC_SUITE_HOME": "/proc/" + OSC + "/school"}),
        ]
        for what, args, env in cases:
            with self.subTest(what=what):
                p = launch(*args, env={"HOME": str(home), **env}, cwd=home)
                self.assertNotEqual(p.returncode, 0)
                self.assertEqual(p.stderr.count("\n"), 1, p.stderr)
                self.assertNotIn("\x1b", p.stderr)
                self.assertNotIn("\x07", p.stderr)
                self.assertIn("\\x1B]0;X\\x07", p.stderr)

    def test_a_relative_home_is_made_absolute_before_the_change_of_folder(self):
        # HOME=. once sent the settings and state files into the data folder.
        home = scratch()
        script = home / "run.pcs"
        script.write_text("key Enter\n")
        p = launch("mousetest", cwd=home,
                   env={"HOME": ".", "PC_DISPLAY": "headless", "PC_SCRIPT": str(script)})
        self.assertEqual(p.returncode, 0, p.stderr)
        data = home / ".local/share/pc-suite/mousetest"
        self.assertTrue(data.is_dir())
        self.assertTrue((home / ".config/pc-suite/pc.ini").is_file())
        self.assertFalse((data / ".config").exists())


class FirstRun(unittest.TestCase):
    def test_the_settings_file_honours_the_umask(self):
        for mask, mode in [(0o077, 0o600), (0o022, 0o644), (0o027, 0o640)]:
            with self.subTest(umask=oct(mask)):
                config = scratch()
                r = run("mousetest", "key Enter\n", seed_data=False,
                        env={"XDG_CONFIG_HOME": str(config)}, preexec_fn=lambda: os.umask(mask))
                self.assertEqual(r.code, 0, r.stderr)
                made = config / "pc-suite" / "pc.ini"
                self.assertEqual(oct(made.stat().st_mode & 0o777), oct(mode))


if __name__ == "__main__":
    unittest.main()
