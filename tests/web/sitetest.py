"""The base of the web tests that open programs' pages: the built site served on loopback and
one headless chromium for the test class."""

import os
import time
import unittest

from devtools import Browser, Site, Unavailable
from vgapicture import render

SITE = os.environ.get("PC_WEB_SITE")


@unittest.skipUnless(SITE, "no web site built (emscripten and chromium are needed)")
class SiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = Site(SITE).__enter__()
        try:
            cls.browser = Browser().__enter__()
        except Unavailable as e:
            cls.site.__exit__()
            raise unittest.SkipTest(str(e))
        cls.page = cls.browser.page

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__()
        cls.site.__exit__()

    def open(self, program, fresh=True, host="127.0.0.1"):
        """Opens the program's page; `fresh` resets its folder to the shipped files first."""
        self.page.answer = True
        self.page.goto(self.site.url(f"play.html?program={program}", host))
        try:
            self.page.wait_for("window.pcSite.firstFrameMs !== null", what="the first frame")
        except AssertionError:
            raise AssertionError(f"no first frame of {program}: " + self.page.evaluate(
                "JSON.stringify([pcSite.exit, document.getElementById('status').textContent])"))
        if fresh:
            self.page.new_page_after(lambda: self.page.click("#reset"))  # confirmed; reloads

    def type(self, keys):
        for k in keys:
            self.page.key(k)
            time.sleep(0.05)

    def assert_canvas_shows(self, dump, timeout=15):
        """The page's picture equals the VGA picture of `dump` (waiting for the cursor's blink),
        and the canvas shows it."""
        expected = render(dump)
        end = time.monotonic() + timeout
        while True:
            width, height, rows = self.page.canvas()
            if (width, height) == (len(expected[0]), len(expected)) and rows == expected:
                break
            if time.monotonic() > end:
                self.assertEqual((width, height), (len(expected[0]), len(expected)))
                for y in range(height):
                    self.assertEqual(rows[y], expected[y], f"line {y} of the canvas")
            time.sleep(0.1)
        self.assertIsNone(self.page.canvas_fault())
