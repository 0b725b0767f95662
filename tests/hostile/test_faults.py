"""Add Student when the class file cannot be written: a read-only folder or file, a size limit
below the record. The error is shown, the class file is byte for byte what it was, and the
program goes on (Load Class still reads the class, and Exit program ends it)."""

import os
import resource
import shutil
import stat
import tempfile
import unittest
from pathlib import Path

from pcrun import DATA_DIR, run

ADD_FRESHMAN = ('key S Enter\nkey Enter\ntext "Smith"\nkey Enter\nidle 1\ntext "John"\n'
                'key Enter\nidle 1\ntext "12345678"\nkey Enter\nkey Space\nkey Down Down Down Down Enter\n'
                'idle 1\ndump error\nkey x\nidle 1\n')
LOAD_FRESHMAN = "key F Enter\nkey Enter\nidle 1\ndump list\nkey Esc\nidle 1\n"
EXIT = "key F Up Enter\n"
NOT_SAVED = "The student was not saved: the class file could not be written."
NOBODY = 65534


def working_folder():
    work = Path(tempfile.mkdtemp(prefix="e2e-faults-"))
    for f in DATA_DIR.iterdir():
        if f.is_file():
            shutil.copy(f, work / f.name)
    (work / "dumps").mkdir()
    return work


class AppendFaults(unittest.TestCase):
    def check(self, work, before, **kw):
        r = run("roster", ADD_FRESHMAN + LOAD_FRESHMAN + EXIT, workdir=work, **kw)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertIn(NOT_SAVED, r.dump("error").row(13))
        class_file = work / "FRESHMAN.DAT"
        if before is None:
            self.assertFalse(class_file.exists())
        else:
            self.assertEqual(class_file.read_bytes(), before)
            self.assertNotIn("Smith  John", "".join(r.dump("list").text))
        return r

    def test_a_size_limit_below_the_record(self):
        work = working_folder()
        before = (work / "FRESHMAN.DAT").read_bytes()
        limit = len(before) + 600  # room for the dumps, not for one more 1268-byte record

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))

        self.check(work, before, preexec_fn=limited)

    def test_a_read_only_folder_and_file(self):
        # As root, permissions do not hold: the program then runs as the user nobody.
        as_root = os.geteuid() == 0
        if as_root and not shutil.which("setpriv"):
            self.skipTest("running as root without setpriv to drop to another user")
        for existing in (True, False):
            with self.subTest(class_file_exists=existing):
                work = working_folder()
                class_file = work / "FRESHMAN.DAT"
                if existing:
                    class_file.chmod(0o444)
                    before = class_file.read_bytes()
                else:
                    class_file.unlink()
                    before = None
                (work / "dumps").chmod(0o777)
                work.chmod(0o555)
                try:
                    wrap = (["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
                             "--clear-groups"] if as_root else [])
                    self.check(work, before, wrapper=wrap)
                finally:
                    work.chmod(0o755)
                    if class_file.exists():
                        class_file.chmod(stat.S_IRUSR | stat.S_IWUSR)


if __name__ == "__main__":
    unittest.main()
