"""Escapes through what the programs write and say: dumps and recordings planted with links and
special files, a failed dump, error lines that quote hostile bytes, and the class-file tool's
output."""

import os
import resource
import signal
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, run

EXIT_ROSTER = "key F Up Enter\n"
# An OSC that sets a terminal's title, then a BEL: harmless only when it is shown, not sent.
OSC = "\x1b]0;owned\x07"


def scratch():
    folder = Path(tempfile.mkdtemp(prefix="e2e-escapes-"))
    return folder


class Dumps(unittest.TestCase):
    def test_a_dump_never_writes_through_a_link_or_into_a_special_file(self):
        for program, names in [("roster", ("exit.json", "exit.txt")),
                               ("mousetest", ("exit.json", "exit.png"))]:
            for kind in ("link", "fifo", "folder"):
                with self.subTest(program=program, kind=kind):
                    outside = scratch()
                    victim = outside / "root-only"
                    victim.write_bytes(b"keep me")
                    work = scratch()
                    dumps = work / "dumps"
                    dumps.mkdir()
                    for name in names:
                        if kind == "link":
                            (dumps / name).symlink_to(victim)
                        elif kind == "fifo":
                            os.mkfifo(dumps / name)
                        else:
                            (dumps / name).mkdir()
                    script = EXIT_ROSTER if program == "roster" else "key Enter\n"
                    r = run(program, script, workdir=work, timeout=60)
                    self.assertEqual(r.code, 0, r.stderr)
                    self.assertEqual(victim.read_bytes(), b"keep me")
                    self.assertIn("is not a regular file", r.stderr)
                    for name in names:  # each left as it was
                        left = dumps / name
                        self.assertEqual((left.is_symlink(), left.is_fifo(), left.is_dir()),
                                         (kind == "link", kind == "fifo", kind == "folder"))
                    self.assertEqual(sorted(p.name for p in dumps.iterdir()), sorted(names))

    def test_a_recording_never_writes_through_a_link_or_into_a_special_file(self):
        # Each is left alone and the program does not start; a FIFO is not waited on.
        for kind in ("link", "fifo", "folder"):
            with self.subTest(kind=kind):
                work = scratch()
                victim = work / "victim"
                victim.write_bytes(b"keep me")
                target = work / "session.pcs"
                if kind == "link":
                    target.symlink_to(victim)
                elif kind == "fifo":
                    os.mkfifo(target)
                else:
                    target.mkdir()
                r = run("mousetest", "key Enter\n", env={"PC_RECORD": str(target)},
                        seed_data=False, timeout=60)
                self.assertEqual(r.code, 2, r.stderr)
                self.assertEqual(r.stderr, f'mousetest: cannot write the recording "{target}": '
                                 "it is not a regular file\n")
                self.assertEqual(victim.read_bytes(), b"keep me")
                self.assertEqual((target.is_symlink(), target.is_fifo(), target.is_dir()),
                                 (kind == "link", kind == "fifo", kind == "folder"))
                self.assertEqual(sorted(p.name for p in work.iterdir()), ["session.pcs", "victim"])

    def test_a_dump_replaces_an_old_one_whole(self):
        work = scratch()
        (work / "dumps").mkdir()
        (work / "dumps" / "exit.txt").write_text("old")
        r = run("roster", EXIT_ROSTER, workdir=work)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(len(r.dump("exit").text), 25)
        self.assertEqual(len((work / "dumps" / "exit.txt").read_text().splitlines()), 25)

    def test_a_failed_dump_leaves_no_file(self):
        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (200, resource.RLIM_INFINITY))

        r = run("roster", EXIT_ROSTER, preexec_fn=small_files, seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertIn("dump not written", r.stderr)
        self.assertEqual(list(r.dumps.iterdir()), [])

    def test_pc_dump_dir_must_be_a_folder(self):
        work = scratch()
        (work / "plain").write_text("")
        os.mkfifo(work / "fifo")
        for target in ("plain", "fifo", "missing"):
            with self.subTest(target=target):
                r = run("roster", EXIT_ROSTER, env={"PC_DUMP_DIR": str(work / target)},
                        timeout=60)
                self.assertEqual(r.code, 2)
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
                self.assertIn("PC_DUMP_DIR", r.stderr)


class ErrorLines(unittest.TestCase):
    def assert_shown_not_sent(self, stderr):
        self.assertNotIn("\x1b", stderr)
        self.assertNotIn("\x07", stderr)
        self.assertIn("\\x1B]0;owned\\x07", stderr)

    def test_error_lines_show_control_bytes_as_hex(self):
        cases = [
            ("a script line", {}, f"key {OSC}\n"),
            ("a script line with a C1 control", {}, "key \u009b2J\n"),
            ("PC_SPEED", {"PC_SPEED": OSC}, ""),
            ("PC_DISPLAY", {"PC_DISPLAY": OSC}, ""),
            ("PC_HEAP", {"PC_HEAP": OSC}, ""),
            ("PC_DUMP_DIR", {"PC_DUMP_DIR": "/nowhere/" + OSC}, ""),
            ("PC_SCRIPT", {"PC_SCRIPT": "/nowhere/" + OSC}, ""),
        ]
        for what, env, script in cases:
            with self.subTest(what=what):
                r = run("mousetest", script, env=env, seed_data=False)
                self.assertEqual(r.code, 2, r.stderr)
                if "C1" in what:
                    self.assertNotIn("\u009b", r.stderr)
                    self.assertIn("\\xC2\\x9B2J", r.stderr)
                else:
                    self.assert_shown_not_sent(r.stderr)

    def test_a_csv_field_is_shown_not_sent(self):
        folder = scratch()
        (folder / "in.csv").write_text(f"{OSC},Adams,B,1,1\n", encoding="utf-8")
        p = subprocess.run([str(BIN_DIR / "classfile"), "build", folder / "in.csv",
                            folder / "OUT.DAT"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 1)
        self.assert_shown_not_sent(p.stderr)
        self.assertFalse((folder / "OUT.DAT").exists())


class ClassFileTool(unittest.TestCase):
    def build(self, folder):
        (folder / "in.csv").write_text("1,Adams,Ann,1.5,1\n", encoding="utf-8")
        return subprocess.run([str(BIN_DIR / "classfile"), "build", folder / "in.csv",
                               folder / "OUT.DAT"], capture_output=True, text=True)

    def test_classfile_build_never_writes_through_a_planted_link(self):
        folder = scratch()
        victim = folder / "victim"
        victim.write_bytes(b"keep me")
        (folder / "OUT.DAT.new").symlink_to(victim)  # the old fixed temporary name
        p = self.build(folder)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(victim.read_bytes(), b"keep me")
        self.assertEqual(len((folder / "OUT.DAT").read_bytes()), 1268)
        self.assertEqual(sorted(f.name for f in folder.iterdir()),
                         ["OUT.DAT", "OUT.DAT.new", "in.csv", "victim"])

        (folder / "OUT.DAT").unlink()
        (folder / "OUT.DAT").symlink_to(victim)  # the target itself a link: refused
        p = self.build(folder)
        self.assertEqual(p.returncode, 1)
        self.assertIn("is not a regular file", p.stderr)
        self.assertEqual(victim.read_bytes(), b"keep me")
        self.assertTrue((folder / "OUT.DAT").is_symlink())


if __name__ == "__main__":
    unittest.main()
