"""The README's demo scripts (docs/demos/PROGRAM.pcs): each drives its program to its own end,
so the animations scripts/render-demos makes from them show a whole run."""

import unittest
from pathlib import Path

from pcrun import PROGRAMS, run

DEMOS = Path(__file__).resolve().parent.parent.parent / "docs" / "demos"


class DemoScriptsTest(unittest.TestCase):
    def test_every_demo_ends_its_program_normally(self):
        scripts = sorted(DEMOS.glob("*.pcs"))
        self.assertEqual({s.stem for s in scripts},
                         set(PROGRAMS))
        for script in scripts:
            with self.subTest(script.name):
                text = script.read_text()
                args = next((line[len("# args:"):].split() for line in text.splitlines()
                             if line.startswith("# args:")), [])
                r = run(script.stem, text, args=args)
                self.assertEqual(r.code, 0, r.stderr)
                self.assertEqual(r.stderr, "")


if __name__ == "__main__":
    unittest.main()
