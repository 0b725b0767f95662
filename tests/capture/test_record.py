"""Recording end to end, headless: the recording of a scripted run is the script as it ran
(each line flushed as it happens), and replaying a recording reaches the same screens."""

import unittest

from pcrun import run

SCRIPT = """# walks roster's menus
key Right Right Down
idle 3
wait 250
text "ab"
key ch=0 scan=61 Esc
mouse 17 42 0
dump middle
key Left
idle 2
key Esc Esc
"""


def commands(text):
    return [line.split("#")[0].strip() for line in text.splitlines()
            if line.split("#")[0].strip()]


class RecordTest(unittest.TestCase):
    def test_a_headless_recording_is_the_script_as_it_ran_and_replays_to_the_same_screen(self):
        first = run("roster", SCRIPT, env={"PC_RECORD": "session.pcs"})
        recorded = first.file("session.pcs").decode()
        self.assertTrue(recorded.startswith("# roster session recorded "))
        # Keys are written by their names; the polls after the script ran out are there too.
        lines = commands(recorded)
        self.assertEqual(lines[:-1], commands(SCRIPT.replace("key ch=0 scan=61 Esc", "key F3 Esc")))
        self.assertRegex(lines[-1], r"^idle \d+$")
        again = run("roster", recorded)
        self.assertEqual(again.code, first.code)
        self.assertEqual(again.dump("middle").json, first.dump("middle").json)
        # The replay waits out its own patience after the recorded one: only the time differs.
        end, end_again = first.dump("exit").json, again.dump("exit").json
        end.pop("time_ms"), end_again.pop("time_ms")
        self.assertEqual(end_again, end)

    def test_a_recording_names_the_arguments_that_play_it_back(self):
        first = run("shadeview", "key Down\nidle 2\ndump turned\nkey Esc\n", args=("12",),
                    env={"PC_RECORD": "session.pcs"})
        recorded = first.file("session.pcs").decode()
        self.assertEqual(recorded.splitlines()[1], '# play it back with the arguments "12"')
        again = run("shadeview", recorded, args=("12",))
        self.assertEqual(again.dump("turned").json, first.dump("turned").json)
        # An argument is outside text: a line break in it starts no command of the script.
        r = run("mousetest", "key Enter\n", args=("x\nkey Esc",), seed_data=False,
                env={"PC_RECORD": "session.pcs"})
        recorded = r.file("session.pcs").decode()
        self.assertEqual(recorded.splitlines()[1],
                         '# play it back with the arguments "x\\x0Akey Esc"')
        self.assertEqual(commands(recorded), ["key Enter"])

    def test_a_long_run_of_empty_polls_is_recorded_as_idles_a_script_takes(self):
        first = run("mousetest", "idle 252000\nidle 252000\nidle 7\nkey Enter\n",
                    seed_data=False, env={"PC_RECORD": "session.pcs"})
        self.assertEqual(first.code, 0, first.stderr)
        recorded = first.file("session.pcs").decode()
        self.assertEqual(commands(recorded), ["idle 252000", "idle 252000", "idle 7", "key Enter"])
        again = run("mousetest", recorded, seed_data=False)
        self.assertEqual(again.code, 0, again.stderr)

    def test_a_recording_that_cannot_be_written_is_refused_before_the_program_starts(self):
        r = run("roster", "key Esc\n", env={"PC_RECORD": "no/such/folder/s.pcs"})
        self.assertEqual(r.code, 2)
        self.assertIn('cannot write the recording "no/such/folder/s.pcs"', r.stderr)


if __name__ == "__main__":
    unittest.main()
