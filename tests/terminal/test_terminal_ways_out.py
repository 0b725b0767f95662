"""The terminal display on terminals and in situations off the common path: padded terminfo
strings, messages written while the screen is taken, no terminal at all, every ending signal,
the interrupt character inside a paste, floods of unfinished sequences and absurd sizes."""

import fcntl
import os
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import unittest
from pathlib import Path

from pcrun import BIN_DIR
from tmux_pane import Pane

BAR = "     File      Student      Tools      Options      Printer      Help           "
FILE_HINT = "File management commands (Load, Save, ect.)"


class WaysOut(unittest.TestCase):
    def assertLeftAsFound(self, p):
        self.assertEqual(p.left_as_found(), [])

    def start_roster(self, p):
        p.start()
        p.wait_for_text(FILE_HINT)

    def test_padding_in_terminfo_is_never_shown_as_text(self):
        for term in ("vt100", "vt102"):
            with self.subTest(term=term), Pane("roster", 80, 25, term=term) as p:
                self.start_roster(p)
                screen = p.screen()
                self.assertEqual(screen[0], BAR)
                self.assertFalse(any("$<" in line for line in screen), "\n".join(screen))
                p.signal(signal.SIGTERM)
                self.assertEqual(p.exit_code(), 128 + signal.SIGTERM)
                self.assertLeftAsFound(p)

    def test_messages_written_while_the_screen_is_taken_show_after_it_is_given_back(self):
        # shadeview without its grid size says how to use it and ends.
        with Pane("shadeview", 80, 25) as p:
            p.start()
            self.assertEqual(p.exit_code(), 2)
            self.assertLeftAsFound(p)
            self.assertTrue(any(l.startswith("usage: shadeview GRIDSIZE") for l in p.screen()),
                            "\n".join(p.screen()))

    def test_no_terminal_and_no_window_is_said_in_one_line(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("PC_DISPLAY", "PC_SCRIPT", "DISPLAY", "WAYLAND_DISPLAY")}
        for program in ("roster", "orbits"):
            with self.subTest(program=program), tempfile.TemporaryDirectory() as work:
                r = subprocess.run([str(BIN_DIR / program)], cwd=work, env=env, capture_output=True,
                                   stdin=subprocess.DEVNULL, timeout=20)
                self.assertEqual(r.returncode, 2)
                lines = r.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, r.stderr)
                self.assertTrue(lines[0].startswith(f"{program}: no terminal or window to show on: "),
                                lines[0])
        # A terminal that cannot place the cursor is named.
        with Pane("roster", 80, 25, term="dumb", env={"PC_DISPLAY": ""}) as p:
            p.start()
            self.assertEqual(p.exit_code(), 2)
            self.assertIn('"dumb" cannot place the cursor', "".join(p.screen()))

    def test_every_ending_signal_gives_the_terminal_back(self):
        ending = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF,
                  signal.SIGIO, signal.SIGPWR, signal.SIGXCPU, signal.SIGRTMIN + 3]
        crashing = [signal.SIGSYS, signal.SIGTRAP]
        for sig in ending + crashing:
            with self.subTest(signal=int(sig)), Pane("roster", 80, 25) as p:
                self.start_roster(p)
                p.signal(sig)
                self.assertEqual(p.exit_code(), 128 + sig)
                self.assertLeftAsFound(p)

    def test_the_interrupt_and_suspend_characters_in_a_paste_are_text(self):
        with Pane("roster", 80, 25) as p:
            self.start_roster(p)
            p.raw(b"\x1b[200~\x03\x1a\x1c\x1b[201~")
            p.keys("Enter")
            p.wait_for_text("Load class...")
            self.assertFalse(p.stopped())
            p.keys("Escape", "C-c")
            self.assertEqual(p.exit_code(), 128 + signal.SIGINT)
            self.assertLeftAsFound(p)

    def test_a_flood_of_an_unfinished_sequence_leaves_the_keys_working(self):
        with Pane("roster", 80, 25) as p:
            self.start_roster(p)
            flood = p.dir / "flood"
            flood.write_bytes(b"\x1bO" + b"1" * 4_000_000 + b"P")
            p.tmux("load-buffer", "-b", "flood", str(flood))
            p.tmux("paste-buffer", "-b", "flood", "-t", "main")
            p.keys("Enter")
            p.wait_for_text("Load class...")
            p.signal(signal.SIGTERM)
            self.assertEqual(p.exit_code(), 128 + signal.SIGTERM)

    def test_an_absurd_terminal_size_costs_only_the_picture(self):
        with Pane("roster", 80, 25) as p:
            self.start_roster(p)
            with open(p.tty, "wb", buffering=0) as tty:
                fcntl.ioctl(tty, termios.TIOCSWINSZ, struct.pack("HHHH", 65535, 65535, 0, 0))
                p.signal(signal.SIGWINCH)
                # The program goes on: a key still opens the menu, drawn far down and right.
                p.keys("Enter")
                status = Path(f"/proc/{p.program_pid()}/status").read_text()
                rss_kb = int(next(l for l in status.splitlines() if l.startswith("VmRSS")).split()[1])
                self.assertLess(rss_kb, 200_000)
                fcntl.ioctl(tty, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                p.signal(signal.SIGWINCH)
            # (Drawn at the huge size, the picture landed clipped in the bottom right corner.)
            p.wait_for(lambda: p.screen()[0] == BAR and "Load class..." in p.screen()[2],
                       "the picture with the menu open at 80x25")
            p.signal(signal.SIGTERM)
            self.assertEqual(p.exit_code(), 128 + signal.SIGTERM)
            self.assertLeftAsFound(p)


if __name__ == "__main__":
    unittest.main()
