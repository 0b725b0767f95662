"""roster end to end: the Add Student, Auto-save and Directories dialogs and the help viewer.

Every screen is checked against the layout the dialogs are defined with: which cells each
control highlights (black on grey, 0x70, against grey on black, 0x07), the hint on row 25, and
the screen given back exactly after each window closes.
"""

import random
import shutil
import struct
import tempfile
import unittest
from pathlib import Path

from pcrun import DATA_DIR, run

# From the menu bar: the hot key opens a pull-down on its first item.
OPEN_ADD_STUDENT = "key S Enter\n"
OPEN_LOAD_CLASS = "key F Enter\n"
OPEN_AUTOSAVE = "key O Down Enter\n"
OPEN_DIRECTORIES = "key O Down Down Enter\n"
EXIT = "key F Up Enter\n"

HINT = " F1 Help \u2502 "
CLASS_FILES = ("FRESHMAN.DAT", "SOPHMR.DAT", "JUNIOR.DAT", "SENIOR.DAT")


def snap(name):
    """A dump taken after the dialog has drawn what its last key asked for."""
    return f"idle 1\ndump {name}\n"


def record(last, first, student_id, year, hours=b"\0" * 6):
    """One 1268-byte class-file record."""
    def name15(s):
        b = s.encode("ascii")
        return bytes([len(b)]) + b.ljust(15, b"\0")
    rec = struct.pack("<i", student_id) + name15(last) + name15(first) + hours + bytes([year])
    return rec.ljust(1268, b"\0")


class DialogCase(unittest.TestCase):
    def run_roster(self, script, files=None, clear_classes=True, **kw):
        # No class files but those a test gives, whatever data/ holds.
        given = dict.fromkeys(CLASS_FILES) if clear_classes else {}
        given.update(files or {})
        r = run("roster", script + EXIT, files=given, **kw)
        self.assertEqual(r.code, 0, r.stderr)
        return r

    def assert_focus(self, d, controls, focused, hint, what=""):
        """Only control `focused` (a key of `controls`: row, first cell, last cell) is
        highlighted, and row 25 shows `hint`."""
        for key, (y, x1, x2) in controls.items():
            want = 0x70 if key == focused else 0x07
            got = d.attr[y - 1][x1 - 1:x2]
            self.assertEqual(got, [want] * (x2 - x1 + 1), f"{what} control {key}")
        # Row 25 keeps a leading space before the hint.
        self.assertEqual(d.row(25), (" " + hint).ljust(80), what)
        self.assertEqual(d.attr[24], [0x70] * 80, what)

    def assert_same_screen(self, a, b):
        self.assertEqual(a.text, b.text)
        self.assertEqual(a.attr, b.attr)


ADD_CONTROLS = {
    1: (8, 24, 34), 2: (9, 24, 35), 3: (11, 24, 34),
    4: (13, 36, 49), 5: (14, 36, 49), 6: (15, 36, 49), 7: (16, 36, 49),
    8: (18, 21, 27), 9: (18, 34, 43), 10: (18, 50, 57),
}
ADD_HINTS = {
    1: "Type last name of student, 15 letters maximum",
    2: "Type first name of student, 15 letters maximum",
    3: "Type student ID number, 8 digits maximum",
    4: "Press space bar to make student a freshman",
    5: "Press space bar to make student a sophomore",
    6: "Press space bar to make student a junior",
    7: "Press space bar to make student a senior",
    8: "Add student to school",
    9: "Leave without adding a student",
    10: "Help on adding students",
}
# Names, then ID; the idle lines are the passes in which the dialog opens the next editor.
TYPE_SMITH = ('key Enter\ntext "Smith"\nkey Enter\nidle 1\ntext "John"\nkey Enter\nidle 1\n'
              'text "12345678"\nkey Enter\n')


