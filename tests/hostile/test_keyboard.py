"""What a hostile terminal (or a line noise) sends to lock the keyboard, in a real terminal (a
tmux pane): strings and sequences the key decoder gives up on end at the escape quiet time, and
the interrupt and suspend characters always get through."""

import signal
import time
import unittest

from terminal.tmux_pane import Pane

FILE_HINT = "File management commands (Load, Save, ect.)"
QUIET_S = 0.3  # well past the escape quiet time of a local terminal


class KeyDecoderLocks(unittest.TestCase):
    def test_an_unfinished_long_string_never_holds_back_ctrl_c(self):
        # An APC string longer than the decoder keeps, never ended: Ctrl-C in it, and after it.
        for after in (False, True):
            with self.subTest(ctrl_c_after_a_pause=after), Pane("roster", 80, 25) as p:
                p.start()
                p.wait_for_text(FILE_HINT)
                p.raw(b"\x1b_G" + b"x" * 600)
                if after:
                    time.sleep(QUIET_S)
                p.keys("C-c")
                self.assertEqual(p.exit_code(), 128 + signal.SIGINT)
                self.assertEqual(p.left_as_found(), [])

    def test_an_unfinished_long_sequence_never_eats_the_next_key(self):
        # A CSI longer than any key's, never ended; a while later F opens the File menu.
        with Pane("roster", 80, 25) as p:
            p.start()
            p.wait_for_text(FILE_HINT)
            p.raw(b"\x1b[" + b"1;" * 30)
            time.sleep(QUIET_S)
            p.keys("F")
            p.wait_for_text("Load class...")
            p.signal(signal.SIGTERM)
            self.assertEqual(p.exit_code(), 128 + signal.SIGTERM)


if __name__ == "__main__":
    unittest.main()
