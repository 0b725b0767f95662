"""A roster session typed into a real terminal (tmux), keys with pauses between them, recorded
with PC_RECORD: replayed headless, it ends on the screen the terminal showed."""

import signal
import time
import unittest

from pcrun import run
from tmux_pane import Pane


class RecordInATerminal(unittest.TestCase):
    def test_a_recorded_session_replays_to_the_screen_it_ended_on(self):
        with Pane("roster", 80, 25, env={"PC_RECORD": "session.pcs"}) as p:
            p.start()
            p.wait_for_text("File management commands")
            # The File menu and Load Class, closed again; the Student menu and Add Student.
            steps = [("Enter", lambda: p.wait_for_text("Load class...")),
                     ("Enter", lambda: p.wait_for_text(" Load Class ")),
                     ("Escape", lambda: p.wait_for(
                         lambda: not any(" Load Class " in l for l in p.screen()), "it closed")),
                     ("Right", None), ("Enter", lambda: p.wait_for_text("Add student...")),
                     ("Enter", lambda: p.wait_for_text(" Add Student "))]
            for key, shown in steps:
                time.sleep(0.3)  # the pauses become idle polls or waits in the recording
                p.keys(key)
                if shown:
                    shown()
            time.sleep(0.3)
            p.keys("Enter")  # into the last name
            p.type("Smith")
            p.wait_for_text("[Smith           ]")
            time.sleep(0.5)
            shown = p.screen()[:25]
            p.signal(signal.SIGTERM)
            self.assertEqual(p.exit_code(), 128 + signal.SIGTERM)
            recorded = (p.dir / "session.pcs").read_text()
        self.assertRegex(recorded, r"\nidle \d+\n")
        for key in ("Enter", "Esc", "Right"):
            self.assertRegex(recorded, rf"\nkey {key}\n")
        replay = run("roster", recorded)
        self.assertEqual(replay.code, 124, replay.stderr)  # the replay waits on after the last key
        self.assertEqual([row.rstrip() for row in replay.dump("exit").text],
                         [row.rstrip() for row in shown])


if __name__ == "__main__":
    unittest.main()
