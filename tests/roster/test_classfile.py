"""tools/classfile: class files to spreadsheets and back without losing a student, one student's
hours, the checks of a folder, and the sample school made from its CSVs."""

import base64
import fcntl
import os
import shutil
import subprocess
import tempfile
import sys
import unittest
import xml.etree.ElementTree as ET
import zipfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from pcrun import BIN_DIR, DATA_DIR, run
from lockless import lockless_folder
from rosterkit import blocked_on, lock_class, real48, record

TOOL = BIN_DIR / "classfile"
SCHOOL = Path(__file__).resolve().parents[2] / "data" / "roster" / "school"
HEADER = "id,last_name,first_name,hours,class_year\n"
RECORD = 1268
ADD_SMITH = ('key S Enter\nkey Enter\ntext "Smith"\nkey Enter\nidle 1\ntext "John"\n'
             'key Enter\nidle 1\ntext "12345678"\nkey Enter\nkey Space\n'
             'key Down Down Down Down Enter\nidle 1\nkey F Up Enter\n')


def classfile(*args, cwd=None, preexec_fn=None, env=None):
    return subprocess.run([str(TOOL), *map(str, args)], capture_output=True, text=True,
                          encoding="utf-8", cwd=cwd, preexec_fn=preexec_fn,
                          env=None if env is None else {**os.environ, **env})


def xlsx_sheets(path):
    """{sheet name: ({cell: value}, frozen rows)} of a workbook, strings and numbers as read."""
    main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    rel = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
    with zipfile.ZipFile(path) as z:
        shared = ["".join(t.text or "" for t in si.iter(main + "t"))
                  for si in ET.fromstring(z.read("xl/sharedStrings.xml"))]
        targets = {r.get("Id"): r.get("Target")
                   for r in ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))}
        sheets = {}
        for sheet in ET.fromstring(z.read("xl/workbook.xml")).iter(main + "sheet"):
            root = ET.fromstring(z.read("xl/" + targets[sheet.get(rel + "id")]))
            cells = {}
            for c in root.iter(main + "c"):
                v = c.findtext(main + "v")
                cells[c.get("r")] = shared[int(v)] if c.get("t") == "s" else float(v)
            pane = root.find(f".//{main}pane")
            frozen = int(float(pane.get("ySplit"))) if pane is not None else 0
            sheets[sheet.get("name")] = (cells, frozen)
        return sheets


def students(data):
    """(id, last, first, hours bytes, year) of each record of a class file."""
    out = []
    for at in range(0, len(data) - len(data) % RECORD, RECORD):
        r = data[at:at + RECORD]
        last = r[5:5 + r[4]].decode("cp437")
        first = r[21:21 + r[20]].decode("cp437")
        out.append((int.from_bytes(r[0:4], "little", signed=True), last, first, r[36:42], r[42]))
    return out


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="classfile-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def build(self, sheet, target="OUT.DAT", *options):
        src, out = self.folder / "in.csv", self.folder / target
        src.write_bytes(sheet.encode("utf-8") if isinstance(sheet, str) else sheet)
        return classfile("build", src, out, *options), out