class AddStudentTest(DialogCase):
    def test_layout_focus_order_and_hints(self):
        # Tab walks all ten controls and wraps; Up from the last name goes to [Help].
        script = OPEN_ADD_STUDENT + snap("f1")
        for focus in range(2, 11):
            script += "key Tab\n" + snap(f"f{focus}")
        script += "key Tab\n" + snap("wrapped") + "key Up\n" + snap("up") + "key Esc\n"
        r = self.run_roster(script)
        d = r.dump("f1")
        self.assertEqual(d.row(6)[14:65], "╔═[■]" + "═" * 14 + " Add Student " + "═" * 18 + "╗")
        self.assertEqual(d.row(8)[24:54], "Last Name   [                ]")
        self.assertEqual(d.row(11)[24:47], "Id Number   [         ]")
        self.assertEqual(d.row(13)[29:48], "Class  (•) Freshman")
        self.assertEqual(d.row(14)[29:48], "       ( ) Sophmore")
        self.assertEqual(d.row(18)[21:56], "[Add]        [Cancel]        [Help]")
        self.assertEqual(d.cell(38, 13), ("•", 0x07))  # Freshman chosen
        self.assertEqual(d.cell(38, 14), (" ", 0x07))
        self.assertEqual(d.attr[7][24:54], [0x70] * 10 + [0x07] * 20)  # label and field
        self.assertEqual(d.cell(66, 12)[1], 0x07)  # shadow
        for focus in range(1, 11):
            self.assert_focus(r.dump(f"f{focus}"), ADD_CONTROLS, focus,
                              HINT + ADD_HINTS[focus], f"focus {focus}")
        self.assert_focus(r.dump("wrapped"), ADD_CONTROLS, 1, HINT + ADD_HINTS[1], "wrapped")
        self.assert_focus(r.dump("up"), ADD_CONTROLS, 10, HINT + ADD_HINTS[10], "up")

    def test_enter_advances_from_last_name_to_first_name_to_id(self):
        r = self.run_roster(OPEN_ADD_STUDENT + TYPE_SMITH + snap("typed") + "key Esc\n")
        d = r.dump("typed")
        self.assertEqual(d.row(8)[37:53], "Smith".ljust(16))
        self.assertEqual(d.row(9)[37:53], "John".ljust(16))
        self.assertEqual(d.row(11)[37:46], "12345678 ")
        # Enter in the ID moves the focus to Freshman.
        self.assert_focus(d, ADD_CONTROLS, 4, HINT + ADD_HINTS[4])
        self.assertFalse((r.workdir / "FRESHMAN.DAT").exists())  # Escape wrote nothing

    def test_an_added_student_shows_up_in_load_class(self):
        # Junior (Down Down from Freshman, Space), [Add] (Down Down), Enter.
        script = (OPEN_ADD_STUDENT + TYPE_SMITH + "key Down Down Space\n" + snap("junior") +
                  "key Down Down Enter\n" + snap("added") +
                  OPEN_LOAD_CLASS + "key Down Down\n" + snap("chooser") +
                  "key Enter\n" + snap("list") + "key Esc\n")
        r = self.run_roster(script)
        self.assertEqual(r.dump("junior").cell(38, 15), ("•", 0x70))
        self.assertEqual(r.dump("junior").cell(38, 13), (" ", 0x07))
        # The dialog is gone and the desktop is back.
        self.assertEqual(r.dump("added").row(8), "▒" * 80)
        chooser = r.dump("chooser")
        self.assertEqual(chooser.row(13)[20:31], "JUNIOR.DAT ")
        self.assertEqual(chooser.row(13)[35:38], "Yes")
        self.assertEqual(chooser.row(13)[55:57], "1 ")
        self.assertEqual(chooser.row(9)[35:38], "No ")
        self.assertEqual(r.dump("list").row(3)[15:49], "Smith  John  12345678      0.00   ")
        self.assertEqual(len(r.file("JUNIOR.DAT")), 1268)
        self.assertEqual(r.file("JUNIOR.DAT"), record("Smith", "John", 12345678, 3))

    def test_an_incomplete_student_is_refused_with_the_focus_kept_on_add(self):
        # Last and first name but an ID of eight zeros.
        script = (OPEN_ADD_STUDENT + TYPE_SMITH.replace("12345678", "00000000") +
                  "key Down Down Down Down Enter\n" + snap("error") +
                  "key Space\n" + snap("after") + "key Esc\n")
        r = self.run_roster(script)
        d = r.dump("error")
        message = "The information for this student is not completely filled out. "
        # 63 characters: the box spans columns 37 - 31 .. 42 + 31, the message from 40 - 31.
        self.assertEqual(d.row(11)[5:73], "╔═[■]" + "═" * 25 + " Error " + "═" * 30 + "╗")
        self.assertEqual(d.row(13)[8:71], message)
        self.assertEqual(d.row(25), " Press any key to continue".ljust(80))
        self.assert_focus(r.dump("after"), ADD_CONTROLS, 8, HINT + ADD_HINTS[8])
        self.assertFalse((r.workdir / "FRESHMAN.DAT").exists())

    def test_a_failed_append_is_reported_and_changes_nothing(self):
        work = Path(tempfile.mkdtemp(prefix="e2e-roster-"))
        for f in DATA_DIR.iterdir():
            if f.is_file() and f.name not in CLASS_FILES:
                shutil.copy(f, work / f.name)
        (work / "FRESHMAN.DAT").mkdir()  # a folder where the class file should be
        script = (OPEN_ADD_STUDENT + TYPE_SMITH + "key Down Down Down Down Enter\n" +
                  snap("error") + "key x\n" + snap("after"))
        r = self.run_roster(script, workdir=work, clear_classes=False)
        d = r.dump("error")
        self.assertIn("The student was not saved: the class file could not be written.",
                      d.row(13))
        self.assertEqual(d.row(25), " Press any key to continue".ljust(80))
        self.assertEqual(r.dump("after").row(8), "▒" * 80)
        self.assertTrue((work / "FRESHMAN.DAT").is_dir())
        self.assertEqual(list((work / "FRESHMAN.DAT").iterdir()), [])


