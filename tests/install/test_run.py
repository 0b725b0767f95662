"""./run as a newcomer meets it: the one line saying it builds, only when it builds and before
the program says anything, and the build's output only when the build fails. A copy of ./run in
a scratch tree, with cmake, the dependency installer and the launcher stood in for."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]

FAKE_CMAKE = """#!/bin/sh
# Configuring makes the cache; a build prints what the test asks for and ends as it asks.
if [ "$1" = -S ]; then touch "$4/CMakeCache.txt"; exit 0; fi
printf '%b' "$FAKE_BUILD_OUTPUT"
exit "${FAKE_BUILD_STATUS:-0}"
"""
FAKE_LAUNCHER = """#!/bin/sh
echo "the program's output"
"""


def executable(path, text):
    path.write_text(text)
    path.chmod(path.stat().st_mode | stat.S_IXUSR)


class Run(unittest.TestCase):
    def setUp(self):
        self.top = Path(tempfile.mkdtemp(prefix="run-"))
        self.addCleanup(shutil.rmtree, self.top, True)
        shutil.copy(SOURCE / "run", self.top / "run")
        (self.top / "scripts").mkdir()
        shutil.copy(SOURCE / "scripts/programs", self.top / "scripts/programs")
        (self.top / "programs").mkdir()
        shutil.copy(SOURCE / "programs/programs.json", self.top / "programs/programs.json")
        executable(self.top / "scripts/install-deps", "#!/bin/sh\n")
        (self.top / "build/bin").mkdir(parents=True)
        executable(self.top / "build/bin/pc-suite", FAKE_LAUNCHER)
        (self.top / "tools").mkdir()
        executable(self.top / "tools/cmake", FAKE_CMAKE)

    def run_it(self, output, status=0, configured=True):
        if configured:
            (self.top / "build/CMakeCache.txt").touch()
        env = dict(os.environ, PATH=f"{self.top / 'tools'}:{os.environ['PATH']}",
                   FAKE_BUILD_OUTPUT=output, FAKE_BUILD_STATUS=str(status))
        # Both streams in one, as a terminal shows them.
        return subprocess.run([str(self.top / "run"), "orbits"], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=60)

    def test_it_says_it_builds_only_when_it_does_and_before_the_program(self):
        up_to_date = "[ 40%] Built target pc\\n[100%] Built target orbits\\n"
        work = "[ 40%] Built target pc\\n[ 50%] Building CXX object orbits.o\\n" + up_to_date
        for name, output, configured, said in (("up to date", up_to_date, True, False),
                                               ("work to do", work, True, True),
                                               ("first configure", up_to_date, False, True)):
            with self.subTest(name):
                (self.top / "build/CMakeCache.txt").unlink(missing_ok=True)
                p = self.run_it(output, configured=configured)
                self.assertEqual(p.returncode, 0, p.stdout)
                expected = ["./run: building orbits ..."] if said else []
                self.assertEqual(p.stdout.splitlines(), expected + ["the program's output"])

    def test_a_failed_build_shows_its_output_and_runs_nothing(self):
        p = self.run_it("[ 50%] Building CXX object orbits.o\\norbits.cpp:1: error: oops\\n", 2)
        self.assertEqual(p.returncode, 1)
        self.assertIn("orbits.cpp:1: error: oops", p.stdout)
        self.assertNotIn("the program's output", p.stdout)


if __name__ == "__main__":
    unittest.main()
