"""What a user trips over on screen: list rows and help titles longer than their window stay
inside its frame, and the rows and titles that fit are drawn as before."""

import unittest

from pcrun import run
from roster.rosterkit import class_file, record

EXIT_ROSTER = "key F Up Enter\n"
HELP = "key S Enter\nkey F1\nidle 1\ndump help\nkey Esc\nkey Esc\n"
LIST = "key F Enter\nkey Enter\nidle 1\ndump list\nkey Esc\n"


class LongRows(unittest.TestCase):
    def test_a_long_list_row_stops_at_the_inner_edge(self):
        # 15 + 15 letters, an id of 11 characters and hours of 13: the row runs to column 71.
        longest = record("L" * 15, "F" * 15, -2147483648, 99999999.5, 1)
        r = run("roster", LIST + EXIT_ROSTER,
                files={"FRESHMAN.DAT": class_file(["Adams"]) + longest})
        self.assertEqual(r.code, 0, r.stderr)
        d = r.dump("list")
        row = "L" * 15 + "  " + "F" * 15 + "  -2147483648      99999999.50   "
        self.assertEqual(d.row(4)[15:67], row[:52])
        self.assertEqual(d.row(4)[67:70], "░▒▒")  # the scroll bar and the shadow are kept
        self.assertEqual(d.attr[3][68:70], [0x07, 0x07])
        self.assertEqual(d.row(3)[15:67], "Adams  F  1001      1.50   ".ljust(52))

    def test_a_long_help_title_stays_inside_the_frame(self):
        cases = [("T" * 70, "╔ " + "T" * 39 + " ═╗"),
                 ("Fits", "╔═[■]" + "═" * 13 + " Fits " + "═" * 19 + "╗"),
                 ("X" * 39, "╔ " + "X" * 39 + " ═╗")]
        for title, top in cases:
            with self.subTest(title=title):
                r = run("roster", HELP + EXIT_ROSTER, files={"AddStud.HLP": title + "\r\nbody\r\n"})
                self.assertEqual(r.code, 0, r.stderr)
                self.assertEqual(r.dump("help").row(3)[18:62], top)


if __name__ == "__main__":
    unittest.main()
