"""The Debian package CPack makes: its layout, its Depends, and lintian's verdict."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, SANITIZED

BUILD_DIR = BIN_DIR.parent
CPACK = os.environ.get("PC_CPACK", "cpack")
PROGRAMS = ("roster", "surfview", "shadeview", "orbits", "skyintro", "mousetest")


@unittest.skipIf(SANITIZED, "the package is made of the normal build")
class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = Path(tempfile.mkdtemp(prefix="deb-"))
        p = subprocess.run([CPACK, "-G", "DEB", "-B", str(cls.out)], cwd=BUILD_DIR,
                           capture_output=True, text=True)
        assert p.returncode == 0, p.stdout + p.stderr
        cls.deb = next(cls.out.glob("pc-suite_*.deb"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, True)

    def test_name_and_layout(self):
        self.assertRegex(self.deb.name, r"^pc-suite_\d+\.\d+\.\d+_amd64\.deb$")
        listing = subprocess.run(["dpkg-deb", "-c", str(self.deb)], capture_output=True,
                                 text=True, check=True).stdout
        files = {line.split()[5].lstrip(".") for line in listing.splitlines()}
        expected = {"/usr/bin/pc-suite", "/usr/share/man/man6/pc-suite.6.gz",
                    "/usr/share/man/man1/pc-suite-classfile.1.gz",
                    "/usr/share/doc/pc-suite/copyright", "/usr/share/doc/pc-suite/changelog.gz",
                    "/usr/share/pc-suite/roster/sample/FRESHMAN.DAT",
                    "/usr/share/pc-suite/skyintro/STARS.PIC",
                    "/usr/lib/pc-suite/modules/pc_display_window.so"}
        for program in PROGRAMS:
            expected |= {f"/usr/lib/pc-suite/{program}",
                         f"/usr/share/applications/pc-suite-{program}.desktop",
                         f"/usr/share/metainfo/pc-suite-{program}.metainfo.xml",
                         f"/usr/share/icons/hicolor/256x256/apps/pc-suite-{program}.png",
                         f"/usr/share/man/man6/pc-suite-{program}.6.gz"}
        self.assertEqual(expected - files, set())
        # Everything lies under /usr: nothing in /etc, /var or a home.
        self.assertEqual({f for f in files if not f.startswith("/usr/")} - {"/"}, set())

    def test_depends_are_runtime_libraries(self):
        depends = subprocess.run(["dpkg-deb", "-f", str(self.deb), "Depends"], capture_output=True,
                                 text=True, check=True).stdout
        names = {d.split()[0] for d in depends.strip().split(", ")}
        self.assertIn("libsdl2-2.0-0", names)
        self.assertIn("libpng16-16", names)
        self.assertFalse({n for n in names if n.endswith("-dev")}, depends)

    def test_only_the_window_module_needs_sdl(self):
        root = self.out / "needed"
        subprocess.run(["dpkg-deb", "-x", str(self.deb), str(root)], check=True)

        def needed(path):
            dynamic = subprocess.run(["readelf", "-d", str(path)], capture_output=True,
                                     text=True, check=True).stdout
            return {line.split("[")[1].rstrip("]") for line in dynamic.splitlines()
                    if "(NEEDED)" in line}

        lib = root / "usr/lib/pc-suite"
        for program in PROGRAMS:
            with self.subTest(program=program):
                self.assertEqual({n for n in needed(lib / program) if n.startswith("libSDL2")},
                                 set())
        self.assertTrue(any(n.startswith("libSDL2") for n in
                            needed(lib / "modules/pc_display_window.so")))

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_error_or_warning(self):
        p = subprocess.run(["lintian", "--no-tag-display-limit", str(self.deb)],
                           capture_output=True, text=True)
        tags = [line for line in p.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [], p.stdout)

    def test_desktop_entries_and_metainfo_validate(self):
        root = self.out / "root"
        subprocess.run(["dpkg-deb", "-x", str(self.deb), str(root)], check=True)
        share = root / "usr/share"
        if shutil.which("desktop-file-validate"):
            for entry in (share / "applications").iterdir():
                p = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True,
                                   text=True)
                errors = [l for l in p.stdout.splitlines() if "error:" in l or "warning:" in l]
                self.assertEqual(errors, [], entry.name)
        if shutil.which("appstreamcli"):
            for info in (share / "metainfo").iterdir():
                p = subprocess.run(["appstreamcli", "validate", "--no-net", "--format", "yaml",
                                    str(info)], capture_output=True, text=True)
                # The ids are the desktop entries' names, not reverse domain names: that one
                # warning stands (see the README).
                issues = [l for l in p.stdout.splitlines() if "severity: error" in l]
                self.assertEqual(issues, [], p.stdout)


if __name__ == "__main__":
    unittest.main()
