"""What users of other terminals and links expect of the terminal display: a locale that is not
UTF-8, the Escape wait of ESCDELAY and of SSH links, and the host cursor on the selection."""

import signal
import time
import unittest

from tmux_pane import Pane

FILE_HINT = "File management commands (Load, Save, ect.)"


class Conventions(unittest.TestCase):
    def start_roster(self, p):
        p.start()
        p.wait_for_text(FILE_HINT)

    def end(self, p):
        p.signal(signal.SIGTERM)
        self.assertEqual(p.exit_code(), 128 + signal.SIGTERM)

    def test_a_locale_that_is_not_utf8_gets_line_drawing_and_ascii(self):
        # (LC_ALL, so that the Python shell of the pane does not coerce a C locale to UTF-8.)
        with Pane("roster", 80, 25, env={"LC_ALL": "C"}) as p:
            self.start_roster(p)
            p.keys("Enter")
            p.wait_for_text("Load class...")
            # The menu's double box in the terminal's line-drawing set (tmux shows it as the
            # letters after SO), the desktop's shade as its checkerboard.
            rows = p.screen_with_colours()
            self.assertIn("\x0eaalqqqqqqqqqqqqqqqqqqqqqkaaaa", rows[1])
            self.assertTrue(all(ord(c) < 128 for line in p.screen() for c in line), p.screen())
            self.end(p)

    def test_escdelay_and_ssh_links_wait_longer_for_a_split_key(self):
        # An arrow key split after its Escape, as a slow link delivers it: Down keeps the menu
        # open, a lone Escape would close it.
        cases = [({"ESCDELAY": "400"}, 0.15, True), ({"SSH_CONNECTION": "10.0.0.1 5 10.0.0.2 22"},
                                                       0.05, True), ({}, 0.15, False)]
        for env, gap, kept in cases:
            with self.subTest(env=env), Pane("roster", 80, 25, env=env) as p:
                self.start_roster(p)
                p.keys("Enter")
                p.wait_for_text("Load class...")
                p.raw(b"\x1b")
                time.sleep(gap)
                p.raw(b"[B")
                time.sleep(0.5)
                self.assertEqual("Load class..." in "".join(p.screen()), kept, p.screen())
                self.end(p)

    def test_the_hidden_cursor_waits_on_the_selected_item_for_screen_readers(self):
        with Pane("roster", 80, 25) as p:
            self.start_roster(p)

            def cursor_at(column, row):
                p.wait_for(lambda: p.format("cursor_x") == str(column) and
                           p.format("cursor_y") == str(row), f"the cursor at {column},{row}")
                self.assertEqual(p.format("cursor_flag"), "0", "the cursor stays hidden")

            cursor_at(2, 0)  # the bar's "File"
            p.keys("Enter")
            cursor_at(3, 2)  # "Load class..."
            p.keys("Down")
            cursor_at(3, 3)  # "Load student..."
            p.keys("Escape", "o")
            p.wait_for_text("Auto-save...")
            p.keys("Down", "Enter")
            p.wait_for_text("[Save Changes]")
            cursor_at(31, 7)  # the dialog's focused control: "[X] Auto-Save"
            p.keys("Down")
            cursor_at(37, 9)  # "( )  5 minutes"
            self.end(p)

    def test_mode_13h_below_full_size_says_once_what_size_shows_all_of_it(self):
        notice = "mousetest: a terminal of 320x120 shows the whole picture"
        with Pane("mousetest", 80, 25) as p:
            p.start()
            p.wait_for(lambda: p.screen()[0].strip() == notice, "the notice on the top row")
            p.wait_for(lambda: notice not in p.screen()[0], "the notice to go")
            p.resize(100, 30)
            time.sleep(0.5)
            self.assertNotIn(notice, "".join(p.screen()), "said once only")
            self.end(p)
        with Pane("mousetest", 320, 120) as p:
            p.start()
            p.wait_for(lambda: "\x1b[48;5;16m" in p.screen_with_colours()[0], "the picture")
            time.sleep(0.5)
            self.assertNotIn(notice, "".join(p.screen()))
            self.end(p)


if __name__ == "__main__":
    unittest.main()