AUTOSAVE_CONTROLS = {
    1: (8, 31, 45), 2: (10, 37, 52), 3: (11, 37, 52), 4: (12, 37, 52), 5: (13, 37, 52),
    6: (14, 37, 52), 7: (16, 31, 46), 8: (17, 31, 40), 9: (18, 31, 38),
}
AUTOSAVE_HINTS = {
    1: "Turn auto-save on/off", 2: "Change time to 5 minutes", 3: "Change time to 10 minutes",
    4: "Change time to 20 minutes", 5: "Change time to 30 minutes", 6: "Change time to 1 hour",
    7: "Save changes", 8: "Leave without making changes", 9: "Help on auto save",
}


class AutosaveTest(DialogCase):
    def test_layout_focus_order_and_the_keys_that_act(self):
        script = OPEN_AUTOSAVE + snap("f1")
        for focus in range(2, 10):
            script += "key Down\n" + snap(f"f{focus}")
        # Down wraps to the box; Up from it goes to [Help]; Tab, Left, Right move nothing.
        script += ("key Down\n" + snap("wrapped") + "key Up\n" + snap("up") +
                   "key Tab Left Right\n" + snap("still") +
                   "key Down Space\n" + snap("unticked") + "key Esc\n")
        r = self.run_roster(script)
        d = r.dump("f1")
        self.assertEqual(d.row(6)[25:57], "╔═[■]═════" + " Auto-save " + "═" * 10 + "╗")
        self.assertEqual(d.row(8)[31:44], "[X] Auto-Save")  # on after start-up
        self.assertEqual(d.row(10)[31:51], "Time: ( )  5 minutes")
        self.assertEqual(d.row(14)[31:47], "      (•) 1 hour")  # 1 hour after start-up
        self.assertEqual(d.row(16)[31:45], "[Save Changes]")
        for focus in range(1, 10):
            self.assert_focus(r.dump(f"f{focus}"), AUTOSAVE_CONTROLS, focus,
                              HINT + AUTOSAVE_HINTS[focus], f"focus {focus}")
        self.assert_focus(r.dump("wrapped"), AUTOSAVE_CONTROLS, 1, HINT + AUTOSAVE_HINTS[1])
        self.assert_focus(r.dump("up"), AUTOSAVE_CONTROLS, 9, HINT + AUTOSAVE_HINTS[9])
        self.assert_same_screen(r.dump("up"), r.dump("still"))
        self.assertEqual(r.dump("unticked").cell(33, 8), (" ", 0x70))

    def test_only_save_changes_stores(self):
        # 10 minutes, then [Cancel] (Down x5) or [Save Changes] (Down x4); then reopened.
        choose_10 = OPEN_AUTOSAVE + "key Down Down Space\n" + snap("chosen")
        r = self.run_roster(choose_10 + "key Down Down Down Down Down Enter\n" +
                            OPEN_AUTOSAVE + snap("cancelled") + "key Esc\n")
        self.assertEqual(r.dump("chosen").row(11)[37:41], "(•) ")
        self.assertEqual(r.dump("cancelled").row(11)[37:40], "( )")
        self.assertEqual(r.dump("cancelled").row(14)[37:40], "(•)")
        r = self.run_roster(choose_10 + "key Down Down Down Down Enter\n" +
                            OPEN_AUTOSAVE + snap("reopened") + "key Esc\n")
        self.assertEqual(r.dump("reopened").row(11)[37:40], "(•)")
        self.assertEqual(r.dump("reopened").row(14)[37:40], "( )")


