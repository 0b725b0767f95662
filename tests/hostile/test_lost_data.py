"""Class files that Add Student must not damage: 4 GiB and more, part records, devices, names
no DOS accepts, two rosters working on one class folder at once, and a crash right after the
success box. Each refused add shows the error box and leaves the class file byte for byte as it
was."""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path

from pcrun import BIN_DIR, DATA_DIR, run
from roster.lockless import lockless_folder
from roster.rosterkit import blocked_on, lock_class, record

ADD_FRESHMAN = ('key S Enter\nkey Enter\ntext "Smith"\nkey Enter\nidle 1\ntext "John"\n'
                'key Enter\nidle 1\ntext "12345678"\nkey Enter\nkey Space\n'
                'key Down Down Down Down Enter\nidle 1\ndump error\nkey x\nidle 1\n')
CHOOSER = "key F Enter\nidle 1\ndump chooser\nkey Esc\nidle 1\n"
LOAD_FRESHMAN = "key F Enter\nkey Enter\nidle 1\ndump list\nkey Esc\nidle 1\n"
EXIT = "key F Up Enter\n"
NOT_SAVED = "The student was not saved: the class file could not be written."
DAMAGED = "The student was not saved: the class file is damaged."
RECORD = 1268
SMITH = record("Smith", "John", 12345678, 0.0, 1)


def class_folder(freshman, work=None):
    """A working folder (`work`, else a new one) seeded from data/ with `freshman` as
    FRESHMAN.DAT."""
    work = work or Path(tempfile.mkdtemp(prefix="e2e-lost-data-"))
    for f in DATA_DIR.iterdir():
        if f.is_file():
            shutil.copy(f, work / f.name)
    (work / "FRESHMAN.DAT").write_bytes(freshman)
    return work


def freshman_named(raw):
    """The Directories dialog's Freshman file name replaced by the bytes `raw`."""
    keys = " ".join(f"ch={b} scan=0" for b in raw)
    return ("key O Down Down Enter\nkey Down Down Down Down Enter End" + " Backspace" * 12 +
            f"\nkey {keys}\nkey Enter\nidle 1\nkey Esc\nidle 1\n")


class FourGibFiles(unittest.TestCase):
    def test_a_class_file_the_pc_could_not_hold_is_refused_untouched(self):
        # Sparse files: the last size that takes one more record, then the first two that do
        # not (the record would end past 4 GiB - 1, or the file is past it already).
        first = record("Adams", "Ann", 1, 1.5, 1)
        for records, saved in [(3387197, True), (3387198, False), (3387199, False)]:
            with self.subTest(records=records):
                work = class_folder(first)
                path = work / "FRESHMAN.DAT"
                size = records * RECORD
                os.truncate(path, size)
                before = os.stat(path)
                r = run("roster", ADD_FRESHMAN + EXIT, workdir=work)
                self.assertEqual(r.code, 0, r.stderr)
                after = os.stat(path)
                with open(path, "rb") as f:
                    head = f.read(RECORD)
                    f.seek(max(size - RECORD, 0))
                    tail = f.read()
                error_row = r.dump("error").row(13)
                shutil.rmtree(work)  # 4 GiB of holes go at once
                self.assertEqual(head, first)
                if saved:
                    self.assertEqual(after.st_size, size + RECORD)
                    self.assertEqual(tail, bytes(RECORD) + SMITH)
                    self.assertNotIn(NOT_SAVED, error_row)
                else:
                    self.assertIn(NOT_SAVED, error_row)
                    self.assertEqual((after.st_size, after.st_mtime_ns),
                                     (before.st_size, before.st_mtime_ns))


