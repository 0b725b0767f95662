"""surfview end to end: the text menu, its repetition, leaving, and BOX.DAT refused or broken."""

import unittest

from pcrun import run

MENU = [
    "What to you wish to view?",
    "",
    "  1.  Hyperbloic Parabolid      ( Z = X^2-Y^2 )",
    "",
    '  2.  "Circular Sin" Funtion    ( Z = Sin(Sqrt(X^2+Y^2) )',
    "",
    '  3.  "Dopler Sin" Function     ( Z = Sin(Sqrt(X^2+Y^2)/(Sqrt(X^2+Y^2) )',
    "",
    "  4.  Freeform object           ( Loaded from disk)",
    "",
    "  5.  Exit",
    "",
    "Please press a number 1..5:",
]


def screen(dump):
    return [row.rstrip() for row in dump.text]


class Menu(unittest.TestCase):
    def test_menu_then_5_ends_with_the_keys_emptied(self):
        r = run("surfview", "dump menu\nkey 5 x y z\n")
        self.assertEqual(r.code, 0, r.stderr)
        menu = r.dump("menu")
        self.assertEqual(menu.mode, 3)
        self.assertEqual(screen(menu), MENU + [""] * 12)
        self.assertEqual([row.index("(") for row in menu.text[2:9:2]], [32, 32, 32, 32])
        self.assertEqual((menu.cursor["x"], menu.cursor["y"]), (29, 13))  # after the prompt
        self.assertEqual(screen(r.dump("exit"))[12:14], [MENU[12], ""])  # the key is not echoed

    def test_other_keys_write_the_menu_again_below(self):
        # Each of them adds a line break and 13 more rows; the screen scrolls, keeping the
        # last full menu at the bottom under the end of the one before.
        for keys in ("9", "Esc", "Up", "9 Esc Up F1 a"):
            with self.subTest(keys=keys):
                r = run("surfview", f"key {keys}\nidle 1\ndump again\nkey 5\n")
                self.assertEqual(r.code, 0, r.stderr)
                self.assertEqual(screen(r.dump("again")), MENU[1:] + MENU)

    def test_esc_comes_back_to_a_cleared_menu_and_the_next_choice_builds_afresh(self):
        r = run("surfview", "key 9 1\nkey Esc\ndump back\nkey 3\ndump doppler\nkey Esc\n"
                            "dump back2\nkey 5\n")
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(screen(r.dump("back")), MENU + [""] * 12)
        self.assertEqual(r.dump("doppler").pixel(160, 48), 255)  # the sine's peak at the origin
        self.assertEqual(screen(r.dump("back2")), MENU + [""] * 12)


class FreeformFile(unittest.TestCase):
    def test_missing_or_malformed_box_dat_stops_with_a_runtime_error(self):
        cases = [
            ("missing", None, 2, 14),
            # The loader's empty line comes first, so the report sits one row lower.
            ("bad number", "0 0 0 1 0 0 1 1 0 0 1 0\r\n1 2 three\r\n", 106, 15),
        ]
        for name, content, number, row in cases:
            with self.subTest(name):
                r = run("surfview", "key 4\n", files={"BOX.DAT": content})
                self.assertEqual(r.code, number, r.stderr)
                self.assertRegex(r.stderr, rf"Runtime error {number} at [0-9A-F]{{4}}:[0-9A-F]{{4}}")
                end = r.dump("exit")
                self.assertEqual(end.mode, 3)
                self.assertTrue(screen(end)[row - 1].startswith(f"Runtime error {number} at "))

    def test_more_quads_than_the_lists_hold_are_refused_and_the_menu_comes_back(self):
        box = "0 0 0 1 0 0 1 1 0 0 1 0\r\n" * 4001
        r = run("surfview", "key 4\ndump refused\nkey 4\ndump again\nkey 5\n",
                files={"BOX.DAT": box})
        self.assertEqual(r.code, 0, r.stderr)
        for name in ("refused", "again"):
            refused = screen(r.dump(name))
            self.assertEqual(r.dump(name).mode, 3)
            self.assertEqual(refused[11], "BOX.DAT holds more than 4000 quads and cannot be shown.")
            self.assertEqual(refused[12:], MENU)

    def test_exactly_4000_quads_are_shown(self):
        box = "-10 -10 0  10 -10 0  10 10 0  -10 10 0\r\n" * 4000
        r = run("surfview", "key 4\ndump shown\nkey Esc\nkey 5\n", files={"BOX.DAT": box})
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(r.dump("shown").mode, 19)
        self.assertEqual(r.dump("shown").pixel(144, 112), 255)


if __name__ == "__main__":
    unittest.main()
