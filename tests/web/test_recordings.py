"""Recordings on a program's page: Record starts the program again and writes what is typed and
the pointer's moves as an input script, downloaded on Stop, which replays headless to the screen
the page showed; Play replays a chosen script on the page; play.html?program=P&script=URL plays
one of the site, as the landing page's demo links do, and nothing from elsewhere."""

import re
import shutil
import tempfile
import time
import unittest
from pathlib import Path

from pcrun import run
from sitetest import SITE, SiteTest

SOPHOMORE_LIST = ["F", "Enter", "Down", "Enter", "Down", "Down"]


class RecordingTest(SiteTest):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="web-recordings-"))
        self.page.call("Page.setDownloadBehavior", behavior="allow",
                       downloadPath=str(self.folder))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def recorded(self, program, act):
        """Records `act` on the program's page; the script downloaded on Stop."""
        self.open(program)
        self.page.new_page_after(lambda: self.page.click("#record"))
        self.assertEqual(self.page.evaluate("document.getElementById('record').textContent"),
                         "Stop recording")
        act()
        time.sleep(1)  # the last screen settles, as a user looks at it
        self.page.click("#record")
        path = self.folder / f"{program}.pcs"
        end = time.monotonic() + 15
        while not path.exists() or not path.read_text().endswith("\n"):
            self.assertLess(time.monotonic(), end, "the recording downloaded")
            time.sleep(0.1)
        self.assertEqual(self.page.evaluate("document.getElementById('record').textContent"),
                         "Record")
        return path.read_text(encoding="utf-8")

    def test_a_recording_replays_headless_to_the_screen_the_page_showed(self):
        script = self.recorded("roster", lambda: self.type(SOPHOMORE_LIST))
        self.assertRegex(script, r"(?m)^key F$")
        replay = run("roster", script)
        self.assertEqual(replay.code, 124, replay.stderr)  # it waits on, past the script
        self.assert_canvas_shows(replay.dump("exit"))

    def test_a_recording_keeps_the_pointers_moves(self):
        def move():
            left, top, width, height = self.page.evaluate(
                "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                " return [r.left, r.top, r.width, r.height]; })()")
            for across, down in ((0.5, 0.5), (0.25, 0.25)):
                self.page.call("Input.dispatchMouseEvent", type="mouseMoved",
                               x=left + width * across + 0.5, y=top + height * down + 0.5)
                time.sleep(0.3)

        script = self.recorded("mousetest", move)
        self.assertRegex(script, r"(?m)^mouse 160 50 0$")
        pointer = run("mousetest", script).dump("exit").pointer
        self.assertEqual((pointer["x"], pointer["y"]), (160, 50))

    def test_play_replays_a_chosen_script_on_the_page(self):
        script = "".join(f"key {k}\nidle 1\n" for k in SOPHOMORE_LIST)
        path = self.folder / "chosen.pcs"
        path.write_text(script, encoding="utf-8")
        self.open("roster")
        self.page.new_page_after(lambda: self.page.upload("#play", [path]))
        self.assert_canvas_shows(run("roster", script).dump("exit"))
        self.assertNotIn("play=", self.page.evaluate("location.search"), "a restart runs plainly")

    def test_the_demos_play_in_the_page(self):
        links = re.findall(r'href="(play\.html\?program=(\w+)&amp;script=[^"]*)"',
                           (Path(SITE) / "index.html").read_text(encoding="utf-8"))
        self.assertEqual(sorted(p for _, p in links), sorted(
            p.stem for p in (Path(__file__).parents[2] / "docs" / "demos").glob("*.pcs")))
        for link, program in links:
            with self.subTest(program=program):
                demo = Path(__file__).parents[2] / "docs" / "demos" / f"{program}.pcs"
                args = re.findall(r"(?m)^# args: *(.*)$", demo.read_text())
                headless = run(program, demo.read_text(), args=args[0].split() if args else ())
                self.page.goto(self.site.url(link.replace("&amp;", "&")))
                exit = self.page.wait_for("window.pcSite.exit", timeout=90, what="the demo's end")
                self.assertEqual(exit["code"], headless.code, exit["message"])

    def test_a_script_from_another_site_is_refused(self):
        self.page.goto(self.site.url("play.html?program=roster&script=http://example.com/x.pcs"))
        exit = self.page.wait_for("window.pcSite.exit", what="the refusal")
        self.assertIn("a script is played only from this site", exit["message"])
        self.assertEqual(self.page.evaluate("window.pcSite.frames"), 0)


if __name__ == "__main__":
    unittest.main()
