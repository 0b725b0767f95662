"""The window's recording and live capture, on a private X server: a mousetest session with
pointer moves, recorded with PC_RECORD, replays headless to the same pointer; Shift+F12 starts an
animation that the title names and a second Shift+F12 ends it as a whole GIF."""

import re
import time
import unittest
from pathlib import Path

from capture.animation import frames
from pcrun import run
from xsession import WindowCase


class WindowRecordCaptureTest(WindowCase):
    def test_a_recorded_pointer_replays_to_the_same_place(self):
        p = self.x.start("mousetest", self.workdir, {"PC_RECORD": "session.pcs"})
        wid = self.x.wait_window("mousetest")
        recording = self.workdir / "session.pcs"
        # A 960x720 window shows the 640x200 driver area, 3.6 window pixels a line.
        for x, y, driver in ((150, 72, "100 20"), (600, 360, "400 100"), (959, 719, "639 199")):
            self.x.xdotool("mousemove", "--window", wid, x, y)
            self.wait_for(f"the move to {driver}",
                          lambda: f"mouse {driver} 0\n" in recording.read_text())
            time.sleep(0.3)
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)
        recorded = recording.read_text()
        # The pauses between the moves are the polls and the sleeps of the machine between them.
        self.assertRegex(recorded, r"mouse 100 20 0\n((idle|wait) \d+\n)+mouse 400 100 0\n")
        replay = run("mousetest", recorded)
        self.assertEqual(replay.code, 0, replay.stderr)
        self.assertEqual(replay.dump("exit").pointer, {"shown": True, "x": 639, "y": 199})

    def test_shift_f12_captures_the_window_into_a_gif_the_title_names(self):
        p = self.x.start("orbits", self.workdir, {"PC_SCREENSHOT_DIR": str(self.workdir)})
        wid = self.x.wait_window("orbits")
        time.sleep(0.5)
        self.x.xdotool("key", "shift+F12")
        title = self.wait_for("the title to name the capture",
                              lambda: "capturing to" in self.x.window_name(wid)
                              and self.x.window_name(wid))
        m = re.fullmatch(r"orbits - capturing to (.*/capture-\d{8}-\d{6}(-\d+)?\.gif)", title)
        self.assertIsNotNone(m, title)
        path = Path(m.group(1))
        self.assertEqual(path.parent, self.workdir)
        time.sleep(1)
        self.assertFalse(path.exists(), "the file takes its name only when it is whole")
        self.x.xdotool("key", "shift+F12")
        self.wait_for("the title's note",
                      lambda: self.x.window_name(wid) == f"orbits - animation saved as {path}")
        self.x.xdotool("key", "Escape")
        code, err = self.x.finish(p)
        self.assertEqual(code, 0, err)
        got = frames(path)
        self.assertGreater(len(got), 10)
        self.assertEqual({(w, h) for _, w, h, _ in got}, {(320, 200)})


if __name__ == "__main__":
    unittest.main()
