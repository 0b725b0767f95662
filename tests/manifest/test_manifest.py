"""The programs' manifest (programs/programs.json) is the one list of the programs: the shell
scripts read its names through scripts/programs, the build makes a program of each entry and
the launcher lists them with their lines."""

import re
import subprocess
import unittest
from pathlib import Path

from pcrun import BIN_DIR, MANIFEST, PROGRAMS

TOP = Path(__file__).resolve().parents[2]
# What the build, the launcher, the package and the page read of every entry.
REQUIRED = ("name", "title", "summary", "generic", "comment", "categories", "keywords", "shot",
            "description", "line", "keys", "keybar", "download", "picture")


class ManifestTest(unittest.TestCase):
    def test_every_entry_has_what_its_readers_read(self):
        for entry in MANIFEST:
            with self.subTest(program=entry.get("name")):
                self.assertEqual([f for f in REQUIRED if f not in entry], [])
                self.assertIn(entry.get("prefers", "window"), ("window", "terminal"))

    def test_the_programs_folder_holds_the_programs_listed(self):
        folders = sorted(p.name for p in (TOP / "programs").iterdir() if p.is_dir())
        self.assertEqual(folders, sorted(PROGRAMS))

    def test_the_shell_reads_the_same_names_in_order(self):
        names = subprocess.run([str(TOP / "scripts" / "programs")], capture_output=True,
                               text=True, check=True).stdout.split()
        self.assertEqual(tuple(names), PROGRAMS)

    def test_the_launcher_lists_each_program_with_its_line(self):
        text = subprocess.run([str(BIN_DIR / "pc-suite"), "--help"], capture_output=True,
                              text=True).stdout
        for entry in MANIFEST:
            with self.subTest(program=entry["name"]):
                line = rf"\b{entry['name']}\b.*{re.escape(entry['summary'][:20])}"
                self.assertRegex(text, line)


if __name__ == "__main__":
    unittest.main()
