"""Animations that cannot be written: a target no file can take is refused before the run, a
capture lost during the run ends the program with a failure code, and the temporary files of
runs that died are cleared at the next capture into their folder."""

import os
import resource
import signal
import tempfile
import unittest
from pathlib import Path

from pcrun import run


def scratch():
    return Path(tempfile.mkdtemp(prefix="e2e-lost-captures-"))


class LostCaptures(unittest.TestCase):
    def test_a_target_no_file_can_take_is_refused_before_the_run(self):
        work = scratch()
        (work / "folder.gif").mkdir()
        os.mkfifo(work / "fifo.gif")
        (work / "plain").write_text("")
        for target, reason in [("folder.gif", "it is not a regular file"),
                               ("fifo.gif", "it is not a regular file"),
                               ("missing/a.gif", "No such file or directory"),
                               ("plain/a.gif", '"plain" is not a folder')]:
            with self.subTest(target=target):
                r = run("mousetest", "key Enter\n", workdir=work, timeout=60,
                        env={"PC_CAPTURE": target})
                self.assertEqual(r.code, 2, r.stderr)
                self.assertEqual(r.stderr, f'mousetest: cannot write the animation "{target}": '
                                 f"{reason}\n")
        self.assertTrue((work / "folder.gif").is_dir())
        self.assertTrue((work / "fifo.gif").is_fifo())
        self.assertEqual(list(work.glob("*.part")), [])

    def test_a_capture_lost_during_the_run_ends_with_a_failure_code(self):
        # A disk that fills up: the program itself ends well, but the animation is lost.
        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (20_000, resource.RLIM_INFINITY))

        r = run("skyintro", "key Enter\n", env={"PC_CAPTURE": "run.gif"}, preexec_fn=small_files)
        self.assertEqual(r.code, 1, r.stderr)
        self.assertRegex(r.stderr, r'skyintro: the animation "run.gif" was not written: ')
        self.assertEqual(sorted(p.name for p in r.workdir.glob("run.gif*")), [])

    def test_the_parts_left_by_dead_runs_are_cleared(self):
        work = scratch()
        # Past any pid the system gives: no process has it.
        dead = work / "run.gif.999999999.part"
        dead.write_bytes(b"GIF89a")
        alive = work / f"run.gif.{os.getpid()}.part"  # this test's: a capture still going
        alive.write_bytes(b"GIF89a")
        other = work / "other.gif.999999999.part"  # another animation's: not this one's to clear
        other.write_bytes(b"GIF89a")
        r = run("mousetest", "key Enter\n", workdir=work, env={"PC_CAPTURE": "run.gif"})
        self.assertEqual(r.code, 0, r.stderr)
        self.assertFalse(dead.exists())
        self.assertTrue(alive.exists())
        self.assertTrue(other.exists())
        self.assertTrue((work / "run.gif").exists())


if __name__ == "__main__":
    unittest.main()