DIRECTORY_CONTROLS = {
    1: (5, 10, 22), 2: (6, 10, 22), 3: (7, 10, 22), 4: (8, 10, 22),
    5: (12, 10, 22), 6: (13, 10, 22), 7: (14, 10, 22), 8: (15, 10, 22), 9: (16, 10, 22),
    10: (20, 9, 24), 11: (20, 28, 37), 12: (20, 41, 48), 13: (22, 9, 25), 14: (22, 28, 37),
}
DIRECTORY_HINTS = {
    1: "Program Directory", 2: "Class Directory",
    3: "Directory with PKZIP(c) and PKUNZIP(c)", 4: "Directory with help files (.HLP)",
    5: "Freshman class (.DAT)", 6: "Sophomore class (.DAT)", 7: "Junior class (.DAT)",
    8: "Senoir class (.DAT)", 9: "Index of school (.IND)", 10: "Save Changes",
    11: "Leave without saving changes", 12: "Get help",
    13: "Load defualts from installation", 14: "Search for directories and files",
}


class DirectoriesTest(DialogCase):
    def test_layout_focus_order_and_the_keys_that_act(self):
        script = OPEN_DIRECTORIES + snap("f1")
        for focus in range(2, 15):
            script += "key Down\n" + snap(f"f{focus}")
        # Down wraps; Up from the first field goes to [Search]; Space, Tab, Left and Right do
        # nothing; Enter on [Load Defualts] and [Search] leaves the dialog open.
        script += ("key Down\n" + snap("wrapped") + "key Up\n" + snap("up") +
                   "key Space Tab Left Right Enter Up Enter Down\n" + snap("still") + "key Esc\n")
        r = self.run_roster(script)
        d = r.dump("f1")
        self.assertEqual(d.row(2), "╔═[■]" + "═" * 24 + " Change Directories " + "═" * 30 + "╗")
        self.assertEqual(d.row(4)[9:20], "Directories")
        self.assertEqual(d.row(5)[9:38], "  Program     :  C:\\TALVERIN ")
        self.assertEqual(d.row(6)[26:46], "C:\\TALVERIN\\CLASSDAT")
        self.assertEqual(d.row(11)[9:20], "Class Files")
        self.assertEqual(d.row(12)[9:39], "  Freshman    :  FRESHMAN.DAT ")
        self.assertEqual(d.row(15)[9:37], "  Senior      :  SENIOR.DAT ")
        self.assertEqual(d.row(16)[9:37], "  Index       :  SCHOOL.IND ")
        self.assertEqual(d.row(20)[9:47], "[Save changes]     [Cancel]     [Help]")
        self.assertEqual(d.row(22)[9:36], "[Load Defualts]    [Search]")
        self.assertEqual(d.row(24)[0], "╚")
        self.assertEqual(d.cell(40, 5), (" ", 0x0F))  # white on black, as drawn
        for focus in range(1, 15):
            self.assert_focus(r.dump(f"f{focus}"), DIRECTORY_CONTROLS, focus,
                              HINT + DIRECTORY_HINTS[focus], f"focus {focus}")
        self.assert_focus(r.dump("wrapped"), DIRECTORY_CONTROLS, 1, HINT + DIRECTORY_HINTS[1])
        self.assert_focus(r.dump("up"), DIRECTORY_CONTROLS, 14, HINT + DIRECTORY_HINTS[14])
        self.assert_same_screen(r.dump("up"), r.dump("still"))

    def test_load_class_follows_an_edited_file_name_after_escape(self):
        # FRESHMAN.DAT cut to FRESH.DAT: End, seven Backspaces, ".DAT", Enter; then Escape.
        edit = ("key Down Down Down Down Enter End" + " Backspace" * 7 + "\n" +
                'text ".DAT"\nkey Enter\n' + snap("edited") + "key Esc\n")
        fresh = record("Zeta", "Ann", 7, 1) + record("Alpha", "Bo", 8, 1)
        r = self.run_roster(OPEN_DIRECTORIES + edit + OPEN_LOAD_CLASS + snap("chooser") +
                            "key Enter\n" + snap("list") + "key Esc\n",
                            files={"FRESH.DAT": fresh})
        self.assertEqual(r.dump("edited").row(12)[26:39], "FRESH.DAT    ")
        chooser = r.dump("chooser")
        self.assertEqual(chooser.row(9)[20:30], "FRESH.DAT ")
        self.assertEqual(chooser.row(9)[35:38], "Yes")
        self.assertEqual(chooser.row(9)[55:57], "2 ")
        self.assertEqual(r.dump("list").row(3)[15:25], "Alpha  Bo ")
        self.assertEqual(r.dump("list").row(4)[15:25], "Zeta  Ann ")

    def test_edits_stay_after_cancel_and_a_long_name_can_only_shrink(self):
        # Forty letters into the program directory keep 39 with what was there (11 + 28);
        # "x" into the full Freshman name is refused.
        script = (OPEN_DIRECTORIES + "key Enter End\n" + 'text "' + "d" * 40 + '"\n' +
                  "key Enter\nkey Down Down Down Down Enter End\n" + 'text "x"\n' +
                  "key Enter\nkey Up Up Up Up Up Up Up Up Enter\n" +   # [Cancel]
                  OPEN_DIRECTORIES + snap("reopened") + "key Esc\n")
        r = self.run_roster(script)
        d = r.dump("reopened")
        self.assertEqual(d.row(5)[26:66], "C:\\TALVERIN" + "d" * 28 + " ")
        self.assertEqual(d.row(12)[26:39], "FRESHMAN.DAT ")