class PartRecords(unittest.TestCase):
    def test_a_class_file_of_part_records_is_not_added_to(self):
        ten_small = b"".join(bytes([i]) * 47 for i in range(10))  # ten 47-byte records
        short_tail = record("Adams", "Ann", 1, 1.5, 1) + b"\x07" * 100
        for name, before in [("ten 47-byte records", ten_small), ("a short tail", short_tail)]:
            with self.subTest(name):
                r = run("roster", ADD_FRESHMAN + EXIT, files={"FRESHMAN.DAT": before})
                self.assertEqual(r.code, 0, r.stderr)
                self.assertIn(DAMAGED, r.dump("error").row(13))
                self.assertEqual(r.file("FRESHMAN.DAT"), before)


class Devices(unittest.TestCase):
    def test_a_device_name_is_no_class_file(self):
        for name in ["NUL", "CON", "PRN", "AUX", "LPT1", "COM1", "nul.dat", "PRN:"]:
            with self.subTest(name=name):
                r = run("roster", freshman_named(name.encode()) + CHOOSER + ADD_FRESHMAN + EXIT)
                self.assertEqual(r.code, 0, r.stderr)
                self.assertEqual(r.dump("chooser").row(9)[35:38], "No ")
                self.assertIn(NOT_SAVED, r.dump("error").row(13))


class DosNames(unittest.TestCase):
    def test_a_name_no_dos_accepts_never_reaches_the_host(self):
        for raw in [b"A*B.DAT", b"Q?.DAT", b"<X>|", b"\x01BELL", b'"Q"', b"A+B;C", b"[X]=Y,Z"]:
            with self.subTest(name=raw):
                r = run("roster", freshman_named(raw) + ADD_FRESHMAN + EXIT)
                self.assertEqual(r.code, 0, r.stderr)
                self.assertIn(NOT_SAVED, r.dump("error").row(13))
                seeded = {f.name for f in DATA_DIR.iterdir() if f.is_file()} | {"dumps"}
                self.assertEqual(set(os.listdir(r.workdir)), seeded)

    def test_a_code_page_437_name_is_utf_8_on_the_host(self):
        # 9Bh, the PC's cent sign, is a raw CSI to a terminal: the host's name spells it ¢.
        r = run("roster", freshman_named(b"\x9bENTS.DAT") + ADD_FRESHMAN + LOAD_FRESHMAN + EXIT)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(r.file("¢ENTS.DAT"), SMITH)
        self.assertIn("Smith  John", "".join(r.dump("list").text))
        for host in os.listdir(os.fsencode(r.workdir)):
            self.assertFalse(any(0x80 <= ord(c) <= 0x9F for c in host.decode("utf-8")), host)


def system_calls(work, script):
    """Roster's run under strace: the exit code and its calls on files, one (name, args,
    result) a call, in order."""
    log = work / "strace.log"
    # LeakSanitizer cannot look at a process that strace traces.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    r = run("roster", script, workdir=work, env={"ASAN_OPTIONS": asan},
            wrapper=["strace", "-f", "-qq", "-o", str(log), "-e", "signal=none", "-e",
                     "trace=openat,pwrite64,fdatasync,fsync,close"])
    calls = []
    for line in log.read_text().splitlines():
        m = re.match(r"\d+\s+(\w+)\((.*)\)\s+= (-?\d+)", line)
        if m:
            calls.append((m[1], m[2], int(m[3])))
    return r, calls


class Durability(unittest.TestCase):
    def test_an_added_student_is_on_disk_before_the_lock_is_let_go(self):
        # A power cut after the success box must not lose the student: the record is synced
        # before the class file is closed, and a class file made for it also syncs its folder.
        for existing in (True, False):
            with self.subTest(class_file_exists=existing):
                work = class_folder(record("Adams", "Ann", 1, 1.5, 1))
                if not existing:
                    (work / "FRESHMAN.DAT").unlink()
                r, calls = system_calls(work, ADD_FRESHMAN + EXIT)
                self.assertEqual(r.code, 0, r.stderr)
                opened = [i for i, (name, args, fd) in enumerate(calls)
                          if name == "openat" and '"FRESHMAN.DAT"' in args and fd >= 0]
                first = opened[-1]  # the append's own open, after Load Class's looks
                fd = calls[first][2]
                closed = next(i for i in range(first, len(calls))
                              if calls[i][:2] == ("close", str(fd)))
                during = calls[first:closed]
                written = next(i for i, c in enumerate(during)
                               if c[0] == "pwrite64" and c[1].startswith(f"{fd},"))
                self.assertIn(("fdatasync", str(fd), 0), during[written:])
                folders = {c[2] for c in during if c[0] == "openat" and '"."' in c[1]}
                synced = any(c[0] == "fsync" and int(c[1]) in folders and c[2] == 0
                             for c in during)
                self.assertEqual(synced, not existing)
                self.assertEqual((work / "FRESHMAN.DAT").read_bytes()[-RECORD:], SMITH)


