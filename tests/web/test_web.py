"""The suite in a browser, end to end: headless chromium on the built site, served on loopback.
The canvas shows what the window shows for the same keys (compared with the VGA picture of the
native headless dump), roster's class files survive reloads and leaving the page, uploads are
loaded and downloads give the bytes back, an idle menu costs no CPU, and a run-time error is
shown on the page."""

import datetime
import json
import os
import re
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

from devtools import INSECURE_HOST
from pcrun import BIN_DIR, DATA_DIR, run
from roster.rosterkit import class_file
from sitetest import SITE, SiteTest
from vgapicture import render

ADD_AARDVARK = ["S", "Enter", "Enter", *"Aardvark", "Enter", *"Ann", "Enter", *"11111111",
                "Enter", "Space", "Down", "Down", "Down", "Down", "Enter"]
ADD_AABERG = ["S", "Enter", "Enter", *"Aaberg", "Enter", *"Bob", "Enter", *"22222222",
              "Enter", "Space", "Down", "Down", "Down", "Down", "Enter"]
LOAD_FRESHMAN = ["F", "Enter", "Enter"]


def script_of(keys):
    """The input script that types `keys` one poll after another."""
    return "".join(f"key {k}\nidle 1\n" for k in keys)


class WebTest(SiteTest):
    def wait_saved(self, saves_before):
        self.page.wait_for(f"window.pcSite.saves > {saves_before}", what="the files saved")

    def saves(self):
        return self.page.evaluate("window.pcSite.saves")

    def status(self):
        return self.page.evaluate("document.getElementById('status').textContent")

    def shown(self, selector):
        return self.page.evaluate(f"(() => {{ const e = document.querySelector('{selector}'); "
                                  "return !!e && e.getClientRects().length > 0; })()")

    def files(self):
        """The folder's files as the page lists them: {name: size}."""
        items = self.page.evaluate("[...document.querySelectorAll('#file-list li')]"
                                   ".map(li => li.textContent)")
        return {m[1]: int(m[2]) for m in (re.match(r"(.*) \((\d+) bytes\)", i) for i in items)}

    def focusable_names(self):
        """The names of everything the accessibility tree says the keyboard can focus, but the
        page itself and the options of a drop-down list (its arrows reach them, not Tab)."""
        nodes = self.page.call("Accessibility.getFullAXTree")["nodes"]
        return [n["name"]["value"] for n in nodes if not n.get("ignored") and
                n.get("role", {}).get("value") not in ("RootWebArea", "option") and
                any(p["name"] == "focusable" and p["value"].get("value")
                    for p in n.get("properties", []))]

    def focused_name(self):
        """The accessibility tree's name of what has the focus."""
        nodes = self.page.call("Accessibility.getFullAXTree")["nodes"]
        return next((n["name"]["value"] for n in nodes
                     if n.get("role", {}).get("value") != "RootWebArea" and
                     any(p["name"] == "focused" and p["value"].get("value")
                         for p in n.get("properties", []))), None)

    def buttons(self):
        """The names of the focusable buttons in the page's accessibility tree."""
        nodes = self.page.call("Accessibility.getFullAXTree")["nodes"]
        names = []
        for n in nodes:
            props = {p["name"]: p["value"].get("value") for p in n.get("properties", [])}
            if n.get("role", {}).get("value") == "button" and props.get("focusable"):
                names.append(n["name"]["value"])
        return names

    def focused(self):
        return self.page.evaluate("document.activeElement.id")

    def console_problems(self):
        """The errors and uncaught exceptions the console showed since the last call."""
        events, self.page.events[:] = list(self.page.events), []
        problems = []
        for e in events:
            if e.get("method") == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                problems.append(d["text"] + " " + d.get("exception", {}).get("description", ""))
            elif e.get("method") == "Log.entryAdded" and e["params"]["entry"]["level"] == "error":
                problems.append(e["params"]["entry"]["text"] + " " +
                                e["params"]["entry"].get("url", ""))
        return problems

    def test_roster_text_screen_equals_the_window_picture_of_the_dump(self):
        keys = ["F", "Enter"]
        native = run("roster", script_of(keys) + "dump shown\n")
        self.open("roster")
        # roster takes no argument: no field asks for one.
        self.assertEqual(self.page.evaluate(
            "getComputedStyle(document.getElementById('start')).display"), "none")
        self.type(keys)
        self.assert_canvas_shows(native.dump("shown"))
        # The page seeds the sample school, and says so beside the screen.
        note = ("(() => { const n = document.getElementById('note'); "
                "return [n.hidden, n.textContent]; })()")
        hidden, text = self.page.evaluate(note)
        self.assertFalse(hidden)
        self.assertIn("made-up sample school", text)

    def test_surfview_graphics_equal_the_headless_dump(self):
        native = run("surfview", "key 1\nidle 2\ndump view\nkey Esc\nkey 5\n")
        self.assertEqual(native.code, 0, native.stderr)
        self.open("surfview")
        self.assertTrue(self.page.evaluate("document.getElementById('note').hidden"))
        self.assertTrue(self.page.evaluate("document.getElementById('classfile-tools').hidden"))
        self.type(["1"])
        self.assert_canvas_shows(native.dump("view"))

    def test_roster_desktop_shows_no_column_pattern_on_a_canvas_of_any_size(self):
        # As in the window: the shaded desktop (▒, a checkerboard in the first 8 of each 9
        # columns) on a canvas smaller than or a fraction of its 720 pixels across, as the
        # browser puts it on the screen: every column that shows only the pattern is as bright,
        # as the eye sees light, as every other. The idle program draws each new size: the
        # resize wakes it.
        self.page.call("Emulation.setDeviceMetricsOverride", width=1200, height=1000,
                       deviceScaleFactor=1, mobile=False)
        self.addCleanup(self.page.call, "Emulation.clearDeviceMetricsOverride")
        self.open("roster")
        drawn = ("(() => { const c = document.getElementById('canvas'); "
                 "return c.clientWidth === WIDTH && "
                 "c.width === Math.round(c.clientWidth * devicePixelRatio) && "
                 "c.height === Math.round(c.clientHeight * devicePixelRatio); })()")
        for width in (640, 800, 1000):
            # At whole pixels of the page, where the browser puts the canvas as it is.
            self.page.evaluate("Object.assign(document.getElementById('screen').style, "
                               f"{{width: '{width}px', margin: '0', position: 'absolute', "
                               "left: '0', top: '0'})")
            self.page.wait_for(drawn.replace("WIDTH", str(width)), what=f"{width} across")
            shot = self.page.call("Page.captureScreenshot", format="png", clip={
                "x": 0, "y": 0, "width": width, "height": width * 3 // 4, "scale": 1})["data"]
            means = self.page.evaluate("""(async () => {
                const shot = new Image();
                shot.src = 'data:image/png;base64,SHOT';
                await shot.decode();
                const [w, h] = [shot.width, shot.height];
                const c = Object.assign(document.createElement('canvas'), {width: w, height: h});
                const g = c.getContext('2d');
                g.drawImage(shot, 0, 0);
                const d = g.getImageData(0, 0, w, h).data;
                const linear = v => (v /= 255) <= 0.04045 ? v / 12.92
                                                          : ((v + 0.055) / 1.055) ** 2.4;
                const top = Math.floor(h * 3 / 25), bottom = Math.floor(h * 22 / 25);
                const means = [];
                for (let x = 0; x < w; x++) {
                    const first = Math.floor(x * 720 / w);
                    const last = Math.floor(((x + 1) * 720 - 1) / w);
                    // Skip what takes from a cell's ninth column, or from two cells.
                    if (Math.floor(first / 9) !== Math.floor(last / 9) || last % 9 === 8)
                        continue;
                    let sum = 0;
                    for (let y = top; y < bottom; y++) sum += linear(d[(y * w + x) * 4 + 1]);
                    means.push(sum / (bottom - top));
                }
                return means;
            })()""".replace("SHOT", shot))
            self.assertGreater(len(means), width // 2)
            middle = sorted(means)[len(means) // 2]
            self.assertLess(max(abs(m - middle) for m in means), middle * 0.04, f"{width}")
            self.assertIsNone(self.page.canvas_fault())
        # At whole factors the picture is enlarged with sharp pixels.
        self.page.evaluate("""(() => { const s = document.getElementById('canvas').style;
            s.width = '1440px'; s.height = '800px'; s.aspectRatio = 'auto'; })()""")
        self.page.wait_for("document.getElementById('canvas').width === 1440 && "
                           "document.getElementById('canvas').height === 800", what="2x")
        self.assertIsNone(self.page.canvas_fault())

    def test_the_mouse_moves_mousetests_pointer(self):
        self.open("mousetest")
        rect = self.page.evaluate("(() => { const r = document.getElementById('canvas')"
                                  ".getBoundingClientRect(); return [r.left, r.top, r.width, "
                                  "r.height]; })()")
        left, top, width, height = rect
        # A quarter across and down: driver (160, 50), the arrow's tip at pixel (80, 50).
        self.page.call("Input.dispatchMouseEvent", type="mouseMoved",
                       x=left + width / 4 + 0.5, y=top + height / 4 + 0.5)

        def white_near(rows, x, y):
            return any(rows[y + dy][x + dx] == (255, 255, 255) for dy in range(8) for dx in range(8))

        end = time.monotonic() + 10
        while not white_near(self.page.canvas()[2], 80, 50):
            self.assertLess(time.monotonic(), end, "the pointer at the mouse")
            time.sleep(0.1)
        self.assertFalse(white_near(self.page.canvas()[2], 160, 100), "the pointer left the middle")

    def test_students_added_stay_after_reloads_and_leaving_the_page(self):
        native = run("roster", script_of(ADD_AARDVARK + ADD_AABERG + LOAD_FRESHMAN) + "dump list\n")
        self.open("roster")
        saves = self.saves()
        self.type(ADD_AARDVARK)
        self.wait_saved(saves)
        self.page.new_page_after(self.page.reload)  # F5
        saves = self.saves()
        self.type(ADD_AABERG)
        self.wait_saved(saves)
        self.page.goto("about:blank")  # the page closed
        self.open("roster", fresh=False)
        self.type(LOAD_FRESHMAN)
        self.assert_canvas_shows(native.dump("list"))

    def test_import_export_and_report_by_the_class_file_tools_rules(self):
        def tool(*args):
            p = subprocess.run([str(BIN_DIR / "classfile"), *map(str, args)], capture_output=True,
                               text=True, encoding="utf-8")
            return p.stdout
        self.open("roster")
        listed = tool("list", DATA_DIR / "JUNIOR.DAT")
        self.assertEqual(self.page.evaluate("pcClassfile.exportCsv('JUNIOR.DAT')"), listed)

        def import_sheet(text, **options):
            return self.page.evaluate(
                f"pcClassfile.importSheet(new TextEncoder().encode({json.dumps(text)}), "
                f"'junior.csv', 'JUNIOR.DAT', {json.dumps(options)})")
        lines = listed.splitlines(keepends=True)
        dropped = lines[1].split(",")
        # A student missing from the sheet is refused as the command line refuses it.
        r = import_sheet("".join(lines[:1] + lines[2:]))
        self.assertFalse(r["ok"])
        self.assertIn(f"removed {dropped[0]} {dropped[1]}, {dropped[2]}\n", r["lines"])
        self.assertIn("run again with --allow-removals", r["lines"])
        edited = listed.replace(lines[1], ",".join(dropped[:3] + ["99.50", dropped[4]]))
        saves = self.saves()
        r = import_sheet(edited)
        self.assertTrue(r["ok"], r["lines"])
        self.assertIn(f"changed {dropped[0]} {dropped[1]}, {dropped[2]}: hours ", r["lines"])
        self.wait_saved(saves)
        self.assertEqual(self.page.evaluate("pcClassfile.exportCsv('JUNIOR.DAT')"), edited)
        # The report is the command line's for the same four class files.
        with tempfile.TemporaryDirectory(prefix="web-report-") as folder:
            for name in ("FRESHMAN.DAT", "SOPHMR.DAT", "JUNIOR.DAT", "SENIOR.DAT"):
                data = self.page.evaluate(f"Array.from(module.FS.readFile(folder + '/{name}'))")
                Path(folder, name).write_bytes(bytes(data))
            self.assertEqual(self.page.evaluate("pcClassfile.reportPage(10)"),
                             tool("report", folder, "--below", "10", "--format", "html"))
        self.assertFalse(self.page.evaluate("document.getElementById('classfile-tools').hidden"))
        # Through the page's own controls: a sheet of one student for the Senior class, whose
        # removals the page asks about (and this test's browser answers yes to).
        with tempfile.TemporaryDirectory(prefix="web-import-") as folder:
            sheet = Path(folder, "seniors.csv")
            sheet.write_text("Student ID;Surname;Given name;Service hours\n7;Łódź;Ann;2,5\n",
                             encoding="utf-8")
            self.page.evaluate("document.getElementById('classfile-class').value = 'SENIOR.DAT'")
            saves = self.saves()
            self.page.upload("#classfile-import", [sheet])
            self.wait_saved(saves)
        self.assertIn("SENIOR.DAT: 1 students (1 added, 0 changed, ",
                      self.page.evaluate("document.getElementById('classfile-messages')"
                                         ".textContent"))
        self.assertEqual(self.page.evaluate("pcClassfile.exportCsv('SENIOR.DAT')"),
                         "id,last_name,first_name,hours,class_year\n7,Lódz,Ann,2.50,4\n")

    def test_a_hidden_tab_holds_the_machine_still(self):
        self.open("orbits")
        frames = "window.pcSite.frames"
        self.page.wait_for(f"{frames} > 10", what="orbits animating")
        hide = ("(hidden) => { Object.defineProperty(document, 'hidden', {configurable: true, "
                "get: () => hidden}); document.dispatchEvent(new Event('visibilitychange')); }")
        self.page.evaluate(f"({hide})(true)")
        time.sleep(0.3)
        before = self.page.evaluate(frames)
        time.sleep(1)
        self.assertLessEqual(self.page.evaluate(frames) - before, 1)
        self.page.evaluate(f"({hide})(false)")
        self.page.wait_for(f"{frames} > {before + 10}", what="orbits going on")

    def test_a_second_tab_of_a_program_refuses_to_run_on_any_origin(self):
        # The loopback is a secure context, with Web Locks; a host name is not, without them,
        # and a browser may lack the BroadcastChannel too (the marker alone guards then).
        for host, secure, channel in (("127.0.0.1", True, True), (INSECURE_HOST, False, True),
                                      (INSECURE_HOST, False, False)):
            with self.subTest(host=host, channel=channel):
                if not channel:
                    without = self.page.call("Page.addScriptToEvaluateOnNewDocument",
                                             source="delete window.BroadcastChannel")
                try:
                    self.assert_one_tab_runs(host, secure, channel)
                finally:
                    if not channel:
                        self.page.call("Page.removeScriptToEvaluateOnNewDocument",
                                       identifier=without["identifier"])

    def assert_one_tab_runs(self, host, secure, channel):
        self.open("roster", host=host)
        self.assertEqual(self.page.evaluate("[isSecureContext, !!navigator.locks, "
                                            "typeof BroadcastChannel === 'function']"),
                         [secure, secure, channel])
        # A frame of the same origin claims the program as a second tab would.
        self.page.evaluate("(() => { const f = document.createElement('iframe'); "
                           "f.id = 'second'; f.src = 'play.html?program=roster'; "
                           "document.body.appendChild(f); })()")
        exit = self.page.wait_for("(() => { const w = document.getElementById('second')"
                                  ".contentWindow; return w.pcSite && w.pcSite.exit; })()")
        self.assertEqual(exit["message"], "open in another tab")
        self.assertIsNone(self.page.evaluate("window.pcSite.exit"))
        # Once the first has gone, a tab runs it again at once.
        self.page.goto("about:blank")
        self.open("roster", fresh=False, host=host)
        self.assertIsNone(self.page.evaluate("window.pcSite.exit"))
        if not channel:
            return  # a marker alone cannot tell tabs that start at the same moment apart
        # Three tabs opened at once: one runs, the others say so.
        self.page.goto(self.site.url("index.html", host))
        self.page.evaluate("(() => { for (let i = 0; i < 3; i++) { const f = "
                           "document.createElement('iframe'); f.className = 'tab'; "
                           "f.src = 'play.html?program=roster'; "
                           "document.body.appendChild(f); } })()")
        tabs = ("[...document.querySelectorAll('.tab')].map(f => f.contentWindow.pcSite "
                "&& (f.contentWindow.pcSite.exit ? 'refused' : f.contentWindow.pcSite"
                ".firstFrameMs !== null ? 'runs' : null))")
        self.page.wait_for(f"{tabs}.every(t => t)", what="each tab's start")
        time.sleep(1)  # none starts late
        self.assertEqual(sorted(self.page.evaluate(tabs)), ["refused", "refused", "runs"])

    def test_a_program_left_for_the_landing_page_runs_again_there_and_back(self):
        def to_landing_page():
            self.page.evaluate("window.pcOldPage = true")
            self.page.click("#back")
            self.page.wait_for("!window.pcOldPage && !!document.querySelector('.programs')",
                               what="the landing page")

        self.open("orbits", fresh=False)
        to_landing_page()
        # Back in history, the page the browser kept comes back; a link opens a new one.
        history = self.page.call("Page.getNavigationHistory")
        orbits = history["entries"][history["currentIndex"] - 1]["id"]
        for step in (lambda: self.page.call("Page.navigateToHistoryEntry", entryId=orbits),
                     lambda: self.page.click("a[href='play.html?program=orbits']")):
            self.page.new_page_after(step)
            self.page.wait_for("window.pcSite.frames > 5", what="orbits running")
            self.assertIsNone(self.page.evaluate("window.pcSite.exit"))
            to_landing_page()

    def test_every_control_is_reached_and_worked_by_the_keyboard(self):
        self.open("roster", fresh=False)
        # Once the site is kept for use offline (which the status line says first), Reset says
        # what it did after the reload it makes.
        self.page.wait_for("navigator.serviceWorker.controller !== null", what="the site kept")
        self.page.new_page_after(lambda: self.page.click("#reset"))
        self.assertEqual(self.status(), "Reset: the files shipped with roster are back.")
        self.assertEqual(self.focused(), "canvas")
        # Tab, Shift+Tab and Esc are the program's while its screen has the focus.
        for key, shift in (("Tab", False), ("Tab", True), ("Esc", False)):
            self.page.key(key, shift=shift)
            self.assertEqual(self.focused(), "canvas", (key, shift))
        # The way out is said under the screen, and read with it.
        screen = next(n for n in self.page.call("Accessibility.getFullAXTree")["nodes"]
                      if n.get("role", {}).get("value") == "application")
        self.assertIn("Ctrl+F12", screen["description"]["value"])
        # From the screen, Ctrl+F12 and then Tab go round the whole page, through every
        # control, back to the screen.
        self.page.key("F12", ctrl=True)
        walk = [self.focused_name()]
        while self.focused() != "canvas" and len(walk) < 60:
            self.page.key("Tab")
            walk.append(self.focused_name())
        controls = self.focusable_names()
        self.assertTrue({"Fullscreen", "Restart", "Download class files", "Upload files",
                         "Reset", "Files in this browser", "Import CSV", "Export CSV", "Report",
                         "Record", "Play"} <= set(controls), controls)
        self.assertEqual(sorted(set(walk) - {None}), sorted(set(controls)), walk)
        # Enter on Upload opens the browser's file chooser.
        self.page.call("Page.setInterceptFileChooserDialog", enabled=True)
        try:
            self.page.evaluate("document.getElementById('upload-button').focus()")
            self.page.key("Enter")
            end = time.monotonic() + 10
            while not any(e.get("method") == "Page.fileChooserOpened" for e in self.page.events):
                self.assertLess(time.monotonic(), end, "the file chooser opened")
                self.page.evaluate("1")
                time.sleep(0.05)
        finally:
            self.page.call("Page.setInterceptFileChooserDialog", enabled=False)

    def test_file_controls_only_where_the_program_has_files(self):
        for program, has_files in (("surfview", True), ("orbits", False), ("mousetest", False)):
            with self.subTest(program=program):
                self.open(program, fresh=has_files)
                file_buttons = {"Download files", "Upload files", "Reset"}
                self.assertEqual(file_buttons <= set(self.buttons()), has_files)
                self.assertEqual(file_buttons & set(self.buttons()) != set(), has_files)
                self.assertEqual(self.shown("#files"), has_files)

    def test_the_landing_page_shows_each_program_as_the_window_does_mousetest_with_its_pointer(
            self):
        self.page.goto(self.site.url("index.html"))
        self.page.wait_for("[...document.images].every(i => i.complete)")
        # Each picture 4:3; mousetest's black but for the pointer, its tip at the screen's middle.
        pictures = self.page.evaluate("""[...document.images].map(i => {
            const c = document.createElement('canvas');
            [c.width, c.height] = [i.naturalWidth, i.naturalHeight];
            const g = c.getContext('2d');
            g.drawImage(i, 0, 0);
            const d = g.getImageData(0, 0, c.width, c.height).data, lit = [];
            for (let k = 0; k < d.length; k += 4)
                if (d[k] + d[k + 1] + d[k + 2] > 600)
                    lit.push([(k / 4) % c.width, (k / 4 / c.width) | 0]);
            return [i.alt, c.width, c.height, lit.length, lit[0] || null,
                    lit.length ? Math.max(...lit.map(p => p[1])) : null];
        })""")
        self.assertEqual(len(pictures), 6)
        for alt, width, height, lit, first, last_row in pictures:
            self.assertEqual(width * 3, height * 4, alt)
            if alt.startswith("mousetest"):
                x, y = first
                self.assertTrue(abs(x - width / 2) <= 2 and abs(y - height / 2) <= 2, first)
                self.assertLess(last_row - y, height / 10)  # an arrow, not more
                self.assertGreater(lit, 20)

    def test_a_normal_end_and_the_landing_page_leave_a_clean_console(self):
        self.page.goto(self.site.url("index.html"))
        self.page.wait_for("[...document.images].every(i => i.complete)")
        self.console_problems()  # what earlier tests left
        self.page.goto(self.site.url("index.html"))
        self.page.wait_for("[...document.images].every(i => i.complete)")
        # Each program's normal end, after a frame loop (the end wakes from a wait) or a read.
        for program, keys in (("mousetest", ["Enter"]), ("orbits", ["Esc"]),
                              ("surfview", ["5"]), ("shadeview&arg=12", ["Esc"])):
            with self.subTest(program=program):
                self.open(program, fresh=False)
                self.type(keys)
                exit = self.page.wait_for("window.pcSite.exit", what="the program's end")
                self.assertEqual(exit["code"], 0)
                time.sleep(0.5)
                self.page.evaluate("1")
                self.assertEqual(self.console_problems(), [])

    def test_an_uploaded_class_file_loads_and_downloads_byte_for_byte(self):
        uploaded = class_file(["Abbott", "Acosta", "Adler"])
        native = run("roster", script_of(LOAD_FRESHMAN) + "dump list\n",
                     files={"FRESHMAN.DAT": uploaded})
        with tempfile.TemporaryDirectory(prefix="web-files-") as folder:
            path = Path(folder) / "freshman.dat"  # a name in another case replaces the file
            path.write_bytes(uploaded)
            when = datetime.datetime(2026, 9, 7, 8, 30, 14).timestamp()
            os.utime(path, (when, when))
            self.open("roster")
            before = self.files()["FRESHMAN.DAT"]
            saves = self.saves()
            self.page.dialogs.clear()
            # A name with a letter of code page 437 above ASCII keeps it in the zip (UTF-8).
            other = Path(folder) / "ÄRGER.TXT"
            other.write_bytes(b"\x8e")
            self.page.upload("#upload", [path, other])
            self.wait_saved(saves)
            # It asked first, naming the file and both sizes.
            self.assertEqual(self.page.dialogs, [
                f"Replace FRESHMAN.DAT ({before} bytes) in this browser with the uploaded "
                f"freshman.dat ({len(uploaded)} bytes)?"])
            self.page.evaluate("document.getElementById('canvas').focus()")
            self.type(LOAD_FRESHMAN)
            self.assert_canvas_shows(native.dump("list"))

            downloads = Path(folder) / "downloads"
            downloads.mkdir()
            self.page.call("Page.setDownloadBehavior", behavior="allow",
                           downloadPath=str(downloads))
            days = {datetime.date.today()}
            self.page.click("#download")
            days.add(datetime.date.today())
            # Named with the day it was made; each entry carries its file's time.
            names = [downloads / f"roster-files-{day.isoformat()}.zip" for day in days]
            end = time.monotonic() + 15
            while not any(p.exists() for p in names) and time.monotonic() < end:
                time.sleep(0.1)
            time.sleep(0.3)
            zip_path = next(p for p in names if p.exists())
            self.assertRegex(self.status(), rf"^Downloaded {zip_path.name}: 9 files\.$")
            with zipfile.ZipFile(zip_path) as z:
                self.assertIsNone(z.testzip())
                got = {name: z.read(name) for name in z.namelist()}
                times = {name: z.getinfo(name).date_time for name in z.namelist()}
        self.assertEqual(times.pop("FRESHMAN.DAT"), (2026, 9, 7, 8, 30, 14))
        self.assertEqual(got.pop("ÄRGER.TXT"), b"\x8e")
        del times["ÄRGER.TXT"]
        for name, stamp in times.items():
            shipped = (Path(SITE) / "data" / "roster" / name).stat().st_mtime
            got_time = datetime.datetime(*stamp).timestamp()
            self.assertLessEqual(abs(got_time - shipped), 2, name)
        self.assertEqual(got.pop("FRESHMAN.DAT"), uploaded)
        for name, data in got.items():
            self.assertEqual(data, (DATA_DIR / name).read_bytes(), name)
        self.assertEqual(sorted(got), sorted(["SOPHMR.DAT", "JUNIOR.DAT", "SENIOR.DAT",
                                              "MainMenu.HLP", "AddStud.HLP", "AutoSave.HLP",
                                              "Changedr.HLP"]))

    def test_uploads_take_only_dos_names_and_ask_before_replacing(self):
        refused = {"A\x1b]0;X\x07.DAT": "control characters", "ROSTERFILE.DAT": "8 characters",
                   "NUL": "device", "com1.txt": "device", "A.B.C": "one dot",
                   "ŁÓDŹ.DAT": "no character Ł", "NOTES.TEXT": "1 to 3"}
        with tempfile.TemporaryDirectory(prefix="web-names-") as folder:
            paths = []
            # A letter with its accent apart, as some systems spell names, is the PC's Ä.
            for name in [*refused, "NOTES.TXT", "A\u0308RGER.TXT", "junior.dat"]:
                paths.append(Path(folder) / name)
                paths[-1].write_bytes(b"1234")
            self.open("roster")
            before = self.files()
            saves = self.saves()
            self.page.answer = False  # JUNIOR.DAT is kept
            self.page.upload("#upload", paths)
            self.wait_saved(saves)
        self.assertEqual(self.files(), {**before, "NOTES.TXT": 4, "\u00c4RGER.TXT": 4})
        said = self.status()
        self.assertTrue(said.startswith("Uploaded NOTES.TXT, \u00c4RGER.TXT. Kept JUNIOR.DAT as it "
                                        "was. Not uploaded: "), said)
        self.assertNotIn("\x1b", said)
        for name, why in refused.items():
            shown = name.replace("\x1b", "\\x1b").replace("\x07", "\\x07")
            self.assertRegex(said, re.escape(shown) + r" \([^)]*" + re.escape(why), name)

    def test_the_page_says_when_the_browser_may_clear_the_files(self):
        # The first save of a change asks the browser to keep the files for good. Each case on
        # an origin of its own, as a browser keeps a grant; an origin that is not secure has no
        # storage manager to ask.
        for host, setting, said in (("localhost", "denied", True), (INSECURE_HOST, None, True),
                                    ("127.0.0.1", "granted", False)):
            with self.subTest(host=host):
                if setting:
                    self.page.call("Browser.setPermission", setting=setting,
                                   origin=self.site.url(host=host)[:-1],
                                   permission={"name": "persistent-storage"})
                self.open("roster", host=host)
                self.assertFalse(self.shown("#not-kept"), "nothing said before a change")
                saves = self.saves()
                self.type(ADD_AARDVARK)
                self.wait_saved(saves)
                self.page.wait_for("window.pcSite.asked", what="the browser asked")
                self.assertEqual(self.shown("#not-kept"), said)
        self.page.call("Browser.resetPermissions")

    def test_the_menu_sitting_idle_costs_almost_no_cpu(self):
        self.open("roster")
        self.page.call("Performance.enable")

        def busy_s():
            metrics = self.page.call("Performance.getMetrics")["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        before = busy_s()
        time.sleep(10)
        busy = busy_s() - before
        print(f"\nroster's menu for 10 s: {busy * 1000:.0f} ms of the page's main thread")
        self.assertLess(busy, 0.5)  # under 5 % of one core

    def test_add_student_sleeps_between_the_blinks_of_its_cursor(self):
        keys = ["S", "Enter", "Enter"]  # the last name's field, its cursor lit in the dump
        lit = render(run("roster", script_of(keys) + "dump field\n").dump("field"))
        self.open("roster")
        self.type(keys)
        end = time.monotonic() + 15
        while self.page.canvas()[2] != lit:
            self.assertLess(time.monotonic(), end, "the field with its cursor lit")
            time.sleep(0.05)
        self.page.evaluate("""(() => { window.pcWaits = []; const wait = pcWeb.waitInput;
            pcWeb.waitInput = ms => { window.pcWaits.push(ms); return wait(ms); }; })()""")
        # A blink is 16 refreshes on and 16 off: reads 0.1 s apart see both, again and again.
        seen = []
        for _ in range(12):
            rows = self.page.canvas()[2]
            differ = {(y // 16, x // 9) for y in range(400) for x in range(720)
                      if rows[y][x] != lit[y][x]}
            self.assertLessEqual(len(differ), 1, "only the cursor's cell blinks")
            seen.append(not differ)
            time.sleep(0.1)
        self.assertGreaterEqual(seen.count(True), 3, seen)
        self.assertGreaterEqual(seen.count(False), 3, seen)
        # The machine slept from one blink to the next instead of polling each refresh.
        waits = self.page.evaluate("window.pcWaits")
        long_waits = [ms for ms in waits if ms > 100]
        self.assertGreaterEqual(len(long_waits), len(waits) / 2, waits)

    def test_a_missing_stars_pic_shows_the_runtime_error_on_the_page(self):
        self.open("skyintro")
        self.page.evaluate("document.getElementById('files').open = true")
        saves = self.saves()
        self.page.click("#file-list button[data-file='STARS.PIC']")
        self.wait_saved(saves)
        self.page.new_page_after(lambda: self.page.click("#restart"), started=False)
        exit = self.page.wait_for("window.pcSite.exit", what="the program's end")
        self.assertEqual(exit["code"], 2)
        self.assertRegex(exit["message"], r"^Runtime error 2 at [0-9A-F]{4}:[0-9A-F]{4}$")
        shown = self.page.evaluate("document.getElementById('ended').hidden ? '' : "
                                   "document.getElementById('message').textContent")
        self.assertRegex(shown, r"Runtime error 2 at [0-9A-F]{4}:[0-9A-F]{4}")
        self.assertIn("exit code 2", shown)

    def test_shadeview_takes_its_grid_size_from_a_field(self):
        for size, ends in (("0", True), ("12", False)):
            with self.subTest(size=size):
                self.page.goto(self.site.url("play.html?program=shadeview"))
                self.page.wait_for("!document.getElementById('start').hidden")
                self.page.evaluate(f"document.getElementById('args').value = '{size}'")
                self.page.evaluate("document.querySelector('#start button').click()")
                if ends:
                    exit = self.page.wait_for("window.pcSite.exit")
                    self.assertEqual(exit["code"], 2)
                    self.assertIn("usage: shadeview GRIDSIZE", exit["message"])
                else:
                    self.page.wait_for("window.pcSite.firstFrameMs !== null")
                    time.sleep(0.5)
                    self.assertEqual(self.page.canvas()[:2], (320, 200))
                    self.assertIsNone(self.page.evaluate("window.pcSite.exit"))


if __name__ == "__main__":
    unittest.main()