class KeyFloodTest(DialogCase):
    KEYS = ("Enter Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del F1 F2 F10 "
            "a Z 0 7 . ~ ch=0 scan=0 ch=0 scan=200 ch=255 scan=0").split(" ")

    def test_any_keys_in_any_dialog_leave_the_desktop_whole(self):
        keys = []
        for k in self.KEYS:  # the raw pairs are written "ch=N scan=M": one key of two words
            if k.startswith("scan=") and keys:
                keys[-1] += " " + k
            else:
                keys.append(k)
        for seed, opening in enumerate((OPEN_ADD_STUDENT, OPEN_AUTOSAVE, OPEN_DIRECTORIES)):
            with self.subTest(opening=opening):
                rnd = random.Random(seed)
                flood = " ".join(rnd.choice(keys) for _ in range(600))
                # Twenty Escapes leave any window this can reach; the bar then stays open.
                script = (opening + f"key {flood}\n" + "key" + " Esc" * 20 + "\n" +
                          snap("desktop"))
                r = self.run_roster(script)
                d = r.dump("desktop")
                for y in range(2, 25):
                    self.assertEqual(d.row(y), "▒" * 80, y)
                    self.assertEqual(d.attr[y - 1], [0x0F] * 80, y)
                self.assertEqual(r.dump("exit").row(1), " " * 80)


def numbered(count, title="Numbered"):
    return (title + "\r\n" + "".join(f"line {i}\r\n" for i in range(1, count + 1))).encode()


