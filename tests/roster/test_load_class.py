"""roster end to end: Load Class — the chooser, the sorted scrolling list, odd class files."""

import csv
import unittest
from pathlib import Path

from rosterkit import DESKTOP, attrs, class_file, padded, record, roster, text

SCHOOL = Path(__file__).resolve().parents[2] / "data" / "roster" / "school"
OPEN = "key Enter Enter\n"  # the File pull-down, Load class...
EXIT = "key Enter Up Enter\n"  # back on the bar (File): Exit program


def school(csv_name):
    """The students of a sample class as (last, first, id, hours) in code page 437 order."""
    with open(SCHOOL / csv_name, encoding="utf-8") as f:
        rows = [(r["last_name"], r["first_name"], r["id"], r["hours"]) for r in csv.DictReader(f)]
    return sorted(rows, key=lambda r: r[0].encode("cp437"))


def row_text(student):
    last, first, ident, hours = student
    return f"{last}  {first}  {ident}      {hours}   "


class Chooser(unittest.TestCase):
    def test_the_four_classes_and_a_missing_file(self):
        r = roster(OPEN + "idle 1\ndump chooser\nkey Down Enter\nidle 1\ndump missing\n"
                   "key Esc\nidle 1\ndump desktop\n" + EXIT,
                   files={"SOPHMR.DAT": None, "SENIOR.DAT": b"x" * (2 * 1268 + 100)})
        self.assertEqual(r.code, 0, r.stderr)
        d = r.dump("chooser")
        self.assertEqual(text(d, 5, 5, 71), "╔═[■]" + "═" * 24 + " Load Class " + "═" * 29 + "╗")
        self.assertEqual(text(d, 5, 6, 71),
                         "║   Class       Filename       In Directory?       # of Records       ║")
        self.assertEqual(text(d, 5, 7, 71), "╟" + "─" * 69 + "╢")
        self.assertEqual(attrs(d, 5, 7, 71), [0x0F] * 71)
        self.assertEqual(text(d, 9, 9, 66), "Freshman    FRESHMAN.DAT   Yes                 34" + " " * 17)
        self.assertEqual(text(d, 9, 11, 66), "Sophomore   SOPHMR.DAT     No" + " " * 37)
        self.assertEqual(text(d, 9, 13, 66), "Junior      JUNIOR.DAT     Yes                 18" + " " * 17)
        self.assertEqual(text(d, 9, 15, 66), "Senoir      SENIOR.DAT     Yes                 2" + " " * 18)
        self.assertEqual(attrs(d, 6, 9, 69), [0x0F] + [0x70] * 67 + [0x0F])  # cells 7..73
        for y in (11, 13, 15):
            self.assertEqual(attrs(d, 7, y, 67), [0x07] * 67, y)
        # Enter on the missing Sophomore file does nothing: the chooser stays, on that row.
        m = r.dump("missing")
        self.assertEqual(text(m, 9, 11, 9), "Sophomore")
        self.assertEqual(attrs(m, 7, 11, 67), [0x70] * 67)
        self.assertEqual(attrs(m, 7, 9, 67), [0x07] * 67)
        # Escape leaves without loading; the desktop is back as it was.
        back = r.dump("desktop")
        for y in range(2, 25):
            self.assertEqual(back.row(y), DESKTOP, y)


