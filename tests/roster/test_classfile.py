"""tools/classfile: class files to CSV and back, its errors, and the sample school made from its CSVs."""

import subprocess
import shutil
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, DATA_DIR
from rosterkit import record

TOOL = BIN_DIR / "classfile"
SCHOOL = Path(__file__).resolve().parents[2] / "data" / "roster" / "school"
HEADER = "id,last_name,first_name,hours,class_year\n"


def classfile(*args):
    return subprocess.run([str(TOOL), *map(str, args)], capture_output=True, text=True,
                          encoding="utf-8")


class ClassFileTool(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="classfile-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def build(self, csv_text):
        src, out = self.folder / "in.csv", self.folder / "OUT.DAT"
        src.write_text(csv_text, encoding="utf-8")
        return classfile("build", src, out), out

    def test_the_sample_school_is_made_from_its_csvs(self):
        for csv_name, dat in (("freshman", "FRESHMAN.DAT"), ("sophomore", "SOPHMR.DAT"),
                              ("junior", "JUNIOR.DAT"), ("senior", "SENIOR.DAT")):
            out = self.folder / dat
            p = classfile("build", SCHOOL / f"{csv_name}.csv", out)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertEqual(out.read_bytes(), (DATA_DIR / dat).read_bytes(), dat)
            self.assertEqual(classfile("list", out).stdout,
                             (SCHOOL / f"{csv_name}.csv").read_text(encoding="utf-8"))

    def test_help_goes_to_standard_output(self):
        p = classfile("--help")
        self.assertEqual((p.returncode, p.stderr), (0, ""))
        self.assertTrue(p.stdout.startswith("usage: classfile list CLASS.DAT\n"), p.stdout)
        self.assertEqual(classfile("--bogus").returncode, 2)

    def test_round_trip_of_awkward_names(self):
        csv_text = (HEADER + '12345678,"O\'Neil, Jr",Zoë,12.50,1\n'
                    '0,"Say ""Hi""",,0.00,4\n'
                    '7," Müller ",Ñandú,0.13,2\n')
        p, out = self.build(csv_text)
        self.assertEqual(p.returncode, 0, p.stderr)
        data = out.read_bytes()
        self.assertEqual(len(data), 3 * 1268)
        self.assertEqual(data[:1268], record("O'Neil, Jr", "Zoë", 12345678, 12.5, 1))
        self.assertEqual(data[1268 + 5:1268 + 5 + data[1268 + 4]], b'Say "Hi"')
        self.assertEqual(data[2 * 1268 + 4:2 * 1268 + 13], b"\x08 M\x81ller ")
        self.assertEqual(classfile("list", out).stdout, csv_text)

    def test_bad_lines_write_nothing(self):
        cases = [
            ("1,A,B,1.0", "expected 5 fields"),
            ("123456789,A,B,1,1", "id must be up to 8 digits"),
            ("-5,A,B,1,1", "id must be up to 8 digits"),
            ("1,ABCDEFGHIJKLMNOP,B,1,1", "longer than 15 characters"),
            ("1,,B,1,1", "last_name is empty"),
            ("1,A,\u4e2d,1,1", "cannot show"),
            ("1,A,B,ten,1", "hours must be a number"),
            ("1,A,B,-1,1", "hours must be a number"),
            ("1,A,B,1,5", "class_year must be 1, 2, 3 or 4"),
            ('1,"A,B,1,1', "not closed"),
            ('1,"A"x,B,1,1', "text follows a closing quote"),
        ]
        target = self.folder / "OUT.DAT"
        for line, why in cases:
            with self.subTest(line=line):
                target.write_bytes(b"old")
                p, out = self.build(HEADER + "1,Good,Line,1.00,1\n" + line + "\n")
                self.assertEqual(p.returncode, 1)
                self.assertIn("in.csv:3: ", p.stderr)
                self.assertIn(why, p.stderr)
                self.assertEqual(out.read_bytes(), b"old")
        self.assertEqual(sorted(f.name for f in self.folder.iterdir()), ["OUT.DAT", "in.csv"])

    def test_listing_a_damaged_file(self):
        dat = self.folder / "BAD.DAT"
        dat.write_bytes(record("Lee", "Al", 3, 2.25, 3) + b"\x01" * 100)
        p = classfile("list", dat)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stdout, HEADER + "3,Lee,Al,2.25,3\n")
        self.assertIn("100 bytes after the last whole record ignored", p.stderr)
        self.assertEqual(classfile("list", self.folder / "NONE.DAT").returncode, 1)
        self.assertEqual(classfile("frobnicate").returncode, 2)


if __name__ == "__main__":
    unittest.main()
