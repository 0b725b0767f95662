"""Floods and starved heaps: 10,000 random keys into each program, then the keys that leave it;
and a heap too small for each program. Every run ends by the program's own exit path, with
nothing on standard error but what the program itself says (a sanitizer report would be there).
"""

import random
import unittest

from pcrun import run

NAMED = ["Enter", "Esc", "Tab", "Backspace", "Space", "Up", "Down", "Left", "Right", "Home",
         "End", "PgUp", "PgDn", "Ins", "Del"] + [f"F{i}" for i in range(1, 11)]
PRINTABLE = [c for c in "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
             ",.;:-+*/\\$%&()[]<>?!=_'"]


def one_by_one(keys):
    """Keys typed one at a time, each after the program has looked for a key and found none, so
    that a window that empties the keyboard takes only the key that reached it."""
    return "".join(f"key {k}\nidle 1\n" for k in keys)


def flood_script(seed, count=10000, leave="", without=()):
    """`count` random keys (fixed seed), in bursts of 20 typed ahead, then the keys that leave.
    Keys in `without` are left out, so that the flood does not leave the program early."""
    rng = random.Random(seed)
    alphabet = [k for k in NAMED + PRINTABLE if k not in without]
    keys = [rng.choice(alphabet) for _ in range(count)]
    bursts = ["key " + " ".join(keys[i:i + 20]) + "\nidle 1\n" for i in range(0, count, 20)]
    return "".join(bursts) + leave


# The keys that leave each program from wherever a flood left it.
LEAVE = {
    # Escape closes every window, dialog and menu; then File, Up to its last item, Enter.
    "roster": one_by_one(["Esc"] * 40 + ["F", "Up", "Enter"]),
    # Escape leaves a view for the menu, where 5 leaves the program.
    "surfview": one_by_one(["Esc", "Esc", "5"]),
    "shadeview": "key Esc\n",
    "orbits": "key Esc\n",
    "skyintro": "key Enter\n",
    "mousetest": "key Enter\n",
}
ARGS = {"shadeview": ["30"]}
# Keys a flood leaves out so that it reaches more than the first way out.
WITHOUT = {"surfview": ["5"], "shadeview": ["Esc"], "orbits": ["Esc"], "skyintro": [],
           "mousetest": ["Enter"], "roster": []}


class Floods(unittest.TestCase):
    def test_random_keys_then_the_way_out(self):
        for program, leave in LEAVE.items():
            with self.subTest(program=program):
                script = flood_script(2026, leave=leave, without=WITHOUT[program])
                r = run(program, script, args=ARGS.get(program, []))
                self.assertEqual(r.code, 0, r.stderr[-2000:])
                self.assertEqual(r.stderr, "")
                self.assertIn(r.dump("exit").mode, (3, 19))

    def test_roster_flood_that_cannot_reach_exit(self):
        # Without F, f, Left and Right the File menu never opens: every other menu and dialog
        # takes the whole flood.
        script = flood_script(7, leave="dump flood-end\n" + LEAVE["roster"],
                              without=["F", "f", "Left", "Right"])
        r = run("roster", script)
        self.assertEqual(r.code, 0, r.stderr[-2000:])
        self.assertEqual(r.stderr, "")
        self.assertTrue(r.has_dump("flood-end"))

    def test_a_heap_too_small(self):
        # Sizes below what each program needs first: stop 203, by the exit path.
        # (skyintro draws straight on the screen and takes nothing from the heap.)
        for program, heap in [("roster", 100), ("roster", 4100), ("surfview", 1000),
                              ("shadeview", 1000), ("orbits", 2000)]:
            with self.subTest(program=program, heap=heap):
                r = run(program, one_by_one(["1", "Enter", "Esc", "Esc", "5"]),
                        args=ARGS.get(program, []),
                        env={"PC_HEAP": str(heap)})
                self.assertEqual(r.code, 203, r.stderr[-2000:])
                self.assertRegex(r.stderr, r"^Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\n$")
                self.assertTrue(r.has_dump("exit"))


class HeldKeys(unittest.TestCase):
    """Zoom, scroll and distance keys held for thousands of frames, then back the other way."""

    CASES = [
        ("orbits", [], "", ["I"] * 3000 + ["D"] * 6000 + ["Left"] * 3000 + ["Up"] * 3000, "Esc"),
        ("surfview", [], "3", ["I"] * 3000 + ["H"] + ["D"] * 6000 + ["R"] + ["Right"] * 500,
         "Esc Esc 5"),
        ("shadeview", ["30"], "", ["I"] * 3000 + ["D"] * 6000 + ["Right"] * 500, "Esc"),
    ]

    def test_extreme_keys_never_break_a_frame(self):
        for program, args, first, held, leave in self.CASES:
            with self.subTest(program=program):
                script = one_by_one([first] if first else [])
                script += "".join("key " + " ".join(held[i:i + 15]) + "\nidle 1\n"
                                  for i in range(0, len(held), 15))
                script += "dump held\n" + one_by_one(leave.split())
                r = run(program, script, args=args)
                self.assertEqual(r.code, 0, r.stderr[-2000:])
                self.assertEqual(r.stderr, "")
                self.assertEqual(r.dump("held").mode, 19)


if __name__ == "__main__":
    unittest.main()