class ClassList(unittest.TestCase):
    def assert_thumb(self, d, row):
        column = [d.cell(68, y) for y in range(4, 23)]
        expected = [("▓", 0x0F) if y == row else ("░", 0x07) for y in range(4, 23)]
        self.assertEqual(column, expected)

    def test_a_long_class_scrolls(self):
        # Names with equal last names may come in any order: compare last names, then whole
        # rows where the last name is unique.
        students = school("freshman.csv")
        self.assertEqual(len(students), 34)
        # (key, cur, top) in turn.
        steps = [(None, 1, 1), ("Down", 2, 1), ("End", 34, 14), ("Home", 1, 1), ("PgDn", 21, 1),
                 ("Down", 22, 2), ("PgUp", 2, 2)]
        script = OPEN + "key Enter\nidle 1\ndump step0\n"
        for n, (key, _, _) in enumerate(steps[1:], 1):
            script += f"key {key}\nidle 1\ndump step{n}\n"
        r = roster(script + "key Esc\nidle 1\ndump desktop\n" + EXIT)
        self.assertEqual(r.code, 0, r.stderr)
        d = r.dump("step0")
        self.assertEqual(text(d, 12, 2, 57),
                         "╔═[■]" + "═" * 15 + " Freshman Class " + "═" * 20 + "╗")
        self.assertEqual([d.cell(68, 3), d.cell(68, 23)], [("▲", 0x70), ("▼", 0x70)])
        self.assertEqual(d.row(25), padded("F1 Help │ Scroll Up & Down, Enter for Detail", 80, 2))
        shown = [text(d, 15, y, 15).split("  ")[0] for y in range(3, 24)]
        self.assertEqual(shown, [s[0] for s in students[:21]])

        unique = [s for s in students if [t[0] for t in students].count(s[0]) == 1]
        by_pos = {i + 1: s for i, s in enumerate(students) if s in unique}
        for n, (key, cur, top) in enumerate(steps):
            d = r.dump(f"step{n}")
            with self.subTest(step=n, key=key):
                for k in range(1, 22):
                    rec = top + k - 1
                    self.assertEqual(attrs(d, 13, k + 2, 55), [0x70 if rec == cur else 0x07] * 55)
                    last = text(d, 15, k + 2, 53).split("  ")[0]
                    self.assertEqual(last, students[rec - 1][0], rec)
                    if rec in by_pos:
                        self.assertEqual(text(d, 13, k + 2, 55),
                                         padded(row_text(by_pos[rec]), 55, 3))
                self.assert_thumb(d, 4 + int(cur * 18 / 34 + 0.5))
        back = r.dump("desktop")
        for y in range(2, 25):
            self.assertEqual(back.row(y), DESKTOP, y)

    def test_a_short_class_is_unpadded(self):
        students = school("junior.csv")
        self.assertEqual(len(students), 18)
        names = [f"N{i:02d}" for i in range(21)]  # 21 records: still the short form
        r = roster(OPEN + "key Down Down Enter\nidle 1\ndump junior\nkey Esc\n"
                   + OPEN + "key Enter Down\nidle 1\ndump twentyone\nkey Esc\n" + EXIT,
                   files={"FRESHMAN.DAT": class_file(list(reversed(names)))})
        self.assertEqual(r.code, 0, r.stderr)
        d = r.dump("junior")
        self.assertEqual(text(d, 13, 3, 3), "   ")
        for k, s in enumerate(students, 1):
            # Students with the same last name come in any order among themselves.
            candidates = [row_text(t) for t in students if t[0] == s[0]]
            line = next((c for c in candidates if text(d, 16, k + 2, len(c)) == c), None)
            self.assertIsNotNone(line, (k, d.row(k + 2)))
            self.assertEqual(attrs(d, 16, k + 2, len(line)), [0x70 if k == 1 else 0x07] * len(line))
            self.assertEqual(attrs(d, 16 + len(line), k + 2, 1), [0x0F], "not padded")
        self.assertEqual(text(d, 13, 21, 55), " " * 55)  # rows past the 18 records stay empty
        t = r.dump("twentyone")
        for k in range(1, 22):
            line = f"N{k - 1:02d}  F  {1001 + 21 - k}      1.50   "
            self.assertEqual(text(t, 16, k + 2, len(line)), line)
            self.assertEqual(attrs(t, 16, k + 2, 1), [0x70 if k == 2 else 0x07])
        self.assert_thumb(t, 4 + int(2 * 18 / 21 + 0.5))

    def test_twenty_two_records_use_the_long_form(self):
        names = [f"M{i:02d}" for i in range(22)]
        r = roster(OPEN + "key Enter\nidle 1\ndump list\nkey Esc\n" + EXIT,
                   files={"FRESHMAN.DAT": class_file(names)})
        self.assertEqual(r.code, 0, r.stderr)
        d = r.dump("list")
        self.assertEqual(text(d, 13, 3, 55), padded("M00  F  1001      1.50   ", 55, 3))
        self.assertEqual(attrs(d, 13, 3, 55), [0x70] * 55)
        self.assertEqual(text(d, 13, 23, 55), padded("M20  F  1021      1.50   ", 55, 3))

    def test_an_empty_class_and_more_than_300_records(self):
        many = [f"S{i:04d}" for i in range(450, 0, -1)]
        r = roster(OPEN + "key Enter\nidle 1\ndump empty\nkey End Down\nidle 1\ndump empty2\n"
                   "key Esc\n" + OPEN + "key Down Enter End\nidle 1\ndump many\nkey Esc\n" + EXIT,
                   files={"FRESHMAN.DAT": b"", "SOPHMR.DAT": class_file(many, 2)})
        self.assertEqual(r.code, 0, r.stderr)
        for name in ("empty", "empty2"):
            d = r.dump(name)
            self.assertEqual(text(d, 31, 2, 18), "═ Freshman Class ═")
            for y in range(3, 24):
                self.assertEqual(text(d, 13, y, 55), " " * 55)
            self.assert_thumb(d, 4)
        d = r.dump("many")
        self.assertEqual(text(d, 13, 23, 55), padded("S0450  F  1001      1.50   ", 55, 3))
        self.assertEqual(text(d, 13, 3, 55), padded("S0430  F  1021      1.50   ", 55, 3))
        self.assert_thumb(d, 22)

    def test_corrupt_records_are_read_safely(self):
        # Length bytes above 15, names of every byte, exponents of 0 with garbage and of 255,
        # ids that fill their digits: nothing may be written off the screen.
        garbage = bytes(range(1, 16))
        records = [
            record("", raw_last=b"\xff" + b"Z" * 15, first="Q" * 15, ident=-2147483648,
                   hours=0, year=9),
            record("", raw_last=bytes([15]) + garbage, first="x", ident=99999999),
        ]
        huge = bytearray(record("Huge", "H" * 15, 2147483647))
        huge[36:42] = b"\xff\xff\xff\xff\xff\x7f"
        zero = bytearray(record("Zero", "Z", 5))
        zero[36:42] = b"\x00\x12\x34\x56\x78\x9a"
        junk = b"".join(records) + bytes(huge) + bytes(zero) + b"\xee" * 700
        r = roster(OPEN + "key Enter\nidle 1\ndump list\nkey Esc\n" + EXIT,
                   files={"FRESHMAN.DAT": junk})
        self.assertEqual(r.code, 0, r.stderr)
        d = r.dump("list")
        rows = [d.row(y) for y in range(3, 7)]
        # Sorted by byte: \x01.. first, then Huge, Z*15, Zero.
        self.assertTrue(rows[0][15:].startswith("☺☻♥♦♣♠•◘○◙♂♀♪♫☼  x  99999999      0.00   "))
        huge_row = f"Huge  {'H' * 15}  2147483647      "
        self.assertEqual(rows[1][15:15 + len(huge_row)], huge_row)
        self.assertTrue(rows[1][15 + len(huge_row):].startswith("1701411834"))
        self.assertTrue(rows[2][15:].startswith("Z" * 15 + "  " + "Q" * 15 + "  -2147483648"))
        self.assertTrue(rows[3][15:].startswith("Zero  Z  5      0.00   "))
        # The longest rows run into the shadow and stop at column 80.
        self.assertEqual(len(rows[1]), 80)


if __name__ == "__main__":
    unittest.main()
