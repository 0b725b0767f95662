"""The Debian package debian/ makes (dpkg-buildpackage, in a copy of the source): its layout, its
Depends, and lintian's verdict at its most pedantic."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import PROGRAMS, SANITIZED

SOURCE = Path(__file__).resolve().parents[2]


def source_files():
    """The source tree's files as git knows them (tracked and new, not ignored)."""
    out = subprocess.run(["git", "-C", str(SOURCE), "ls-files", "-co", "--exclude-standard", "-z"],
                         capture_output=True, check=True).stdout
    return [name for name in out.decode().split("\0") if name and (SOURCE / name).is_file()]


@unittest.skipIf(SANITIZED, "the package is made of the normal build")
@unittest.skipUnless(shutil.which("dpkg-buildpackage") and shutil.which("dh") and
                     shutil.which("git"), "dpkg-dev, debhelper or git is not installed")
class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = Path(tempfile.mkdtemp(prefix="deb-"))
        tree = cls.out / "pc-suite"
        for name in source_files():
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(SOURCE / name, tree / name)
        env = dict(os.environ, DEB_BUILD_OPTIONS=f"parallel={os.cpu_count() or 2}")
        p = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree, env=env,
                           capture_output=True, text=True)
        assert p.returncode == 0, (p.stdout + p.stderr)[-4000:]
        cls.deb = next(cls.out.glob("pc-suite_*_amd64.deb"))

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
                         f"/usr/share/applications/org.pcsuite.{program}.desktop",
                         f"/usr/share/metainfo/org.pcsuite.{program}.metainfo.xml",
                         f"/usr/share/icons/hicolor/scalable/apps/org.pcsuite.{program}.svg",
                         f"/usr/share/icons/hicolor/16x16/apps/org.pcsuite.{program}.png",
                         f"/usr/share/pc-suite/screenshots/org.pcsuite.{program}.png",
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
    def test_lintian_finds_nothing_even_pedantic(self):
        changes = next(self.out.glob("pc-suite_*.changes"))
        p = subprocess.run(["lintian", "--pedantic", "--display-info", "--tag-display-limit", "0",
                            str(changes)], capture_output=True, text=True)
        tags = [line for line in p.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:")]
        self.assertEqual(tags, [], p.stdout)


if __name__ == "__main__":
    unittest.main()
