"""The site without a network: after one visit its service worker has kept every file, so each
program starts and runs with the network emulated off and the server gone; the site can be
installed as an app with the package's icons; and a new version of the site replaces the kept
one at the next visit, which says so."""

import shutil
import unittest
import tempfile
from pathlib import Path

from devtools import Site
from pcrun import MANIFEST
from sitetest import SITE, SiteTest

# Each program as the page starts it, with its default argument.
PROGRAMS = [p["name"] + (f"&arg={p['args']['default']}" if "args" in p else "") for p in MANIFEST]


class OfflineTest(SiteTest):
    def setUp(self):
        # A copy of its own at an origin of its own: the browser keeps one site per origin.
        self.folder = Path(tempfile.mkdtemp(prefix="web-offline-"))
        shutil.copytree(SITE, self.folder / "site")
        self.served = Site(self.folder / "site").__enter__()
        self.served_up = True

    def tearDown(self):
        self.network(True)
        if self.served_up:
            self.served.__exit__()
        shutil.rmtree(self.folder, ignore_errors=True)

    def network(self, on):
        self.page.call("Network.enable")
        self.page.call("Network.emulateNetworkConditions", offline=not on, latency=0,
                       downloadThroughput=-1, uploadThroughput=-1)

    def status(self):
        return self.page.evaluate("document.getElementById('status').textContent")

    def first_visit(self):
        self.page.goto(self.served.url("index.html"))
        self.page.wait_for("navigator.serviceWorker.controller !== null", what="the site kept")
        self.assertEqual(self.status(),
                         "The site is kept in this browser: it now works without a network.")

    def test_every_program_runs_with_the_network_off_after_one_visit(self):
        self.first_visit()
        errors = self.page.call("Page.getInstallabilityErrors")["installabilityErrors"]
        self.assertEqual(errors, [], "installable as an app")
        manifest = self.page.call("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        self.assertIn("256x256", manifest["data"])

        self.network(False)
        self.served.__exit__()
        self.served_up = False
        for program in PROGRAMS:
            with self.subTest(program=program):
                self.page.goto(self.served.url(f"play.html?program={program}"))
                self.page.wait_for("window.pcSite.firstFrameMs !== null", what=f"{program} running")
                self.assertIsNone(self.page.evaluate("window.pcSite.exit"))
        # roster reads its shipped class files from the browser and takes keys.
        self.page.goto(self.served.url("play.html?program=roster"))
        self.page.wait_for("window.pcSite.firstFrameMs !== null")
        self.type(["F", "Enter"])
        self.page.wait_for("document.getElementById('spoken').textContent"
                           ".startsWith('Load Class')", what="the Load Class chooser")

    def test_a_new_version_replaces_the_kept_one_at_the_next_visit(self):
        self.first_visit()
        old = self.page.evaluate("caches.keys()")
        site = self.folder / "site"
        sw = (site / "sw.js").read_text(encoding="utf-8")
        version = sw.split("const kVersion = '")[1].split("'")[0]
        (site / "sw.js").write_text(sw.replace(version, "0" * 16), encoding="utf-8")
        with open(site / "style.css", "a", encoding="utf-8") as css:
            css.write("/* the new version */\n")

        # The next visit, to a page whose program has not started (it asks for its grid size
        # first): the page loads itself anew from the new version, and says so.
        self.page.goto(self.served.url("play.html?program=shadeview"))
        self.page.wait_for("document.getElementById('status').textContent === "
                           "'The site was updated to its new version.'", what="the update said")
        self.assertFalse(self.page.evaluate("document.getElementById('start').hidden"))
        self.page.wait_for("caches.keys().then(k => k.join() === 'pc-suite-" + "0" * 16 + "')",
                           what="the new version's cache alone")
        self.assertNotEqual(old, ["pc-suite-" + "0" * 16])
        self.network(False)
        css = self.page.evaluate("fetch('style.css').then(r => r.text())")
        self.assertTrue(css.endswith("/* the new version */\n"), "the new files are kept")


if __name__ == "__main__":
    unittest.main()
