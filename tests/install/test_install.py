"""The suite as a user gets it: installed with DESTDIR into a scratch folder, every program run
through the installed launcher pc-suite with HOME in a scratch folder, the data folders it makes,
and the launcher's own command line."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from pcrun import BIN_DIR, PROGRAMS

BUILD_DIR = BIN_DIR.parent
CMAKE = os.environ.get("PC_CMAKE", "cmake")
# A script that ends each program at once, and the arguments it needs.
QUICK = {
    "roster": ("key F Up Enter\n", []),
    "surfview": ("key 5\n", []),
    "shadeview": ("key Esc\n", ["8"]),
    "orbits": ("key Esc\n", []),
    "skyintro": ("key Space\n", []),
    "mousetest": ("key Enter\n", []),
}
ADD_JUNIOR_SMITH = ('key S Enter\nkey Enter\ntext "Smith"\nkey Enter\nidle 1\ntext "John"\n'
                    'key Enter\nidle 1\ntext "12345678"\nkey Enter\nkey Down Down Space\nidle 1\n'
                    'key Down Down Enter\nidle 1\nkey F Up Enter\n')


def scratch(test, prefix):
    folder = Path(tempfile.mkdtemp(prefix=prefix))
    test.addCleanup(shutil.rmtree, folder, True)
    return folder


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = Path(tempfile.mkdtemp(prefix="install-"))
        p = subprocess.run([CMAKE, "--install", str(BUILD_DIR), "--prefix", "/usr"],
                           env={**os.environ, "DESTDIR": str(cls.root)}, capture_output=True,
                           text=True)
        assert p.returncode == 0, p.stderr
        cls.usr = cls.root / "usr"
        cls.launcher = cls.usr / "bin" / "pc-suite"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, True)

    def launch(self, *args, home, script=None, env=None, cwd=None):
        full = {k: v for k, v in os.environ.items()
                if k not in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                             "PC_SUITE_HOME", "PC_DUMP_DIR", "PC_SCRIPT")}
        full.update({"HOME": str(home), "PC_DISPLAY": "headless"})
        if script is not None:
            path = home / "script"
            path.write_text(script, encoding="utf-8")
            full["PC_SCRIPT"] = str(path)
        full.update(env or {})
        return subprocess.run([str(self.launcher), *map(str, args)], env=full, cwd=cwd or home,
                              capture_output=True, text=True, timeout=120)

    def test_the_layout(self):
        for name in (*PROGRAMS, "classfile", "starspic"):
            self.assertTrue(os.access(self.usr / "lib/pc-suite" / name, os.X_OK), name)
        share = self.usr / "share"
        for program in PROGRAMS:
            app = f"org.pcsuite.{program}"
            self.assertTrue((share / f"applications/{app}.desktop").is_file())
            self.assertTrue((share / f"metainfo/{app}.metainfo.xml").is_file())
            self.assertTrue((share / f"man/man6/pc-suite-{program}.6.gz").is_file())
            self.assertTrue((share / f"icons/hicolor/scalable/apps/{app}.svg").is_file())
            for size in (16, 24, 32, 48, 64, 128, 256):
                icon = share / f"icons/hicolor/{size}x{size}/apps/{app}.png"
                self.assertEqual(icon.read_bytes()[16:24],
                                 size.to_bytes(4, "big") * 2, icon)  # the PNG's width, height
            shot = share / f"pc-suite/screenshots/{app}.png"
            self.assertEqual(shot.read_bytes()[16:24], (1280).to_bytes(4, "big") +
                             (960).to_bytes(4, "big"), shot)  # 4:3
        self.assertTrue((share / "man/man6/pc-suite.6.gz").is_file())
        self.assertTrue((share / "man/man1/pc-suite-classfile.1.gz").is_file())
        for doc in ("README.md", "copyright", "changelog.gz"):
            self.assertTrue((share / "doc/pc-suite" / doc).is_file(), doc)
        for name in ("FRESHMAN.DAT", "SOPHMR.DAT", "JUNIOR.DAT", "SENIOR.DAT"):
            self.assertTrue((share / "pc-suite/roster/sample" / name).is_file(), name)
        self.assertTrue((share / "pc-suite/roster/MainMenu.HLP").is_file())
        self.assertTrue((share / "pc-suite/surfview/BOX.DAT").is_file())
        self.assertTrue((share / "pc-suite/skyintro/STARS.PIC").is_file())

    def test_a_software_centre_takes_every_entry(self):
        share = self.usr / "share"
        changelog = (Path(__file__).resolve().parents[2] / "debian/changelog").read_text()
        newest = changelog.split(" (", 1)[1].split(")", 1)[0]
        for program in PROGRAMS:
            app = f"org.pcsuite.{program}"
            with self.subTest(program=program):
                entry, info = share / f"applications/{app}.desktop", share / f"metainfo/{app}.metainfo.xml"
                if shutil.which("desktop-file-validate"):
                    p = subprocess.run(["desktop-file-validate", "--no-hints", str(entry)],
                                       capture_output=True, text=True)
                    self.assertEqual(p.stdout + p.stderr, "")
                if shutil.which("appstreamcli"):
                    p = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net",
                                        str(info)], capture_output=True, text=True)
                    self.assertEqual(p.returncode, 0, p.stdout)
                    self.assertNotIn("\nI:", p.stdout)
                text = info.read_text()
                self.assertIn(f'<release version="{newest}"', text)  # from the changelog
                self.assertIn(f"screenshots/{app}.png</image>", text)
                # The window's class is the id, and the old name still leads to the entry.
                entry_text = entry.read_text()
                self.assertIn(f"X-Flatpak-RenamedFrom=pc-suite-{program}.desktop;", entry_text)
                if program != "roster":
                    self.assertIn(f"StartupWMClass={app}\n", entry_text)
                # One main category, first.
                categories = entry_text.split("Categories=")[1].split("\n")[0].rstrip(";")
                main = {"Office", "Education", "Utility", "Science", "Game", "Graphics",
                        "Development", "System", "Network", "AudioVideo", "Settings"}
                self.assertEqual(len(main & set(categories.split(";"))), 1, categories)

    def test_every_program_runs_in_its_own_seeded_data_folder(self):
        home = scratch(self, "home-")
        for program in PROGRAMS:
            script, args = QUICK[program]
            p = self.launch(program, *args, home=home, script=script)
            self.assertEqual(p.returncode, 0, f"{program}: {p.stderr}")
            folder = home / ".local/share/pc-suite" / program
            self.assertTrue(folder.is_dir(), program)
            shipped = self.usr / "share/pc-suite" / program
            shipped_files = [f for f in shipped.iterdir() if f.is_file()] if shipped.is_dir() else []
            self.assertEqual(sorted(f.name for f in folder.iterdir()),
                             sorted(f.name for f in shipped_files), program)
            for f in shipped_files:
                self.assertEqual((folder / f.name).read_bytes(), f.read_bytes(), f.name)
        self.assertEqual(oct((home / ".local/share/pc-suite").stat().st_mode & 0o777), "0o700")

    def test_a_new_data_folder_has_no_class_files_until_the_sample_is_asked_for(self):
        home = scratch(self, "home-")
        folder = home / ".local/share/pc-suite/roster"
        p = self.launch("roster", home=home, script=QUICK["roster"][0])
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(sorted(f.name for f in folder.iterdir()),
                         ["AddStud.HLP", "AutoSave.HLP", "Changedr.HLP", "MainMenu.HLP"])
        p = self.launch("sample", "roster", home=home)
        self.assertEqual((p.returncode, p.stdout),
                         (0, f"pc-suite: sample data in {folder}: FRESHMAN.DAT, JUNIOR.DAT, "
                             "SENIOR.DAT, SOPHMR.DAT\n"), p.stderr)
        sample = self.usr / "share/pc-suite/roster/sample"
        for f in sample.iterdir():
            self.assertEqual((folder / f.name).read_bytes(), f.read_bytes(), f.name)
        # Once a folder holds class files, the sample never goes over them.
        (folder / "SENIOR.DAT").write_bytes(b"")
        p = self.launch("sample", "roster", home=home)
        self.assertEqual(p.returncode, 1)
        self.assertIn("holds data of its own", p.stderr)
        self.assertEqual((folder / "SENIOR.DAT").read_bytes(), b"")
        for args, why in ((["sample", "surfview"], "surfview has no sample data"),
                          (["sample", "nonsense"], "unknown program"), (["sample"], "usage")):
            p = self.launch(*args, home=home)
            self.assertEqual(p.returncode, 2, args)
            self.assertIn(why, p.stderr)

    def test_added_students_land_in_the_data_folder_and_are_kept(self):
        home = scratch(self, "home-")
        self.assertEqual(self.launch("sample", "roster", home=home).returncode, 0)
        shipped = (self.usr / "share/pc-suite/roster/sample/JUNIOR.DAT").read_bytes()
        p = self.launch("roster", home=home, script=ADD_JUNIOR_SMITH)
        self.assertEqual(p.returncode, 0, p.stderr)
        junior = home / ".local/share/pc-suite/roster/JUNIOR.DAT"
        added = junior.read_bytes()
        self.assertEqual(len(added), len(shipped) + 1268)
        self.assertEqual(added[:len(shipped)], shipped)
        self.assertEqual(added[len(shipped) + 5:len(shipped) + 10], b"Smith")
        # A second run seeds nothing over what the first left, nor over a file put back by hand.
        (home / ".local/share/pc-suite/roster/FRESHMAN.DAT").write_bytes(b"")
        p = self.launch("roster", home=home, script=QUICK["roster"][0])
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(junior.read_bytes(), added)
        self.assertEqual((junior.parent / "FRESHMAN.DAT").read_bytes(), b"")

    def test_the_data_folder_follows_pc_suite_home_and_xdg_data_home(self):
        home = scratch(self, "home-")
        cases = [
            ({}, home / ".local/share/pc-suite/surfview"),
            ({"XDG_DATA_HOME": str(home / "xdg")}, home / "xdg/pc-suite/surfview"),
            ({"XDG_DATA_HOME": "relative/ignored"}, home / ".local/share/pc-suite/surfview"),
            ({"PC_SUITE_HOME": str(home / "school"), "XDG_DATA_HOME": str(home / "xdg")},
             home / "school/surfview"),
        ]
        for env, folder in cases:
            where = self.launch("where", "surfview", home=home, env=env)
            self.assertEqual((where.returncode, where.stdout), (0, f"{folder}\n"), env)
        self.assertEqual(list(home.iterdir()), [], "where makes nothing")
        for env, folder in cases:
            p = self.launch("surfview", home=home, env=env, script="key 5\n")
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertTrue((folder / "BOX.DAT").is_file(), env)

    def test_help_version_and_what_it_refuses(self):
        home = scratch(self, "home-")
        p = self.launch("--help", home=home)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stderr, "")
        for text in (*PROGRAMS, "classfile", "starspic", "PC_DISPLAY", "PC_SPEED",
                     f"{home}/.config/pc-suite/pc.ini", f"{home}/.local/share/pc-suite/PROGRAM",
                     f"{self.usr}/share/pc-suite/PROGRAM"):
            self.assertIn(text, p.stdout)
        p = self.launch("--version", home=home)
        self.assertEqual((p.returncode, p.stdout), (0, "pc-suite 1.0.0\n"))
        for args in ([], ["chess"], ["--frobnicate"], ["-x", "roster"], ["where"],
                     ["where", "classfile"], ["--help", "roster"]):
            p = self.launch(*args, home=home)
            self.assertEqual(p.returncode, 2, args)
            self.assertEqual(p.stdout, "", args)
            self.assertEqual(len(p.stderr.splitlines()), 1, (args, p.stderr))
            self.assertTrue(p.stderr.startswith("pc-suite: "), p.stderr)
        self.assertFalse((home / ".local").exists(), "nothing refused makes a data folder")

    def test_a_program_gets_exactly_its_arguments(self):
        home = scratch(self, "home-")
        # shadeview answers a bad grid size itself, with its usage line and exit code 2.
        for args in (["--help"], ["where"], ["64"]):
            p = self.launch("shadeview", *args, home=home, script="key Esc\n")
            self.assertEqual(p.returncode, 2, args)
            self.assertIn("shadeview", p.stderr)
            self.assertNotIn("pc-suite", p.stderr)

    def test_relative_paths_in_the_settings_name_what_the_user_meant(self):
        home = scratch(self, "home-")
        (home / "keys").write_text("dump here\nkey Esc\n")
        (home / "out").mkdir()
        p = self.launch("orbits", home=home, env={"PC_SCRIPT": "keys", "PC_DUMP_DIR": "out"})
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue((home / "out/here.json").is_file())

    def test_the_tools_run_in_the_current_folder(self):
        home = scratch(self, "home-")
        work = scratch(self, "work-")
        p = self.launch("classfile", "--help", home=home, cwd=work)
        self.assertEqual(p.returncode, 0)
        self.assertTrue(p.stdout.startswith("usage: classfile list CLASS.DAT\n"), p.stdout)
        p = self.launch("starspic", home=home, cwd=work)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual((work / "STARS.PIC").read_bytes(),
                         (self.usr / "share/pc-suite/skyintro/STARS.PIC").read_bytes())
        self.assertFalse((home / ".local").exists())

    def test_a_data_folder_that_cannot_be_made_is_reported(self):
        home = scratch(self, "home-")
        (home / "file").write_text("not a folder")
        p = self.launch("orbits", home=home, env={"PC_SUITE_HOME": str(home / "file")},
                        script="key Esc\n")
        self.assertEqual(p.returncode, 1)
        self.assertIn("cannot make the data folder", p.stderr)
        self.assertEqual((home / "file").read_text(), "not a folder")
        # A relative PC_SUITE_HOME from a current folder that is gone: a reason, not an abort.
        gone = home / "gone"
        gone.mkdir()
        p = subprocess.run(["sh", "-c", f'cd "{gone}" && rmdir "{gone}" && exec "{self.launcher}" '
                            "where roster"], env={**os.environ, "PC_SUITE_HOME": "school"},
                           capture_output=True, text=True)
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertTrue(p.stderr.startswith("pc-suite: "), p.stderr)


class BuildTree(unittest.TestCase):
    def test_the_build_trees_launcher_seeds_from_the_build_tree(self):
        home = scratch(self, "home-")
        env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME", "PC_SUITE_HOME")}
        script = home / "script"
        script.write_text("key 5\n")
        env.update({"HOME": str(home), "PC_DISPLAY": "headless", "PC_SCRIPT": str(script)})
        p = subprocess.run([str(BIN_DIR / "pc-suite"), "surfview"], env=env, capture_output=True,
                           text=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual((home / ".local/share/pc-suite/surfview/BOX.DAT").read_bytes(),
                         (BUILD_DIR / "share/pc-suite/surfview/BOX.DAT").read_bytes())

    def test_every_program_target_is_the_program(self):
        for program in PROGRAMS:
            p = subprocess.run([CMAKE, "--build", str(BUILD_DIR), "--target", program],
                               capture_output=True, text=True)
            self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
            self.assertTrue(os.access(BIN_DIR / program, os.X_OK), program)


if __name__ == "__main__":
    unittest.main()
