"""roster end to end: the desktop, the menu bar and its pull-downs, the About box and Exit."""

import unittest

from rosterkit import BAR, DESKTOP, attrs, padded, roster, text

EXIT = "key Enter Up Enter\n"  # from the File title: File, last item, Exit program

TITLES = [("File", 3, 10, "File management commands (Load, Save, ect.)"),
          ("Student", 13, 13, "Student editing commands (New, Delete, Edit, ect.)"),
          ("Tools", 26, 11, "Search, sorting, and quick entry functions"),
          ("Options", 37, 13, "Set defults & use special commands"),
          ("Printer", 50, 13, "Print and set printer options"),
          ("Help", 63, 10, "Get online help")]

# (window x1, y1, x2, y2, item column, item width, items and the first item's hint)
PULL_DOWNS = [
    (3, 2, 25, 9, 4, 21, ["Load class...", "Load student...", "Search & load...", "Save work",
                          "Save & close work", "Exit program"], "Load an entire class"),
    (13, 2, 33, 6, 14, 19, ["Add student...", "Delete student", "Edit attributes"],
     "Add a new student"),
    (26, 2, 45, 6, 27, 18, ["Quick Entry...", "Search...", "Sort..."],
     "Enter service hours for any class"),
    (37, 2, 60, 10, 38, 22, ["Screen Saver...", "Auto-save...", "Directories...", "Printer...",
                             "Load Freshman...", "Yearly Update...", "Zip/Unzip files..."],
     "Change settings for screen saver"),
    (50, 2, 74, 8, 51, 23, ["Printer commands...", "Print work...", "Print student.",
                            "Search & Print...", "Print services"],
     "Form feed, Line feed, Test printer"),
    (60, 2, 80, 8, 61, 19, ["Getting started", "Contents...", "Last Topic", "Help on Help",
                            "About"], "Getting started"),
]


