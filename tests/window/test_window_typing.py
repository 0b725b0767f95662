"""Typing into a program in the window end to end, on a private X server: text that comes
without a key press of its own (as an input method, a compose key or an on-screen keyboard
sends it, and as xdotool types a letter the keyboard map lacks) reaches the program, the
nearest letter the PC has standing for one it cannot show."""

import unittest

from xsession import SANITIZED, WindowCase


# xdotool types a letter its keyboard map lacks by binding it to a spare key for a moment; a
# client slowed by a sanitizer reads the map after it is bound back and sees no letter at all.
@unittest.skipIf(SANITIZED, "xdotool's passing key bindings outrun a sanitized window")
class WindowTypingTest(WindowCase):
    def screen_text(self, shots):
        """The window's text screen now, line by line, from the text an F12 screenshot leaves
        beside its picture."""
        before = set(shots.glob("*.txt"))
        self.x.xdotool("key", "F12")
        new = self.wait_for("a screenshot", lambda: set(shots.glob("*.txt")) - before).pop()
        # The window takes the text's name with the picture's and writes it at once: it may
        # still be empty for that moment.
        return self.wait_for("the screenshot's text", lambda: new.read_text(
            encoding="utf-8").splitlines()[:25] if new.stat().st_size else None)

    def wait_for_screen(self, shots, what, shows, timeout=15):
        """Screenshots until one `shows` what is expected; failing, the last one is shown."""
        last = []

        def check():
            last[:] = self.screen_text(shots)
            return shows(last)
        try:
            self.wait_for(what, check, timeout)
        except AssertionError as e:
            raise AssertionError(f"{e}; the screen:\n" + "\n".join(last)) from None

    def test_add_student_takes_letters_typed_without_a_key_press(self):
        shots = self.workdir / "shots"
        shots.mkdir()
        before = (self.workdir / "FRESHMAN.DAT").read_bytes()
        p = self.x.start("roster", self.workdir, {"PC_SCREENSHOT_DIR": str(shots)})
        self.x.wait_window("roster")
        self.wait_for_screen(shots, "the menu bar", lambda s: "File management" in s[24])
        self.x.xdotool("type", "s")
        self.x.xdotool("key", "Return")
        self.wait_for_screen(shots, "Add Student", lambda s: "Add Student" in "".join(s))
        # Each name follows an Enter, a key that types nothing: Ł, ó and ầ come as text alone.
        # Alt+D is a BIOS key of its own; its d is not typed as well.
        # Each field is seen on the screen before the next key. xdotool types a letter its
        # keyboard map lacks by binding it to a spare key for a moment, and a window slow to
        # read the map (a loaded machine) may find it bound back and see no letter: such a
        # field is emptied with Backspace, a key that types nothing too, and typed again. A
        # window that swallows text alone fails every try.
        self.x.xdotool("key", "Return")
        for text, line, shown in (("Łódź", 7, "[Lódz "), ("Trần", 8, "[Tran "), ("42", 10, "[42 ")):
            for attempt in range(3):
                self.x.xdotool("type", "--delay", "30", text)
                try:
                    self.wait_for_screen(shots, f"{text} as the PC can show it",
                                         lambda s, line=line, shown=shown: shown in s[line],
                                         timeout=5 if attempt < 2 else 15)
                    break
                except AssertionError:
                    if attempt == 2:
                        raise
                    self.x.xdotool("key", *["BackSpace"] * 16)
            self.x.xdotool("key", "alt+d", "Return")
        self.x.xdotool("key", "Down", "Down", "Down", "Down", "Return")
        self.wait_for_screen(shots, "the dialog to close",
                             lambda s: "Add Student" not in "".join(s))
        self.x.xdotool("type", "f")
        self.wait_for_screen(shots, "the file menu", lambda s: "Exit program" in "".join(s))
        self.x.xdotool("key", "Up", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)
        added = (self.workdir / "FRESHMAN.DAT").read_bytes()[len(before):]
        self.assertEqual(added[:4], (42).to_bytes(4, "little"))
        self.assertEqual(added[4:9], b"\x04L\xa2dz")
        self.assertEqual(added[20:25], b"\x04Tran")


if __name__ == "__main__":
    unittest.main()