class HelpTest(DialogCase):
    def page(self, d):
        """The text of rows 5..21, columns 21..60 of the help window, right-trimmed."""
        return [d.row(y)[20:60].rstrip() for y in range(5, 22)]

    def test_each_dialog_opens_its_help_and_gets_its_screen_back(self):
        # (what, opening, keys to the control, the key that asks, the help file's title)
        cases = [
            ("add student, F1", OPEN_ADD_STUDENT, "", "F1", "Adding a Student"),
            ("add student, [Help]", OPEN_ADD_STUDENT, "Up", "Enter", "Adding a Student"),
            ("auto-save, F1", OPEN_AUTOSAVE, "", "F1", "Auto-save Settings"),
            ("auto-save, [Help]", OPEN_AUTOSAVE, "Up", "Enter", "Auto-save Settings"),
            ("directories, F1", OPEN_DIRECTORIES, "Down Down Down Down", "F1",
             "Changing Directories"),
            ("directories, [Help]", OPEN_DIRECTORIES, "Up Up Up", "Enter",
             "Changing Directories"),
        ]
        for what, opening, moves, ask, title in cases:
            with self.subTest(what):
                script = opening + (f"key {moves}\n" if moves else "") + snap("before")
                script += f"key {ask}\n" + snap("help") + "key Esc\n" + snap("back") + "key Esc\n"
                r = self.run_roster(script)
                d = r.dump("help")
                top = d.row(3)[18:62]
                self.assertEqual(top, top[0] + "═[■]" + top[5:], what)
                self.assertIn(f" {title} ", top)
                self.assertEqual(d.row(25),
                                 "  Press <UP>, <DOWN>, <PGUP>, <PGDN>, <HOME>, <END>, <ESC>"
                                 .ljust(80))
                self.assertEqual(d.attr[4][20:60], [0x07] * 40)
                self.assert_same_screen(r.dump("before"), r.dump("back"))

    def test_paging_a_forty_line_file(self):
        keys = ["End", "Home", "PgDn", "PgDn", "PgUp", "Down", "Up", "Up"]
        script = OPEN_ADD_STUDENT + "key F1\n" + snap("start")
        for i, k in enumerate(keys):
            script += f"key {k}\n" + snap(f"k{i}")
        r = self.run_roster(script + "key Esc Esc\n", files={"AddStud.HLP": numbered(40)})
        first_lines = [1, 24, 1, 18, 24, 7, 8, 7, 6]
        for i, first in enumerate(first_lines):
            name = "start" if i == 0 else f"k{i - 1}"
            self.assertEqual(self.page(r.dump(name)),
                             [f" line {n}" for n in range(first, first + 17)], name)

    def test_a_short_file_fills_only_its_rows_and_does_not_scroll(self):
        text = b"Short\r\n" + b"".join(b"line %d\r\n" % i for i in range(1, 10)) + \
            b"L" * 70 + b"\r\n"
        r = self.run_roster(OPEN_AUTOSAVE + "key F1\n" + snap("start") + "key Down End PgDn\n" +
                            snap("moved") + "key Esc Esc\n", files={"AutoSave.HLP": text})
        d = r.dump("start")
        self.assertEqual(self.page(d)[:9], [f" line {n}" for n in range(1, 10)])
        self.assertEqual(d.row(14)[20:62], " " + "L" * 39 + " ║")  # 39 characters after a space
        self.assertEqual(d.attr[13][20:60], [0x07] * 40)
        self.assertEqual(d.row(15)[20:60], " " * 40)
        self.assertEqual(d.attr[14][20:60], [0x0F] * 40)  # the window's own blank interior
        self.assert_same_screen(d, r.dump("moved"))

    def test_missing_file_and_empty_title(self):
        r = self.run_roster(OPEN_DIRECTORIES + "key F1\n" + snap("missing") + "key Esc Esc\n",
                            files={"Changedr.HLP": None})
        d = r.dump("missing")
        self.assertIn(" Changedr.HLP ", d.row(3))
        self.assertEqual(d.row(5)[20:60].rstrip(), " This help file could not be found.")
        self.assertEqual(d.row(6)[20:60], " " * 40)

        r = self.run_roster(OPEN_ADD_STUDENT + "key F1\n" + snap("untitled") + "key Esc Esc\n",
                            files={"AddStud.HLP": b"\r\nbody\r\n"})
        d = r.dump("untitled")
        self.assertEqual(d.row(3)[18:62], "╔" + "═" * 42 + "╗")
        self.assertEqual(d.row(5)[20:60].rstrip(), " body")


if __name__ == "__main__":
    unittest.main()
