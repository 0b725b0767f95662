"""The page on a touch screen (chromium's touch emulation): the key bar under the canvas holds
the program's keys and types them when tapped, the device's keyboard types into the program,
and a touch on mousetest's canvas moves its pointer."""

import json
import time
import unittest
from pathlib import Path

from sitetest import SITE, SiteTest


class TouchTest(SiteTest):
    def setUp(self):
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def tearDown(self):
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=False)

    def tap(self, selector):
        x, y = self.page.evaluate(f"(() => {{ const e = document.querySelector("
                                  f"{json.dumps(selector)}); e.scrollIntoView({{block: 'center'}});"
                                  f" const r = e.getBoundingClientRect(); "
                                  f"return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
        point = [{"x": x, "y": y}]
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        time.sleep(0.1)

    def lines(self):
        return self.page.evaluate("document.getElementById('text-screen').innerText")

    def test_the_key_bar_and_the_devices_keyboard_type_into_roster(self):
        self.open("roster")
        self.assertFalse(self.page.evaluate("document.getElementById('keybar').hidden"))
        programs = json.loads((Path(SITE) / "programs.json").read_text(encoding="utf-8"))
        bar = self.page.evaluate("[...document.querySelectorAll('#keybar button[data-key]')]"
                                 ".map(b => b.dataset.key)")
        self.assertEqual(bar, next(p["keybar"] for p in programs if p["name"] == "roster"))
        for key in ("S", "Enter", "Enter"):  # Add Student, its last name's field
            self.tap(f"#keybar button[data-key='{key}']")
        self.page.wait_for("document.getElementById('spoken').textContent.startsWith("
                           "'Add Student')", what="Add Student")
        self.tap("#open-keyboard")
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "typing")
        self.page.call("Input.insertText", text="Ann")
        self.page.wait_for("document.getElementById('text-screen').innerText"
                           ".includes('Last Name   [Ann')", what="the name typed")

    def test_a_touch_moves_mousetests_pointer(self):
        self.open("mousetest")
        left, top, width, height = self.page.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); "
            "return [r.left, r.top, r.width, r.height]; })()")
        # A quarter across and down: driver (160, 50), the arrow's tip at pixel (80, 50).
        point = [{"x": left + width / 4 + 0.5, "y": top + height / 4 + 0.5}]
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)

        def white_near(rows, x, y):
            return any(rows[y + dy][x + dx] == (255, 255, 255) for dy in range(8)
                       for dx in range(8))

        end = time.monotonic() + 10
        while not white_near(self.page.canvas()[2], 80, 50):
            self.assertLess(time.monotonic(), end, "the pointer at the touch")
            time.sleep(0.1)
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


if __name__ == "__main__":
    unittest.main()