class TwoRosters(unittest.TestCase):
    """Another roster holds the class file's lock while this one adds or loads: this one waits,
    and then sees the other's student."""

    def hold_lock_while(self, path, work):
        other = record("Baker", "Bo", 2, 0.0, 1)
        f = open(path, "r+b")
        lock_class(f)
        waited = []

        def the_other_roster():
            waited.append(blocked_on(path))
            f.seek(0, os.SEEK_END)
            f.write(other)
            f.flush()
            lock_class(f, fcntl.F_UNLCK)
            f.close()

        t = threading.Thread(target=the_other_roster)
        t.start()
        r = work()
        t.join()
        self.assertEqual(waited, [True])
        return r, other

    def test_two_rosters_adding_at_once_keep_both_students(self):
        first = record("Adams", "Ann", 1, 1.5, 1)
        work = class_folder(first)
        path = work / "FRESHMAN.DAT"
        r, other = self.hold_lock_while(
            path, lambda: run("roster", ADD_FRESHMAN + EXIT, workdir=work))
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(path.read_bytes(), first + other + SMITH)

    def test_a_class_file_replaced_while_waiting_gets_the_student(self):
        # classfile build renames a new class file over the old one under the old one's lock:
        # the roster waiting for that lock adds to the new file, not to the one that went.
        work = class_folder(record("Adams", "Ann", 1, 1.5, 1))
        path = work / "FRESHMAN.DAT"
        rebuilt = record("Adams", "Ann", 1, 4.0, 1)
        f = open(path, "r+b")
        lock_class(f)
        waited = []

        def build_meanwhile():
            waited.append(blocked_on(path))
            (work / "new.tmp").write_bytes(rebuilt)
            os.rename(work / "new.tmp", path)
            f.close()

        t = threading.Thread(target=build_meanwhile)
        t.start()
        r = run("roster", ADD_FRESHMAN + EXIT, workdir=work)
        t.join()
        self.assertEqual((waited, r.code), ([True], 0), r.stderr)
        self.assertEqual(path.read_bytes(), rebuilt + SMITH)

    def test_load_class_waits_for_a_student_being_added(self):
        work = class_folder(record("Adams", "Ann", 1, 1.5, 1))
        path = work / "FRESHMAN.DAT"
        r, _ = self.hold_lock_while(
            path, lambda: run("roster", LOAD_FRESHMAN + EXIT, workdir=work))
        self.assertEqual(r.code, 0, r.stderr)
        shown = "".join(r.dump("list").text)
        self.assertIn("Adams  Ann", shown)
        self.assertIn("Baker  Bo", shown)



def stopped_roster(work, trace, timeout_s=60):
    """The process id of the roster running in `work` once strace has stopped it after its
    first sync (logged in `trace`), or None. A traced process is in "tracing stop" at every
    system call for a moment, so the state alone does not tell that stop."""
    exe, cwd = os.path.realpath(BIN_DIR / "roster"), os.path.realpath(work)
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        synced = trace.exists() and re.search(r"fdatasync\(\d+\)\s+= ", trace.read_text())
        for pid in filter(str.isdigit, os.listdir("/proc")) if synced else ():
            try:
                if (os.readlink(f"/proc/{pid}/exe"), os.readlink(f"/proc/{pid}/cwd")) != (exe, cwd):
                    continue
                with open(f"/proc/{pid}/status") as f:
                    if re.search(r"^State:\s+[tT]", f.read(), re.M):
                        return int(pid)
            except OSError:
                continue
        time.sleep(0.01)
    return None


