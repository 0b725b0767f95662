"""Files and settings that could hang a program or exhaust its memory: FIFOs named like the
programs' files, input scripts that are no file, a help file and standard input without line
ends, NUL bytes in the settings file, heap sizes that are not plain digits. Every run ends on
its own, in bounded memory."""

import os
import resource
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, DATA_DIR, SANITIZED, run

EXIT_ROSTER = "key F Up Enter\n"
MiB = 1 << 20


def scratch():
    return Path(tempfile.mkdtemp(prefix="e2e-hangs-"))


def seeded_with_fifo(name):
    """A working folder seeded from data/ with a FIFO in place of the file `name`."""
    work = scratch()
    for f in DATA_DIR.iterdir():
        if f.is_file() and f.name != name:
            shutil.copy(f, work / f.name)
    os.mkfifo(work / name)
    return work


class SpecialFiles(unittest.TestCase):
    def test_a_fifo_named_like_a_program_file_never_blocks(self):
        # Each file is refused as no file: the class shows as missing, the help window says
        # the file is not there, and the graphics programs stop with access denied.
        cases = [
            ("roster", "FRESHMAN.DAT", "key F Enter\nidle 1\ndump chooser\nkey Esc\n" +
             EXIT_ROSTER, 0),
            ("roster", "AddStud.HLP", "key S Enter\nkey F1\nidle 1\ndump help\nkey Esc\n"
             "key Esc\n" + EXIT_ROSTER, 0),
            ("surfview", "BOX.DAT", "key 4\n", 5),
            ("skyintro", "STARS.PIC", "", 5),
        ]
        for program, name, script, code in cases:
            with self.subTest(program=program, name=name):
                r = run(program, script, workdir=seeded_with_fifo(name), timeout=60)
                self.assertEqual(r.code, code, r.stderr)
                if program == "roster" and name == "FRESHMAN.DAT":
                    self.assertEqual(r.dump("chooser").row(9)[35:38], "No ")
                elif program == "roster":
                    self.assertIn("AddStud.HLP", r.dump("help").row(3))
                else:
                    self.assertRegex(r.stderr, r"^Runtime error 5 at ")

    def test_a_script_that_is_no_regular_file_is_refused(self):
        work = scratch()
        os.mkfifo(work / "fifo")
        (work / "huge").write_bytes(b"idle 1\n" * (5 * MiB // 7 + 1))
        for script in (work, "/dev/zero", work / "fifo", work / "huge"):
            with self.subTest(script=str(script)):
                r = run("mousetest", env={"PC_SCRIPT": str(script)}, seed_data=False,
                        timeout=60)
                self.assertEqual(r.code, 2, r.stderr)
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
                self.assertIn("input script", r.stderr)

    def test_an_idle_past_its_bound_is_refused_by_its_line(self):
        # Two lines that once spun for hours at full speed.
        r = run("mousetest", "key Space\nidle 4294967295\n", seed_data=False, timeout=60)
        self.assertEqual(r.code, 2, r.stderr)
        self.assertRegex(r.stderr, r'^mousetest: input script "[^"]+", line 2: "idle" takes at '
                         r'most 252000 polls, not "4294967295"\n$')


def memory_limit(bytes_):
    def apply():
        resource.setrlimit(resource.RLIMIT_AS, (bytes_, bytes_))
    # The sanitizers reserve terabytes of address space: the limit only holds without them.
    return None if SANITIZED else apply


class EndlessLines(unittest.TestCase):
    def test_a_help_file_with_no_line_ends_is_read_in_bounded_memory(self):
        # 1 GiB of holes: zero bytes, no line end. Read whole, it would not fit the limit.
        work = scratch()
        help_file = work / "AddStud.HLP"
        with open(help_file, "wb") as f:
            f.write(b"T" * 80)
            f.truncate(1 << 30)
        script = "key S Enter\nkey F1\nidle 1\ndump help\nkey Esc\nkey Esc\n" + EXIT_ROSTER
        r = run("roster", script, workdir=work, preexec_fn=memory_limit(512 * MiB))
        help_file.unlink()
        self.assertEqual(r.code, 0, r.stderr)
        # The title keeps what fits between the corners.
        self.assertEqual(r.dump("help").row(3)[18:62], "╔ " + "T" * 39 + " ═╗")

    def test_mousetest_reads_an_endless_line_in_bounded_memory(self):
        # 256 MiB without a line end on standard input, then one: held whole, it would not fit.
        work = scratch()
        stdin = work / "stdin"
        with open(stdin, "wb") as f:
            f.truncate(256 * MiB)
            f.seek(0, os.SEEK_END)
            f.write(b"\n")
        env = {k: v for k, v in os.environ.items() if not k.startswith("PC_")}
        env.update({"PC_DISPLAY": "headless", "PC_DUMP_DIR": str(work)})
        with open(stdin, "rb") as f:
            p = subprocess.run([str(BIN_DIR / "mousetest")], stdin=f, env=env, cwd=work,
                               capture_output=True, timeout=120,
                               preexec_fn=memory_limit(200 * MiB))
        stdin.unlink()
        self.assertEqual(p.returncode, 0, p.stderr)


class SettingsFile(unittest.TestCase):
    def test_a_nul_byte_in_a_settings_line_is_named_with_its_line(self):
        cases = [("[machine]\nspeed = 2\0 0\n[window]\n", 2),
                 ("# a\n\n\0\n", 3),
                 ("[machine]\nspeed = 20\n[window]\n\0scaling = sharp\n", 4)]
        for text, line in cases:
            with self.subTest(line=line):
                r = run("mousetest", "key Enter\n", seed_data=False, settings=text)
                self.assertEqual(r.code, 2, r.stderr)
                self.assertRegex(r.stderr, rf"^mousetest: \S+/pc\.ini, line {line}: a NUL byte\n$")


class HeapSetting(unittest.TestCase):
    def test_pc_heap_takes_plain_digits_only(self):
        for value in (" 100000", "+100000", "100000 ", "1e6", "0x10000", "-1", "4294967296"):
            with self.subTest(value=value):
                r = run("mousetest", "key Enter\n", env={"PC_HEAP": value}, seed_data=False)
                self.assertEqual(r.code, 2, r.stderr)
                self.assertIn("PC_HEAP must be", r.stderr)
        r = run("mousetest", "key Enter\n", env={"PC_HEAP": "100000"}, seed_data=False)
        self.assertEqual(r.code, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()