class ListAndBuild(Folder):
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
        for command in ("build", "hours", "check", "report"):
            self.assertIn(f"classfile {command}", p.stdout)
        self.assertEqual(classfile("--bogus").returncode, 2)
        self.assertEqual(classfile("build", "a", "b", "--frobnicate").returncode, 2)

    def test_hours_and_names_come_back_as_the_same_bytes(self):
        # Each value's record is listed and built back: the hours as the shortest decimal that
        # makes the same 48-bit real again, never rounded to two places.
        values = {12.5: "12.50", 12.345: "12.345", 0.13: "0.13", 0: "0.00",
                  1 / 3: "0.3333333333335", 999999999.75: "999999999.75"}
        names = [("O'Neil, Jr", "Zoë"), ('Say "Hi"', "Ñandú"), ("Müller", "Åsa")]
        data = b"".join(record(*names[i % 3], 101 + i, hours, 1 + i % 4)
                        for i, hours in enumerate(values))
        dat = self.folder / "IN.DAT"
        dat.write_bytes(data)
        listed = classfile("list", dat)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        lines = listed.stdout.splitlines()[1:]
        self.assertEqual([line.split(",")[-2] for line in lines], list(values.values()))
        p, out = self.build(listed.stdout)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(students(out.read_bytes()), students(data))

    def test_a_damaged_file_is_listed_as_far_as_it_goes_and_repaired_by_a_build(self):
        dat = self.folder / "BAD.DAT"
        dat.write_bytes(record("Lee", "Al", 3, 2.25, 3) + b"\x01" * 100)
        p = classfile("list", dat)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stdout, HEADER + "3,Lee,Al,2.25,3\n")
        self.assertIn("100 bytes after the last whole record were not listed", p.stderr)
        self.assertIn("list it to a CSV and build it from that CSV", p.stderr)
        (self.folder / "bad.csv").write_text(p.stdout, encoding="utf-8")
        built = classfile("build", self.folder / "bad.csv", dat)
        self.assertEqual(built.returncode, 0, built.stderr)
        self.assertIn("the 100 bytes after its last whole record are dropped", built.stderr)
        self.assertEqual(dat.read_bytes(), record("Lee", "Al", 3, 2.25, 3))
        self.assertEqual(classfile("list", self.folder / "NONE.DAT").returncode, 1)

    def test_a_list_that_cannot_be_written_fails_loudly(self):
        dat = DATA_DIR / "FRESHMAN.DAT"
        with open("/dev/full", "w") as full:
            p = subprocess.run([str(TOOL), "list", str(dat)], stdout=full, stderr=subprocess.PIPE,
                               text=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn("was not written whole: No space left on device", p.stderr)

    def test_an_empty_sheet_empties_a_class_only_when_told_to(self):
        for sheet in ("", HEADER, "\r\n\r\n", "\ufeff" + HEADER + ",,,,\n"):
            with self.subTest(sheet=sheet):
                target = self.folder / "OUT.DAT"
                target.write_bytes(record("Lee", "Al", 3, 2.25, 1))
                p, out = self.build(sheet)
                self.assertEqual(p.returncode, 1)
                self.assertIn("holds no students", p.stderr)
                self.assertEqual(len(out.read_bytes()), RECORD)
                p, out = self.build(sheet, "OUT.DAT", "--allow-empty", "--allow-removals")
                self.assertEqual(p.returncode, 0, p.stderr)
                self.assertEqual(out.read_bytes(), b"")

    def test_a_rebuilt_file_keeps_its_mode_and_a_new_one_follows_the_umask(self):
        target = self.folder / "OUT.DAT"
        target.write_bytes(b"")
        os.chmod(target, 0o600)
        p, _ = self.build(HEADER + "1,Lee,Al,1,1\n")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(target.stat().st_mode & 0o7777, 0o600)
        target.unlink()
        src = self.folder / "in.csv"
        p = classfile("build", src, target, preexec_fn=lambda: os.umask(0o027))
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(target.stat().st_mode & 0o7777, 0o640)
        self.assertEqual(sorted(f.name for f in self.folder.iterdir()), ["OUT.DAT", "in.csv"])


class LostUpdates(Folder):
    """A list is edited in a spreadsheet while a roster adds a student: the build from it must
    not drop that student."""

    def test_a_student_added_between_list_and_build_is_not_dropped(self):
        shutil.copy(DATA_DIR / "FRESHMAN.DAT", self.folder / "FRESHMAN.DAT")
        dat = self.folder / "FRESHMAN.DAT"
        listed = classfile("list", dat).stdout
        r = run("roster", ADD_SMITH, workdir=self.folder)
        self.assertEqual(r.code, 0, r.stderr)
        after_add = dat.read_bytes()
        self.assertEqual(students(after_add)[-1][:3], (12345678, "Smith", "John"))
        edited = listed.replace("26002527,Pruitt,Owen,18.00,1", "26002527,Pruitt,Owen,20.50,1")
        (self.folder / "edited.csv").write_text(edited, encoding="utf-8")

        for options in ([], ["--dry-run"]):
            with self.subTest(options=options):
                p = classfile("build", self.folder / "edited.csv", dat, *options)
                self.assertEqual(p.returncode, 1)
                self.assertEqual(p.stdout, "changed 26002527 Pruitt, Owen: hours 18.00 -> 20.50\n"
                                           "removed 12345678 Smith, John\n")
                self.assertIn("list the class again", p.stderr)
                self.assertEqual(dat.read_bytes(), after_add)

        # The list made again carries the student, and the change goes in beside it.
        listed = classfile("list", dat).stdout
        edited = listed.replace("26002527,Pruitt,Owen,18.00,1", "26002527,Pruitt,Owen,20.50,1")
        (self.folder / "edited.csv").write_text(edited, encoding="utf-8")
        p = classfile("build", self.folder / "edited.csv", dat, "--dry-run")
        self.assertEqual((p.returncode, p.stdout),
                         (0, "changed 26002527 Pruitt, Owen: hours 18.00 -> 20.50\n"))
        self.assertIn("nothing written (--dry-run)", p.stderr)
        self.assertEqual(dat.read_bytes(), after_add)
        p = classfile("build", self.folder / "edited.csv", dat)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(students(dat.read_bytes())[0][3], real48(20.5))
        self.assertEqual(len(dat.read_bytes()), len(after_add))

    def test_removals_are_written_only_when_allowed(self):
        target = self.folder / "OUT.DAT"
        target.write_bytes(record("Lee", "Al", 3, 2.25, 1) + record("Ng", "Bo", 4, 1, 1))
        p, _ = self.build(HEADER + "3,Lee,Al,2.25,1\n", "OUT.DAT", "--allow-removals")
        self.assertEqual((p.returncode, p.stdout), (0, "removed 4 Ng, Bo\n"), p.stderr)
        self.assertEqual(target.read_bytes(), record("Lee", "Al", 3, 2.25, 1))

    def test_build_waits_for_a_roster_adding(self):
        target = self.folder / "OUT.DAT"
        target.write_bytes(record("Lee", "Al", 3, 2.25, 1))
        src = self.folder / "in.csv"
        src.write_text(HEADER + "3,Lee,Al,2.25,1\n", encoding="utf-8")
        with open(target, "r+b") as f:
            lock_class(f)
            build = subprocess.Popen([str(TOOL), "build", str(src), str(target)],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            self.assertTrue(blocked_on(target))
            # What the roster adds under its lock is seen by the build that waited.
            f.seek(0, os.SEEK_END)
            f.write(record("Ng", "Bo", 4, 1, 1))
            f.flush()
            lock_class(f, fcntl.F_UNLCK)
        out, err = build.communicate(timeout=60)
        self.assertEqual((build.returncode, out), (1, "removed 4 Ng, Bo\n"), err)
        self.assertEqual(len(target.read_bytes()), 2 * RECORD)


    def test_hours_waiting_for_a_build_change_the_file_it_built(self):
        # A build renames its new class file over the old one, under the old one's lock: the
        # hours waiting for that lock go into the new file, not into the one that went.
        target = self.folder / "OUT.DAT"
        target.write_bytes(record("Lee", "Al", 3, 2.25, 1))
        with open(target, "r+b") as f:
            lock_class(f)
            hours = subprocess.Popen([str(TOOL), "hours", str(target), "3", "+1"],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            self.assertTrue(blocked_on(target))
            (self.folder / "new.tmp").write_bytes(record("Lee", "Al", 3, 10, 1))
            os.rename(self.folder / "new.tmp", target)
        out, err = hours.communicate(timeout=60)
        self.assertEqual((hours.returncode, out), (0, "OUT.DAT: 3 Lee, Al: 10.00 -> 11.00\n"), err)
        self.assertEqual(target.read_bytes(), record("Lee", "Al", 3, 11, 1))

class NoLocks(unittest.TestCase):
    """A class folder whose file system takes no locks (a share without its lock service): the
    commands that write refuse, naming the file, unless the user's settings allow it; those
    that read go on."""

    def setUp(self):
        # Settings of the test's own: the user's file never reaches it.
        self.config = Path(tempfile.mkdtemp(prefix="e2e-classfile-config-"))
        self.addCleanup(shutil.rmtree, self.config)

    def classfile(self, *args, settings="", **env):
        (self.config / "pc-suite").mkdir(exist_ok=True)
        (self.config / "pc-suite" / "pc.ini").write_text(settings, encoding="utf-8")
        return classfile(*args, env={"XDG_CONFIG_HOME": str(self.config), "PC_UNLOCKED": "",
                                     **env})

    def test_writes_are_refused_and_reads_go_on(self):
        with lockless_folder() as share:
            dat = share / "FRESHMAN.DAT"
            dat.write_bytes(record("Lee", "Al", 3, 2.25, 1))
            (share / "in.csv").write_text(HEADER + "3,Lee,Al,2.25,1\n", encoding="utf-8")
            refusal = "the file system of its folder takes no locks, so a roster on another"
            for args in (("build", share / "in.csv", share / "NEW.DAT"),
                         ("build", share / "in.csv", dat), ("hours", dat, "3", "+1")):
                with self.subTest(args=args[0]):
                    p = self.classfile(*args)
                    self.assertEqual(p.returncode, 1, p.stderr)
                    self.assertIn(f'cannot write "{args[-1] if args[0] == "build" else dat}": '
                                  + refusal, p.stderr)
            # A bad setting refuses as well, and says why.
            p = self.classfile("hours", dat, "3", "+1", PC_UNLOCKED="maybe")
            self.assertEqual(p.returncode, 1, p.stderr)
            self.assertIn('the settings cannot be read: PC_UNLOCKED must be yes or no, not '
                          '"maybe"', p.stderr)
            self.assertEqual(sorted(f.name for f in share.iterdir()), ["FRESHMAN.DAT", "in.csv"])
            self.assertEqual(dat.read_bytes(), record("Lee", "Al", 3, 2.25, 1))
            self.assertEqual(self.classfile("list", dat).stdout, HEADER + "3,Lee,Al,2.25,1\n")
            p = self.classfile("build", share / "in.csv", dat, "--dry-run")
            self.assertEqual(p.returncode, 0, p.stderr)

    def test_the_users_word_that_the_folder_is_theirs_alone_writes(self):
        with lockless_folder() as share:
            dat = share / "FRESHMAN.DAT"
            dat.write_bytes(record("Lee", "Al", 3, 2.25, 1))
            # Other parts' settings are passed over; the machine's unlocked is taken.
            for hours, how in ((3.25, {"PC_UNLOCKED": "1"}),
                               (4.25, {"settings": "[window]\nscaling = integer\n"
                                                   "[machine]\nunlocked = yes\n"})):
                with self.subTest(how=how):
                    p = self.classfile("hours", dat, "3", "+1", **how)
                    self.assertEqual(p.returncode, 0, p.stderr)
                    self.assertEqual(dat.read_bytes(), record("Lee", "Al", 3, hours, 1))


class Spreadsheets(Folder):
    """Sheets as spreadsheet programs save them, each read as one class of the same students."""

    EXPECTED = [(7, "Müller", "Zoë", real48(2.5), 1), (12, "O'Neil", "Ann", real48(10), 1)]

    def test_each_shape_gives_the_same_students(self):
        nfd = "Mu\u0308ller"  # as macOS writes it
        cases = {
            "Excel, BOM and CRLF": ("\ufeffID,Last name,First name,Hours,Class year\r\n"
                                    "7,Müller,Zoë,2.5,1\r\n12,O'Neil,Ann,10,1\r\n").encode(),
            "quoted header in another order, any case": (
                '"First Name","SURNAME","Student ID","Service Hours","Class"\n'
                '"Zoë","Müller","7","2.50","1"\n"Ann","O\'Neil","12","10.00","1"\n').encode(),
            "semicolons and a decimal comma": ("id number;family name;given name;hours;year\n"
                                               "7;Müller;Zoë;2,5;1\n12;O'Neil;Ann;10;1\n").encode(),
            "tabs, trailing empty fields": ("ID\tLast name\tFirst name\tHours\tYear\t\t\n"
                                            "7\tMüller\tZoë\t2,5\t1\t\t\n12\tO'Neil\tAnn\t10\t1\n"
                                            "\t\t\t\t\n").encode(),
            "UTF-16 with a BOM": ("\ufeffID\tLast name\tFirst name\tHours\tYear\r\n"
                                  "7\tMüller\tZoë\t2.5\t1\r\n12\tO'Neil\tAnn\t10\t1\r\n"
                                  ).encode("utf-16-le"),
            "decomposed letters": f"{HEADER}7,{nfd},Zoe\u0308,2.5,1\n12,O'Neil,Ann,10,1\n".encode(),
            "no header, blanks and a no-break space": (
                "7, Müller ,Zoë\u00a0,2.5,1\n\n12,O'Neil,Ann,10,1\n").encode(),
            "no year column, in a file of one class": (
                "ID,Last name,First name,Hours\n7,Müller,Zoë,2.5\n12,O'Neil,Ann,10\n").encode(),
        }
        for shape, sheet in cases.items():
            with self.subTest(shape=shape):
                p, out = self.build(sheet, "FRESHMAN.DAT")
                self.assertEqual(p.returncode, 0, p.stderr)
                self.assertEqual(students(out.read_bytes()), self.EXPECTED)
                out.unlink()
        p, _ = self.build(cases["no header, blanks and a no-break space"], "FRESHMAN.DAT")
        self.assertIn("2 names had blanks at either end, dropped", p.stderr)

    def test_windows_1252_is_read_when_asked(self):
        sheet = f"{HEADER}7,Müller,Zoë,2.5,1\n12,O'Neil,Ann,10,1\n".encode("cp1252")
        p, out = self.build(sheet, "FRESHMAN.DAT")
        self.assertEqual(p.returncode, 1)
        self.assertIn("in.csv:0: line 2 is not UTF-8; it reads as Windows-1252: run again with "
                      "--encoding cp1252", p.stderr)
        self.assertFalse(out.exists())
        p, out = self.build(sheet, "FRESHMAN.DAT", "--encoding", "cp1252")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(students(out.read_bytes()), self.EXPECTED)

    def test_a_letter_the_pc_lacks_is_named_with_its_nearest_spelling(self):
        sheet = HEADER + "7,Łódź,Trần,0,1\n"
        p, out = self.build(sheet)
        self.assertEqual(p.returncode, 1)
        self.assertIn('in.csv:2: last name "Łódź" holds U+0141 Ł, which the PC cannot show: '
                      'write "Lódz", or run again with --transliterate', p.stderr)
        p, out = self.build(sheet, "OUT.DAT", "--transliterate")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(students(out.read_bytes())[0][1:3], ("Lódz", "Tran"))
        p, _ = self.build(HEADER + "7,\u4e2d,A,0,1\n", "OUT.DAT", "--transliterate")
        self.assertIn("has no letter near", p.stderr)

    def test_bad_lines_are_named_and_nothing_is_written(self):
        good = "1,Good,Line,1.00,1\n"  # the class year of FRESHMAN.DAT
        cases = [
            (HEADER + good + "1,A,B,1.0\n", "3: expected 5 fields"),
            (HEADER + good + "123456789,A,B,1,1\n", "3: the ID must be up to 8 digits"),
            (HEADER + good + "-5,A,B,1,1\n", "3: the ID must be up to 8 digits"),
            (HEADER + good + "0,A,B,1,1\n", "3: the ID is 0, which Add Student refuses"),
            (HEADER + good + "00000000,A,B,1,1\n", "3: the ID is 0"),
            (HEADER + good + "2,ABCDEFGHIJKLMNOP,B,1,1\n", "3: last name \"ABCDEFGHIJKLMNOP\" is "
                                                           "longer than 15 characters"),
            (HEADER + good + "2, ,B,1,1\n", "3: the last name is empty"),
            (HEADER + good + "2,A\aB,C,1,1\n",
             '3: last name "A\\x07B" holds U+0007, which the PC cannot show\n'),
            (HEADER + good + "2,A,,1,1\n", "3: the first name is empty"),
            (HEADER + good + "2,A,B,ten,1\n", "3: the hours must be a number"),
            (HEADER + good + "2,A,B,-1,1\n", "3: the hours must be a number"),
            (HEADER + good + "2,A,B,2,5,1\n", "3: expected 5 fields, found 6"),
            (HEADER + good + "2,A,B,1,5\n", "3: the class year must be 1, 2, 3 or 4"),
            (HEADER + good + "2,A,B,1,2\n",
             '3: class year 2 does not belong in "FRESHMAN.DAT", the Freshman class (1)'),
            (HEADER + good + '2,"A,B,1,1\n', "3: a quoted field is not closed"),
            (HEADER + good + '2,"A"x,B,1,1\n', "3: text follows a closing quote"),
            (HEADER + good + "1,Other,One,1,1\n", "3: ID 1 is on line 2 too"),
            ("ID,Last name,First name,Hours,Grade\n" + good,
             '1: unknown column "Grade" (the columns are ID, Last name, First name, Hours and '
             "Class year)"),
            ("ID,Surname,Hours,Year\n" + good, "1: no column First name in the header"),
        ]
        for sheet, why in cases:
            with self.subTest(why=why):
                # A file of one of roster's names holds one class.
                target = "FRESHMAN.DAT" if "belong" in why else "OUT.DAT"
                (self.folder / target).write_bytes(b"old")
                p, out = self.build(sheet, target)
                self.assertEqual(p.returncode, 1)
                self.assertIn("in.csv:" + why, p.stderr)
                self.assertEqual(out.read_bytes(), b"old")
                out.unlink()
        self.assertEqual(sorted(f.name for f in self.folder.iterdir()), ["in.csv"])


class Hours(Folder):
    def setUp(self):
        super().setUp()
        self.dat = self.folder / "JUNIOR.DAT"
        self.dat.write_bytes(record("Lee", "Al", 3, 2.25, 3) + record("Ng", "Bo", 4, 0, 3))

    def hours(self, *args):
        return classfile("hours", self.dat, *args)

    def test_changes_rewrite_one_record_and_are_logged(self):
        for change, shown in (("+2.5", "2.25 -> 4.75"), ("-1", "4.75 -> 3.75"),
                              ("=10", "3.75 -> 10.00"), ("+0.125", "10.00 -> 10.125")):
            with self.subTest(change=change):
                p = self.hours("3", change)
                self.assertEqual((p.returncode, p.stdout),
                                 (0, f"JUNIOR.DAT: 3 Lee, Al: {shown}\n"), p.stderr)
        data = self.dat.read_bytes()
        self.assertEqual(data, record("Lee", "Al", 3, 10.125, 3) + record("Ng", "Bo", 4, 0, 3))
        log = (self.folder / "HOURS.LOG").read_text(encoding="utf-8").splitlines()
        self.assertEqual(len(log), 4)
        fields = log[0].split("\t")
        self.assertRegex(fields[0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(fields[2:], ["JUNIOR.DAT", "3", "Lee, Al", "2.25 -> 4.75"])
        self.assertTrue(fields[1])

    def test_refusals_change_nothing(self):
        before = self.dat.read_bytes()
        (self.folder / "TWICE.DAT").write_bytes(before + record("Lee", "Cy", 3, 1, 3))
        cases = [
            (("9", "+1"), 1, "no student has ID 9"),
            (("3", "-5"), 2, "outside 0 to 1000000000"),
            (("3", "2"), 2, "the change must be +HOURS, -HOURS or =HOURS"),
            (("3", "+x"), 2, "the change must be"),
            (("abc", "+1"), 2, "the ID must be up to 8 digits"),
        ]
        for args, code, why in cases:
            with self.subTest(args=args):
                p = self.hours(*args)
                self.assertEqual(p.returncode, code)
                self.assertIn(why, p.stderr)
        p = classfile("hours", self.folder / "TWICE.DAT", "3", "+1")
        self.assertEqual(p.returncode, 1)
        self.assertIn("ID 3 is on records 1 and 3", p.stderr)
        self.assertEqual(self.dat.read_bytes(), before)
        self.assertFalse((self.folder / "HOURS.LOG").exists())

    def test_twenty_changes_at_once_sum_exactly(self):
        with ThreadPoolExecutor(max_workers=20) as pool:
            results = list(pool.map(lambda _: self.hours("4", "+0.25"), range(20)))
        self.assertEqual([p.returncode for p in results], [0] * 20,
                         [p.stderr for p in results])
        self.assertEqual(self.dat.read_bytes()[RECORD:], record("Ng", "Bo", 4, 5, 3))
        log = (self.folder / "HOURS.LOG").read_text(encoding="utf-8").splitlines()
        steps = [line.split("\t")[-1] for line in log]
        self.assertEqual(steps, [f"{i / 4:.2f} -> {(i + 1) / 4:.2f}" for i in range(20)])


class Check(Folder):
    def test_a_clean_folder_has_nothing_found(self):
        for dat in ("FRESHMAN.DAT", "SOPHMR.DAT", "JUNIOR.DAT", "SENIOR.DAT"):
            shutil.copy(DATA_DIR / dat, self.folder / dat)
        p = classfile("check", cwd=self.folder)
        self.assertEqual((p.returncode, p.stdout), (0, ""), p.stderr)
        self.assertIn("in 4 class files, nothing found", p.stderr)

    def test_each_fault_is_one_line(self):
        (self.folder / "freshman.dat").write_bytes(
            record("Lee", "Al", 3, 2.25, 1) + record("Ng", "Bo", 3, 1, 1) +
            record("Roe", "Cy", 0, 1, 1) + record("", "Di", 5, 1, 1) +
            record(" Poe", "Ed", 6, 1, 2) + b"\x01" * 10)
        (self.folder / "SENIOR.DAT").write_bytes(record("Kim", "", 6, 1, 4))
        p = classfile("check", self.folder)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stdout.splitlines(), [
            "freshman.dat record 2: ID 3 is also on freshman.dat record 1",
            "freshman.dat record 3: ID 0 (Add Student takes it as missing)",
            "freshman.dat record 4: the last name is empty",
            'freshman.dat record 5: the last name " Poe" has blanks at either end',
            "freshman.dat record 5: class year 2 in the Freshman class file",
            "freshman.dat: 10 bytes after the last whole record (a damaged record; repair: "
            "classfile list, then classfile build)",
            "SENIOR.DAT record 1: the first name is empty",
            "SENIOR.DAT record 1: ID 6 is also on freshman.dat record 5",
        ])
        self.assertIn("8 findings in 2 class files", p.stderr)
        self.assertEqual(classfile("check", self.folder / "none").returncode, 2)


class Reports(Folder):
    def setUp(self):
        super().setUp()
        (self.folder / "FRESHMAN.DAT").write_bytes(
            record("Ng", "Bo", 4, 12.5, 1) + record("de la Cruz", "Al", 3, 2.25, 1) +
            record("Abel", "Zoë", 9, 10, 1))
        (self.folder / "junior.dat").write_bytes(record("<b>&", "Q", 7, 0.125, 3))

    def report(self, *args):
        return classfile("report", self.folder, *args)

    def test_csv_by_class_then_last_name_with_totals(self):
        p = self.report("--below", "10", "--bom")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stdout, "\ufeff" + "\n".join([
            "class,id,last_name,first_name,hours,below",
            "Freshman,9,Abel,Zoë,10.00,", "Freshman,3,de la Cruz,Al,2.25,yes",
            "Freshman,4,Ng,Bo,12.50,", "Junior,7,<b>&,Q,0.125,yes", "",
            "class,students,total_hours,below", "Freshman,3,24.75,1", "Junior,1,0.125,1", ""]))
        self.assertFalse(self.report().stdout.startswith("\ufeff"))
        for args, why in ((["--format", "pdf"], "--format takes csv, xlsx or html"),
                          (["--below", "x"], "--below takes a number"),
                          (["--format", "xlsx"], "needs a file to go to")):
            self.assertIn(why, self.report(*args).stderr)
        empty = self.folder / "empty"
        empty.mkdir()
        self.assertIn("holds no class files", classfile("report", empty).stderr)

    def test_xlsx_has_a_summary_and_a_sheet_per_class(self):
        out = self.folder / "report.xlsx"
        p = self.report("--below", "10", "-o", out)
        self.assertEqual(p.returncode, 0, p.stderr)
        sheets = xlsx_sheets(out)
        self.assertEqual(list(sheets), ["Summary", "Freshman", "Junior"])
        summary, frozen = sheets["Summary"]
        self.assertEqual(frozen, 1)
        self.assertEqual([summary[c] for c in ("A1", "B1", "C1", "D1", "A2", "B2", "C2", "D2")],
                         ["Class", "Students", "Total hours", "Below", "Freshman", 3, 24.75, 1])
        freshman, frozen = sheets["Freshman"]
        self.assertEqual(frozen, 1)
        self.assertEqual([[freshman.get(f"{col}{row}") for col in "ABCDE"] for row in (1, 2, 3)],
                         [["ID", "Last name", "First name", "Hours", "Below"],
                          [9, "Abel", "Zoë", 10, None], [3, "de la Cruz", "Al", 2.25, "yes"]])
        self.assertEqual(sheets["Junior"][0]["B2"], "<b>&")

    def test_html_prints_on_a4_and_letter(self):
        sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "web"))
        try:
            import devtools
        except ImportError as e:
            self.skipTest(str(e))
        try:
            browser = devtools.Browser().__enter__()
        except devtools.Unavailable as e:
            self.skipTest(str(e))
        self.addCleanup(browser.__exit__)
        out = self.folder / "report.html"
        p = self.report("--below", "10", "-o", out)
        self.assertEqual(p.returncode, 0, p.stderr)
        page = browser.page
        page.goto(out.as_uri())
        rows = page.evaluate("[...document.querySelectorAll('tbody tr')].map("
                             "r => [r.className, ...[...r.cells].map(c => c.textContent)])")
        self.assertEqual(rows[1], ["below", "Freshman", "3", "de la Cruz", "Al", "2.25", "below"])
        self.assertEqual(rows[3], ["total", "Freshman", "3 students, total", "24.75", "1 below"])
        self.assertEqual(rows[4][3], "<b>&")
        page.call("Emulation.setEmulatedMedia", media="print")
        # The printable width of each paper at 96 pixels an inch, inside the page's margins.
        for paper, (width_in, height_in) in {"A4": (8.27, 11.69), "Letter": (8.5, 11)}.items():
            with self.subTest(paper=paper):
                width = round((width_in - 24 / 25.4) * 96)
                page.call("Emulation.setDeviceMetricsOverride", width=width,
                          height=round(height_in * 96), deviceScaleFactor=1, mobile=False)
                self.assertLessEqual(page.evaluate("document.documentElement.scrollWidth"),
                                     width)
                pdf = page.call("Page.printToPDF", paperWidth=width_in, paperHeight=height_in,
                                preferCSSPageSize=True)["data"]
                self.assertIn(b"/Type /Page", base64.b64decode(pdf))


if __name__ == "__main__":
    unittest.main()
