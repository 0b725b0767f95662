"""roster over slow links (9600 and 115200 bytes a second): pictures the terminal cannot take in
time are skipped, never a key, and the screen settles on the same picture as on a fast one."""

import sys
import time
import unittest
from pathlib import Path

from tmux_pane import Pane

SLOW_LINK = Path(__file__).resolve().parent / "slow_link.py"
KEYS = ["f", "Right", "Right", "Down", "Right", "Down", "Down", "Left", "Down"]


class SlowLink(unittest.TestCase):
    def run_keys(self, p):
        p.start()
        p.wait_for_text("File management commands")
        p.keys(*KEYS)

    def test_a_slow_link_loses_no_key_and_settles_on_the_latest_picture(self):
        with Pane("roster", 80, 25) as fast:
            self.run_keys(fast)
            time.sleep(0.5)  # (tmux's keys are taken at once on a fast terminal)
            want = fast.screen()
        self.assertIn("Search...", "".join(want))
        for rate in (9600, 115200):
            with self.subTest(rate=rate), \
                    Pane("roster", 80, 25, via=[sys.executable, str(SLOW_LINK), str(rate)]) as p:
                self.run_keys(p)
                p.wait_for(lambda: p.screen() == want, "the picture the fast terminal shows")
                p.keys("Escape", "Escape", "C-c")
                self.assertEqual(p.exit_code(), 130)


if __name__ == "__main__":
    unittest.main()
