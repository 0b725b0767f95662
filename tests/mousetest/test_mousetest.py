"""mousetest end to end: mode 13h, the pointer shown, a line of input, exit code 0."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

from pcrun import BIN_DIR, Dump, run


class MouseTest(unittest.TestCase):
    def test_enter_ends_in_mode_13h_with_the_pointer_shown(self):
        r = run("mousetest", "dump waiting\ntext \"abc\"\nkey Enter\n", seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)
        for name in ("waiting", "exit"):
            d = r.dump(name)
            self.assertEqual(d.mode, 19)
            self.assertEqual(d.pointer, {"shown": True, "x": 320, "y": 100})
            self.assertEqual(d.palette[:3], [[0, 0, 0], [0, 0, 42], [0, 42, 0]])
            self.assertEqual(d.palette[16:18], [[0, 0, 0], [5, 5, 5]])
            self.assertEqual(d.palette[255], [0, 0, 0])
            self.assertEqual(set(d.pixels), {0})  # what was typed is not drawn
            self.assertEqual(d.png_palette[1], [0, 0, 170])
        self.assertEqual(r.dump("waiting").time_ms, 0)

    def test_redirected_input_without_a_script(self):
        for stdin in (b"", b"typed\r\n", b"no line end"):
            r = run("mousetest", seed_data=False, env={"PC_SCRIPT": None}, stdin=stdin)
            self.assertEqual(r.code, 0, (stdin, r.stderr))
            self.assertEqual(r.dump("exit").mode, 19)

    def test_a_used_up_script_ends_the_wait(self):
        r = run("mousetest", "text \"no enter\"\n", seed_data=False)
        self.assertEqual(r.code, 124)
        self.assertEqual(r.stderr, "input script ended while the program waited for input\n")
        self.assertTrue(10000 <= r.dump("exit").time_ms <= 10000 + 30)  # 10 s, to the refresh

    def test_bad_settings_and_scripts_stop_before_the_program(self):
        cases = [
            ({"PC_SPEED": "fast"}, "",
             'mousetest: PC_SPEED must be paced, max or a number of frames a second from 1 to 70, '
             'not "fast"\n'),
            ({"PC_DISPLAY": "tv"}, "", 'mousetest: PC_DISPLAY must be headless, terminal or window, not "tv"\n'),
            ({"PC_HEAP": "12k"}, "", 'mousetest: PC_HEAP must be a number of bytes up to 4294967295, not "12k"\n'),
            ({"PC_DUMP_DIR": "/nonexistent/dumps"}, "",
             'mousetest: PC_DUMP_DIR "/nonexistent/dumps" is not a folder that can be written\n'),
            # The displays' settings are checked whichever display shows, headless too.
            ({"PC_SCALING": "blurry"}, "",
             'mousetest: PC_SCALING must be sharp, integer or nearest, not "blurry"\n'),
            ({"PC_TERMINAL_GRAPHICS": "ascii"}, "",
             'mousetest: PC_TERMINAL_GRAPHICS must be blocks, sixel or kitty, not "ascii"\n'),
            ({}, "key Enter\nkey Shift\n", 'unknown key name "Shift"'),
        ]
        for env, script, message in cases:
            r = run("mousetest", script, seed_data=False, env=env)
            self.assertEqual(r.code, 2, env)
            self.assertIn(message, r.stderr)
            self.assertFalse(r.has_dump("exit"))
        r = run("mousetest", "key Enter\nkey Shift\n", seed_data=False)
        self.assertIn("line 2:", r.stderr)
        r = run("mousetest", seed_data=False, settings="[window]\nscaling = sharp\nzoom = 2\n")
        self.assertEqual(r.code, 2)
        self.assertRegex(r.stderr, r'^mousetest: /.*/pc-suite/pc.ini, line 3: no setting "zoom" in '
                                   r'\[window\]\n$')
        r = run("mousetest", seed_data=False, settings="[keys]\ncopy = F1\n[window]\nscaling = blurry\n")
        self.assertEqual(r.code, 2)
        self.assertRegex(r.stderr, r'^mousetest: /.*/pc-suite/pc.ini, line 4: scaling must be sharp, '
                                   r'integer or nearest, not "blurry"\n$')

    def test_the_settings_file_is_written_on_first_use_and_the_environment_overrides_it(self):
        r = run("mousetest", "key Enter\n", seed_data=False)
        self.assertEqual(r.code, 0)
        text = (r.config / "pc-suite" / "pc.ini").read_text()
        self.assertTrue(text.startswith("# Settings"))
        # The machine's rows and each display's, every one of them a setting the program takes.
        for row in ("[machine]\n", "#speed = paced\n", "[window]\n", "#scaling = sharp\n",
                    "[screenshots]\n", "#copy = Ctrl+Insert\n", "[terminal]\n",
                    "#escape_delay = \n", "#terminal_pause = F11\n"):
            self.assertIn(row, text)
        uncommented = "".join(line[1:] if line.startswith("#") and not line.startswith("# ") else line
                              for line in text.splitlines(keepends=True))
        r = run("mousetest", "key Enter\n", seed_data=False, settings=uncommented)
        self.assertEqual(r.code, 0, r.stderr)
        r = run("mousetest", "idle 10\nkey Enter\n", seed_data=False, settings="[machine]\nspeed = 10\n")
        self.assertEqual(r.dump("exit").time_ms, 900)  # ten polls at 10 a second
        r = run("mousetest", "idle 10\nkey Enter\n", seed_data=False, settings="[machine]\nspeed = 10\n",
                env={"PC_SPEED": "paced"})
        self.assertEqual(r.dump("exit").time_ms, 128)

    def test_signals_end_the_program_through_its_exit_path(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with tempfile.TemporaryDirectory() as dumps:
                env = dict(os.environ, PC_DISPLAY="headless", PC_DUMP_DIR=dumps)
                env.pop("PC_SCRIPT", None)
                p = subprocess.Popen([str(BIN_DIR / "mousetest")], stdin=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env)
                time.sleep(0.3)  # waiting for its line
                p.send_signal(sig)
                _, err = p.communicate(timeout=30)
                self.assertEqual(p.returncode, 128 + sig, err)
                self.assertEqual(Dump(dumps, "exit").mode, 19)


if __name__ == "__main__":
    unittest.main()