class RosterAndClassfile(unittest.TestCase):
    def test_hours_wait_for_a_student_being_added_and_both_are_kept(self):
        # The roster is stopped (by strace) right after it synced the student, still holding
        # the class file's lock; classfile hours must wait for it, then change the file that
        # holds the new student.
        work = class_folder(record("Adams", "Ann", 1, 1.5, 1))
        path = work / "FRESHMAN.DAT"
        trace = Path(tempfile.mkdtemp(prefix="roster-trace-")) / "strace.log"
        self.addCleanup(shutil.rmtree, trace.parent, True)
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        added = []
        roster = threading.Thread(daemon=True, target=lambda: added.append(run(
            "roster", ADD_FRESHMAN + EXIT, workdir=work, env={"ASAN_OPTIONS": asan},
            wrapper=["strace", "-f", "-qq", "-o", str(trace), "-e", "trace=fdatasync", "-e",
                     "signal=none", "-e", "inject=fdatasync:signal=SIGSTOP:when=1"])))
        roster.start()
        pid = stopped_roster(work, trace)
        self.assertIsNotNone(pid)
        hours = subprocess.Popen([str(BIN_DIR / "classfile"), "hours", str(path), "1", "+1"],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        waited = blocked_on(path)
        os.kill(pid, signal.SIGCONT)
        out, err = hours.communicate(timeout=60)
        roster.join()
        self.assertTrue(waited)
        self.assertEqual((hours.returncode, out), (0, "FRESHMAN.DAT: 1 Adams, Ann: 1.50 -> 2.50\n"),
                         err)
        self.assertEqual(added[0].code, 0, added[0].stderr)
        self.assertEqual(path.read_bytes(), record("Adams", "Ann", 1, 2.5, 1) + SMITH)

class NoLocks(unittest.TestCase):
    """A class folder on a file system that takes no locks (a share without its lock service):
    no student is added, as another computer's roster could be adding at the same time, and
    Load Class still reads."""

    def test_add_student_is_refused_and_load_class_reads(self):
        adams = record("Adams", "Ann", 1, 1.5, 1)
        with lockless_folder() as share:
            for existing in (True, False):
                with self.subTest(existing=existing):
                    class_folder(adams, share)
                    if not existing:
                        (share / "FRESHMAN.DAT").unlink()
                    r = run("roster", ADD_FRESHMAN + LOAD_FRESHMAN + EXIT, workdir=share)
                    self.assertEqual(r.code, 0, r.stderr)
                    self.assertIn(NOT_SAVED, "".join(r.dump("error").text))
                    if existing:
                        self.assertEqual((share / "FRESHMAN.DAT").read_bytes(), adams)
                        self.assertIn("Adams  Ann", "".join(r.dump("list").text))
                    else:
                        self.assertFalse((share / "FRESHMAN.DAT").exists())

    def test_a_folder_said_to_be_this_computers_alone_takes_the_student(self):
        adams = record("Adams", "Ann", 1, 1.5, 1)
        with lockless_folder() as share:
            for how in ({"env": {"PC_UNLOCKED": "1"}},
                        {"settings": "[machine]\nunlocked = yes\n"}):
                with self.subTest(how=how):
                    class_folder(adams, share)
                    r = run("roster", ADD_FRESHMAN.replace("key x\n", "") + EXIT, workdir=share,
                            **how)
                    self.assertEqual(r.code, 0, r.stderr)
                    self.assertNotIn(NOT_SAVED, "".join(r.dump("error").text))
                    self.assertEqual((share / "FRESHMAN.DAT").read_bytes(), adams + SMITH)


if __name__ == "__main__":
    unittest.main()
