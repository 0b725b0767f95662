"""roster on the terminal display, in a real terminal (tmux): the picture at several sizes, keys,
a dialog with its help, a help file full of escape sequences, and every way out, each leaving
the terminal exactly as it was found."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from tmux_pane import Pane

BAR = "     File      Student      Tools      Options      Printer      Help           "
FILE_HINT = " File management commands (Load, Save, ect.)"

# The glyphs of code page 437 for the codes below 32 (0 shows as a space) and for 127.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
DEL_GLYPH = "⌂"


class RosterInATerminal(unittest.TestCase):
    def assertLeftAsFound(self, p):
        self.assertEqual(p.left_as_found(), [])

    def start_roster(self, p):
        p.start()
        p.wait_for_text(FILE_HINT.strip())

    def exit_by_menu(self, p):
        p.keys("f")
        p.wait_for_text("Exit program")
        p.keys("Up", "Enter")
        self.assertEqual(p.exit_code(), 0)
        self.assertLeftAsFound(p)

    def test_picture_keys_and_exit_at_each_size(self):
        for width, height in [(80, 25), (120, 40)]:
            with self.subTest(size=f"{width}x{height}"), Pane("roster", width, height) as p:
                self.start_roster(p)
                self.assertEqual(p.format("alternate_on"), "1")
                left, top = (width - 80) // 2, (height - 25) // 2
                screen = p.screen()
                self.assertEqual(screen[top][left:left + 80], BAR)
                for y in range(top + 1, top + 24):
                    self.assertEqual(screen[y][left:left + 80], "▒" * 80, f"row {y}")
                self.assertEqual(screen[top + 24][left:].rstrip(), FILE_HINT)
                self.assertEqual(screen[top - 1].strip() if top else "", "")
                # Keys: the menu opens and a lone Escape closes it again.
                p.keys("Enter")
                p.wait_for_text("Load class...")
                self.assertIn("╔═════════════════════╗", p.screen()[top + 1])
                p.keys("Escape")
                p.wait_for(lambda: not any("Load class" in l for l in p.screen()),
                           "the menu to close")
                self.exit_by_menu(p)

    def test_too_small_a_terminal_gets_a_notice_that_takes_no_keys_and_a_resize_relays(self):
        with Pane("roster", 60, 20) as p:
            p.start()
            p.wait_for_text("roster needs 80x25")
            screen = p.screen()
            self.assertEqual(screen[9].rstrip(), " " * 21 + "roster needs 80x25")
            self.assertEqual(screen[10].rstrip(), " " * 19 + "this terminal is 60x20")
            self.assertEqual(p.format("cursor_flag"), "0")
            # Keys typed meanwhile would act on a screen the user cannot see: they are dropped.
            p.keys("s", "Enter")
            time.sleep(0.3)
            p.resize(80, 25)
            p.wait_for_text(FILE_HINT.strip())
            self.assertEqual(p.screen()[0], BAR)
            self.assertFalse(any("Add" in l for l in p.screen()), "\n".join(p.screen()))
            p.keys("Enter")
            p.wait_for_text("Load class...")
            p.resize(100, 30)
            p.wait_for(lambda: p.screen()[2][10:90] == BAR, "the picture centred at 100x30")
            p.resize(70, 25)
            p.wait_for_text("this terminal is 70x25")
            p.resize(80, 25)
            p.wait_for_text("Load class...")
            p.keys("Escape")
            self.exit_by_menu(p)

    def test_colours_for_each_terminal_type(self):
        # What tmux understood of the menu bar (black on light grey) and of the desktop (bright
        # white on black), for each kind of terminal the display knows.
        # A terminal type of our own that says 24-bit colour through terminfo's RGB flag.
        terminfo = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, terminfo, True)
        source = os.path.join(terminfo, "rgb.src")
        with open(source, "w") as f:
            f.write("pc-rgb|tmux-256color with RGB,\n\tRGB, use=tmux-256color,\n")
        subprocess.run(["tic", "-x", "-o", terminfo, source], check=True)
        rgb = ("\x1b[38;2;0;0;0m\x1b[48;2;170;170;170m", "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0m")
        cases = [
            ("xterm", {}, "\x1b[30m\x1b[47m", "\x1b[97m\x1b[40m"),
            ("linux", {}, "\x1b[30m\x1b[47m", "\x1b[1m\x1b[37m\x1b[40m"),
            ("xterm-256color", {}, "\x1b[38;5;16m\x1b[48;5;248m", "\x1b[38;5;231m\x1b[48;5;16m"),
            ("xterm-256color", {"COLORTERM": "truecolor"}, *rgb),
            ("pc-rgb", {"TERMINFO": terminfo}, *rgb),
            ("xterm-256color", {"NO_COLOR": "1", "COLORTERM": "truecolor"}, "\x1b[7m",
             "\x1b[0;1m\x1b[39m\x1b[49m"),
        ]
        for term, env, bar, desktop in cases:
            with self.subTest(term=term, env=env), \
                    Pane("roster", 80, 25, term=term, env=env) as p:
                self.start_roster(p)
                rows = p.screen_with_colours()
                # The bar starts with two cells before the highlighted "File".
                self.assertTrue(rows[0].startswith(bar + "  \x1b"), repr(rows[0][:60]))
                self.assertIn(desktop + "▒▒▒▒", rows[1], repr(rows[1][:60]))
                p.signal(signal.SIGTERM)
                self.assertEqual(p.exit_code(), 128 + signal.SIGTERM)
                self.assertLeftAsFound(p)

    def test_a_dialog_and_a_help_file_full_of_escape_sequences(self):
        injection = b"\x1b[2J\x1b]2;PWNED\x07\x1b[?1049l\x9b" + b"31m"
        low = bytes(c for c in range(1, 32) if c not in (10, 13, 26)) + b"\x7f"
        help_file = b"Injected help\r\n" + injection + b"\r\n" + low + b"\r\n"
        with Pane("roster", 80, 25, files={"AutoSave.HLP": help_file}) as p:
            title = p.format("pane_title")
            self.start_roster(p)
            p.keys("o")
            p.wait_for_text("Auto-save...")
            p.keys("Down", "Enter")
            p.wait_for_text("[Save Changes]")
            p.keys("Up", "Enter")
            p.wait_for_text("Injected help")
            screen = p.screen()
            self.assertEqual(screen[4][20:60].rstrip(), " ←[2J←]2;PWNED•←[?1049l¢31m")
            want_low = "".join(LOW_GLYPHS[c] for c in low[:-1]) + DEL_GLYPH
            self.assertEqual(screen[5][20:60].rstrip(), " " + want_low[:39])
            # The terminal took none of it as a command.
            self.assertEqual(p.format("pane_title"), title)
            self.assertEqual(p.format("alternate_on"), "1")
            self.assertEqual(screen[1], "▒" * 80)
            p.keys("Escape")
            p.wait_for(lambda: not any("Injected" in l for l in p.screen()), "the help to close")
            self.assertIn("[Save Changes]", "\n".join(p.screen()))
            p.keys("Escape")
            p.wait_for(lambda: not any("Save Changes" in l for l in p.screen()),
                       "the dialog to close")
            self.exit_by_menu(p)

    def test_add_student_types_the_nearest_letter_for_one_the_pc_lacks(self):
        with Pane("roster", 80, 25) as p:
            self.start_roster(p)
            before = (p.dir / "FRESHMAN.DAT").read_bytes()
            p.keys("s", "Enter")
            p.wait_for_text("Add Student")
            p.keys("Enter")
            for text in ("Łódź", "Trần", "42"):
                p.type(text)
                p.keys("Enter")
            p.wait_for(lambda: "Lódz" in p.screen()[7] and "Tran" in p.screen()[8],
                       "the names as the PC can show them")
            p.keys("Down", "Down", "Down", "Down", "Enter")
            p.wait_for(lambda: "Add Student" not in "".join(p.screen()), "the dialog to close")
            self.exit_by_menu(p)
            added = (p.dir / "FRESHMAN.DAT").read_bytes()[len(before):]
            self.assertEqual(added[:4], (42).to_bytes(4, "little"))
            self.assertEqual(added[4:9], b"\x04L\xa2dz")
            self.assertEqual(added[20:25], b"\x04Tran")

    def test_keys_in_each_terminal_variant_move_the_help_page(self):
        body = b"".join(b"line %02d\r\n" % n for n in range(1, 41))
        with Pane("roster", 80, 25, files={"AutoSave.HLP": b"Forty lines\r\n" + body}) as p:
            self.start_roster(p)
            p.keys("o")
            p.wait_for_text("Auto-save...")
            p.keys("Down", "Enter")
            p.wait_for_text("[Save Changes]")
            p.keys("Up", "Enter")
            p.wait_for_text("Forty lines")

            def page_starts(n):
                p.wait_for(lambda: p.screen()[4][20:28] == f" line {n:02d}", f"line {n} on top")

            page_starts(1)
            steps = [
                (b"\x1b[4~", 24), (b"\x1b[1~", 1),    # VT220 and Linux console
                (b"\x1b[F", 24), (b"\x1b[H", 1),      # xterm
                (b"\x1bOF", 24), (b"\x1bOH", 1),      # xterm, application mode
                (b"\x1b[8~", 24), (b"\x1b[7~", 1),    # rxvt
                (b"\x1b[6~", 18), (b"\x1b[B", 19), (b"\x1bOB", 20),
                (b"\x1b[A", 19), (b"\x1bOA", 18), (b"\x1b[5~", 1),
                (b"\x1b[1;5F", 24),                  # with Ctrl: the key alone
                (b"\x1b[99~\x1b[?1;2c\x1b[[A\x1b[1~", 1),  # unknown ones swallowed whole
            ]
            for data, top in steps:
                p.raw(data)
                page_starts(top)
            # A sequence split across two writes is still one key.
            p.raw(b"\x1b[")
            time.sleep(0.005)
            p.raw(b"6~")
            page_starts(18)
            # The keys as tmux itself sends them.
            for name, top in [("End", 24), ("Home", 1), ("PageDown", 18), ("Up", 17)]:
                p.keys(name)
                page_starts(top)
            p.keys("Escape")
            p.wait_for(lambda: not any("Forty" in l for l in p.screen()), "the help to close")
            p.keys("Escape")
            p.wait_for(lambda: not any("Save Changes" in l for l in p.screen()),
                       "the dialog to close")
            self.exit_by_menu(p)

    def test_ending_signals_run_the_exit_path(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name), Pane("roster", 80, 25) as p:
                self.start_roster(p)
                p.signal(sig)
                self.assertEqual(p.exit_code(), 128 + sig)
                self.assertLeftAsFound(p)
        with self.subTest(signal="Ctrl-C"), Pane("roster", 80, 25) as p:
            self.start_roster(p)
            p.keys("C-c")
            self.assertEqual(p.exit_code(), 128 + signal.SIGINT)
            self.assertLeftAsFound(p)

    def test_ctrl_z_gives_the_terminal_back_and_a_continue_redraws(self):
        with Pane("roster", 80, 25) as p:
            self.start_roster(p)
            p.keys("Enter")
            p.wait_for_text("Load class...")
            p.keys("C-z")
            p.wait_for(p.stopped, "the program to stop")
            self.assertEqual(p.stty(), p.stty_before)
            self.assertEqual(p.format("alternate_on"), "0", "main screen back")
            self.assertEqual(p.format("cursor_flag"), "1")
            p.continue_in_foreground()
            p.wait_for_text("Load class...")
            self.assertEqual(p.screen()[1][:3], "▒▒╔")
            p.keys("Escape")
            self.exit_by_menu(p)

    def test_a_crash_restores_the_terminal_before_the_process_dies(self):
        with Pane("roster", 80, 25) as p:
            self.start_roster(p)
            p.signal(signal.SIGSEGV)
            self.assertEqual(p.exit_code(), 128 + signal.SIGSEGV)
            self.assertLeftAsFound(p)

    def test_the_runtime_error_line_comes_after_the_restore(self):
        # A heap too small for the first window's screen copy: run-time error 203.
        with Pane("roster", 80, 25, env={"PC_HEAP": "4000"}) as p:
            p.start()
            self.assertEqual(p.exit_code(), 203)
            self.assertLeftAsFound(p)
            self.assertTrue(any(l.startswith("Runtime error 203 at ") for l in p.screen()),
                            "\n".join(p.screen()))


if __name__ == "__main__":
    unittest.main()
