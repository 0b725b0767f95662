"""Animations on a program's page: Animation starts a GIF of the run by the machine's capture,
Stop animation (or the program's end) downloads it as PROGRAM.gif; its frames are the picture
as it started and each the page showed after it, every one shown for at least 2 hundredths."""

import io
import shutil
import tempfile
import time
import unittest
from pathlib import Path

from PIL import Image

from pcrun import run
from sitetest import SiteTest
from vgapicture import render

SOPHOMORE_LIST = ["F", "Enter", "Down", "Enter", "Down", "Down"]


def gif_frames(data):
    """[(width, height, RGB rows, duration in ms)] of every frame of a GIF, decoded by Pillow."""
    out = []
    with Image.open(io.BytesIO(data)) as im:
        for i in range(im.n_frames):
            im.seek(i)
            rgb = im.convert("RGB")
            raw = rgb.tobytes()
            rows = [[tuple(raw[(y * rgb.width + x) * 3:(y * rgb.width + x) * 3 + 3])
                     for x in range(rgb.width)] for y in range(rgb.height)]
            out.append((rgb.width, rgb.height, rows, im.info.get("duration")))
    return out


class AnimationTest(SiteTest):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="web-animation-"))
        self.page.call("Page.setDownloadBehavior", behavior="allow",
                       downloadPath=str(self.folder))
        self.page.events[:] = []

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def button(self):
        return self.page.evaluate("document.getElementById('animation').textContent")

    def status(self):
        return self.page.evaluate("document.getElementById('status').textContent")

    def downloaded(self, program):
        """The GIF the page offered, once its download is complete."""
        path = self.folder / f"{program}.gif"
        end = time.monotonic() + 15
        while not path.exists() or not path.read_bytes().endswith(b"\x3b"):
            self.assertLess(time.monotonic(), end, "the animation downloaded")
            time.sleep(0.1)
        time.sleep(0.2)  # nothing more is written after the trailer
        return path.read_bytes()

    def assert_console_clean(self):
        """No error or warning of the page's (the test's own reading of the canvas aside)."""
        def of_the_page(entry):
            frames = entry.get("stackTrace", {}).get("callFrames", [])
            return not frames or any(f["url"] for f in frames)

        problems = [e for e in self.page.events
                    if e.get("method") == "Runtime.exceptionThrown" or
                    (e.get("method") == "Log.entryAdded" and
                     e["params"]["entry"]["level"] in ("error", "warning") and
                     of_the_page(e["params"]["entry"])) or
                    (e.get("method") == "Runtime.consoleAPICalled" and
                     e["params"]["type"] in ("error", "warning"))]
        self.assertEqual(problems, [])

    def test_a_text_screen_animation_ends_on_the_screen_the_page_shows(self):
        self.open("roster")
        self.page.click("#animation")
        self.assertEqual(self.button(), "Stop animation")
        self.assertIn("Recording an animation", self.status())
        self.type(SOPHOMORE_LIST)
        dump = run("roster", "".join(f"key {k}\nidle 1\n" for k in SOPHOMORE_LIST)).dump("exit")
        self.assert_canvas_shows(dump)
        expected = render(dump)
        self.page.click("#animation")
        frames = gif_frames(self.downloaded("roster"))
        self.assertEqual(self.button(), "Animation")
        self.assertRegex(self.status(), r"^Animation roster\.gif written \(\d+ bytes\)\.$")
        # The menus as the keys opened them, one frame at least for each, and none too short
        # for a browser to show in its time.
        self.assertGreaterEqual(len(frames), len(SOPHOMORE_LIST))
        self.assertTrue(all((w, h) == (720, 400) for w, h, _, _ in frames))
        self.assertTrue(all(d >= 20 for _, _, _, d in frames[:-1]), [f[3] for f in frames])
        self.assertEqual(frames[-1][2], expected)
        self.assertEqual(self.page.canvas()[2], expected)
        self.assert_console_clean()

    def changed_from(self, picture, timeout=15):
        """The canvas's picture once it is no longer `picture`."""
        end = time.monotonic() + timeout
        while (now := self.page.canvas()[2]) == picture:
            self.assertLess(time.monotonic(), end, "the picture changed")
            time.sleep(0.05)
        return now

    def settled(self, timeout=15):
        """The canvas's picture once two readings in a row find it the same."""
        end = time.monotonic() + timeout
        before = None
        while (now := self.page.canvas()[2]) != before:
            self.assertLess(time.monotonic(), end, "the picture settled")
            before = now
            time.sleep(0.2)
        return now

    def test_a_graphics_animation_keeps_each_picture_the_page_showed(self):
        self.open("mousetest")
        shown = [self.settled()]
        self.page.click("#animation")
        time.sleep(0.3)  # a picture shown for less than 2 hundredths is no frame of its own
        left, top, width, height = self.page.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        # The pointer starts in the middle: each move shows it somewhere else.
        for across, down in ((0.25, 0.25), (0.75, 0.6), (0.5, 0.8)):
            self.page.call("Input.dispatchMouseEvent", type="mouseMoved",
                           x=left + width * across + 0.5, y=top + height * down + 0.5)
            shown.append(self.changed_from(shown[-1]))
        self.page.click("#animation")
        frames = [rows for w, h, rows, _ in gif_frames(self.downloaded("mousetest"))]
        self.assertTrue(all(len(rows) == 200 and len(rows[0]) == 320 for rows in frames))
        # The picture as the animation started is the first frame; every picture the page
        # showed after it is a frame, in the order shown, the last one last.
        self.assertEqual(frames[0], shown[0])
        at = 0
        for picture in shown:
            self.assertIn(picture, frames[at:], "a picture the page showed is a frame")
            at = frames.index(picture, at)
        self.assertEqual(frames[-1], shown[-1])
        self.assert_console_clean()

    def test_an_animation_of_a_still_screen_is_that_screen(self):
        self.open("roster")
        self.page.click("#animation")
        time.sleep(0.5)
        self.page.click("#animation")
        frames = gif_frames(self.downloaded("roster"))
        self.assertRegex(self.status(), r"^Animation roster\.gif written \(\d+ bytes\)\.$")
        self.assertEqual([rows for _, _, rows, _ in frames], [self.page.canvas()[2]])

    def test_the_programs_end_downloads_an_animation_started_by_keyboard(self):
        self.open("orbits")
        self.page.evaluate("document.getElementById('animation').focus()")
        self.page.key("Enter")
        self.page.wait_for("document.getElementById('animation').textContent === "
                           "'Stop animation'", what="the animation started by Enter")
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "canvas")
        time.sleep(2)
        self.page.key("Esc")  # orbits ends
        frames = gif_frames(self.downloaded("orbits"))
        self.assertGreater(len(frames), 10)
        self.assertEqual(self.button(), "Animation")
        self.assertTrue(self.page.evaluate("document.getElementById('animation').disabled"))


if __name__ == "__main__":
    unittest.main()
