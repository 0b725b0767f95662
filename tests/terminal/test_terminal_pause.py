"""Pause in a terminal: a key no program reads (F11 by default) stops the machine's clock, the
terminal's title says so, and the same key goes on."""

import time
import unittest

from tmux_pane import Pane


class PauseInATerminal(unittest.TestCase):
    def test_the_pause_key_stops_the_picture_and_goes_on(self):
        with Pane("orbits", 100, 40) as p:
            p.start()
            p.wait_for(lambda: p.format("alternate_on") == "1", "the program's screen")
            time.sleep(0.5)
            p.keys("F11")
            p.wait_for(lambda: p.format("pane_title") == "orbits - paused", "the paused title")
            still = p.screen_with_colours()
            time.sleep(1.0)
            self.assertEqual(p.screen_with_colours(), still)
            p.keys("F11")
            p.wait_for(lambda: p.format("pane_title") == "orbits", "the title without the pause")
            p.wait_for(lambda: p.screen_with_colours() != still, "the picture moving on")
            p.keys("Escape")
            self.assertEqual(p.exit_code(), 0)


if __name__ == "__main__":
    unittest.main()