class Desktop(unittest.TestCase):
    def assert_desktop(self, d, title):
        """Rows 2..24 the desktop pattern; the bar with `title` (1..6) highlighted and its hint."""
        for y in range(2, 25):
            self.assertEqual(d.row(y), DESKTOP, y)
            self.assertEqual(attrs(d, 1, y, 80), [0x0F] * 80, y)
        expected_attrs = [0x70] * 80
        name, x, w, hint = TITLES[title - 1]
        expected_attrs[x - 1:x - 1 + w] = [0x0F] * w
        self.assertEqual(d.row(1), BAR)
        self.assertEqual(attrs(d, 1, 1, 80), expected_attrs)
        self.assertEqual(d.row(25), padded(hint, 80, 2))
        self.assertEqual(attrs(d, 1, 25, 80), [0x70] * 80)

    def test_start_up_and_exit(self):
        r = roster("dump start\n" + EXIT)
        self.assertEqual(r.code, 0, r.stderr)
        start = r.dump("start")
        self.assertEqual(start.mode, 3)
        self.assert_desktop(start, 1)
        self.assertFalse(start.cursor["visible"])
        end = r.dump("exit")
        self.assertEqual(end.text, [" " * 80] * 25)
        self.assertEqual(end.attr, [[0x07] * 80] * 25)
        self.assertEqual((end.cursor["visible"], end.cursor["start"], end.cursor["end"]),
                         (True, 12, 13))
        self.assertEqual((end.cursor["x"], end.cursor["y"]), (1, 1))

    def test_walking_the_bar(self):
        r = roster("key Right\nidle 1\ndump student\nkey Left Left\nidle 1\ndump help\n"
                   "key Right\nidle 1\ndump file\n" + EXIT)
        self.assertEqual(r.code, 0, r.stderr)
        self.assert_desktop(r.dump("student"), 2)
        self.assert_desktop(r.dump("help"), 6)  # Left on File wraps to Help
        self.assert_desktop(r.dump("file"), 1)  # Right on Help wraps to File

    def test_every_pull_down(self):
        hot = "fsTOph"  # hot keys in either case, from whatever title is selected
        script = "".join(f"key {k}\ndump pd{n}\nkey Esc\n" for n, k in enumerate(hot, 1))
        r = roster(script + "key f Up Enter\n")
        self.assertEqual(r.code, 0, r.stderr)
        for n, (x1, y1, x2, y2, ix, iw, items, hint) in enumerate(PULL_DOWNS, 1):
            d = r.dump(f"pd{n}")
            with self.subTest(pull_down=n):
                self.assertEqual(text(d, x1, y1, x2 - x1 + 1), "╔" + "═" * (x2 - x1 - 1) + "╗")
                self.assertEqual(text(d, x1, y2, x2 - x1 + 1), "╚" + "═" * (x2 - x1 - 1) + "╝")
                for k, item in enumerate(items, 1):
                    self.assertEqual(text(d, ix, k + 2, iw), padded(item, iw, 3))
                    self.assertEqual(attrs(d, ix, k + 2, iw), [0x70 if k == 1 else 0x0F] * iw)
                    self.assertEqual(text(d, x1, k + 2, 1) + text(d, x2, k + 2, 1), "║║")
                self.assertEqual(y2, len(items) + 3)
                self.assertEqual(d.row(25), padded(hint, 80, 2))
                # The open pull-down's title white on black, the rest of the bar black on grey.
                _, tx, tw, _ = TITLES[n - 1]
                bar = [0x70] * 80
                bar[tx - 1:tx - 1 + tw] = [0x0F] * tw
                self.assertEqual(attrs(d, 1, 1, 80), bar)
                self.assertEqual(d.row(1), BAR)
                # The shadow: a bottom strip from x1 + 2, and two columns right when there is
                # room; the characters under it stay.
                self.assertEqual(attrs(d, x1 + 2, y2 + 1, min(x2 + 2, 80) - x1 - 1),
                                 [0x07] * (min(x2 + 2, 80) - x1 - 1))
                self.assertEqual(text(d, x1 + 2, y2 + 1, 3), "▒▒▒")
                self.assertEqual(attrs(d, x1, y2 + 1, 2), [0x0F, 0x0F])
                if x2 <= 78:
                    for y in range(y1 + 1, y2 + 1):
                        self.assertEqual(attrs(d, x2 + 1, y, 2), [0x07, 0x07], y)
                    self.assertEqual(attrs(d, x2 + 1, y1, 2), [0x0F, 0x0F])
        # Help reaches column 80: the bottom strip is columns 62..80 of row 9.
        help_dump = r.dump("pd6")
        self.assertEqual(attrs(help_dump, 61, 9, 20), [0x0F] + [0x07] * 19)

    def test_moving_in_and_between_pull_downs(self):
        r = roster("key Enter Up\nidle 1\ndump last\nkey Down Down\nidle 1\ndump second\n"
                   "key Left\nidle 1\ndump help\nkey Right Right\nidle 1\ndump student\n"
                   "key Esc\nidle 2\ndump reopened\n" + "key Right Enter Up Enter\n")
        self.assertEqual(r.code, 0, r.stderr)
        last = r.dump("last")  # Up on the first item selects the last
        self.assertEqual(attrs(last, 4, 8, 21), [0x70] * 21)
        self.assertEqual(last.row(25), padded("Save work and exit program", 80, 2))
        second = r.dump("second")  # Down on the last wraps to the first, then the second
        self.assertEqual(attrs(second, 4, 4, 21), [0x70] * 21)
        self.assertEqual(attrs(second, 4, 8, 21), [0x0F] * 21)
        help_dump = r.dump("help")  # Left from File opens Help, on its first item
        self.assertEqual(text(help_dump, 61, 3, 19), padded("Getting started", 19, 3))
        self.assertEqual(attrs(help_dump, 61, 3, 19), [0x70] * 19)
        self.assertEqual(text(help_dump, 3, 2, 1), "▒")  # the File pull-down is gone
        student = r.dump("student")  # Right from Help wraps to File, then Student
        self.assertEqual(text(student, 14, 3, 19), padded("Add student...", 19, 3))
        # Escape in a pull-down closes everything; the bar reopens on Help.
        Desktop.assert_desktop(self, r.dump("reopened"), 6)

    def test_commands_without_an_action_return_to_their_title(self):
        # Save work (1, 4) and Search... (3, 2) close the menus and do nothing else.
        for keys, title in (("Enter Down Down Down Enter", 1), ("t Down Enter", 3)):
            r = roster(f"key {keys}\nidle 1\ndump after\nkey f Up Enter\n")
            self.assertEqual(r.code, 0, r.stderr)
            self.assert_desktop(r.dump("after"), title)


class About(unittest.TestCase):
    def test_the_box_and_its_keys(self):
        # The keys typed while the box is up are all gone; Down would have opened Help.
        r = roster("key h Up Enter\ndump about\nkey x Down Down Enter\nidle 1\ndump after\n"
                   "key Right Enter Up Enter\n")
        self.assertEqual(r.code, 0, r.stderr)
        d = r.dump("about")
        self.assertEqual(text(d, 25, 7, 31), "╔═[■]═══════ About ═══════════╗")
        self.assertEqual(text(d, 25, 19, 31), "╚" + "═" * 29 + "╝")
        self.assertEqual(text(d, 30, 9, 8), "Talverin")
        self.assertEqual(text(d, 35, 11, 11), "Version 2.0")
        self.assertEqual(text(d, 28, 17, 25), "Press any key to continue")
        for y in (13, 15):  # the two credit lines, inside the box
            line = text(d, 26, y, 29)
            self.assertTrue(line.strip(), y)
            self.assertEqual(d.row(y)[24] + d.row(y)[54], "║║")
        self.assertEqual(text(d, 32, 13, 1), " ")  # the first credit from column 33,
        self.assertNotEqual(text(d, 33, 13, 1), " ")
        self.assertEqual(text(d, 28, 15, 1), " ")  # the second from column 29
        self.assertNotEqual(text(d, 29, 15, 1), " ")
        self.assertEqual(attrs(d, 26, 8, 29), [0x0F] * 29)
        self.assertEqual(attrs(d, 56, 8, 2), [0x07, 0x07])  # shadow
        self.assertEqual(attrs(d, 27, 20, 31), [0x07] * 31)
        Desktop.assert_desktop(self, r.dump("after"), 6)


if __name__ == "__main__":
    unittest.main()
