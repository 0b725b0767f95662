"""A class folder on a file system that takes no locks, as a share without its lock service is:
a FUSE file system passing every call through to a folder, and answering every lock ENOLCK.

Run as `python3 lockless.py FOLDER MOUNTPOINT`, it serves until unmounted; `lockless_folder()`
mounts one for a test, or skips the test where FUSE cannot be mounted (no /dev/fuse, not
root, no fusepy)."""

import contextlib
import errno
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path


@contextlib.contextmanager
def lockless_folder():
    """Yields an empty folder whose file system refuses every lock; unmounts it after."""
    try:
        import fusepy  # noqa: F401  (only to know it is there)
    except ImportError:
        raise unittest.SkipTest("no fusepy (python3-fusepy) to make a file system without locks")
    if not os.path.exists("/dev/fuse") or os.geteuid() != 0:
        raise unittest.SkipTest("FUSE cannot be mounted here (it needs /dev/fuse and root)")
    top = Path(tempfile.mkdtemp(prefix="e2e-lockless-"))
    (top / "disk").mkdir()
    (top / "share").mkdir()
    server = subprocess.Popen([sys.executable, __file__, str(top / "disk"), str(top / "share")],
                              stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + 30
        while not os.path.ismount(top / "share"):
            if server.poll() is not None or time.monotonic() > deadline:
                raise unittest.SkipTest("FUSE could not mount: " + server.stderr.read()[-300:])
            time.sleep(0.02)
        yield top / "share"
    finally:
        subprocess.run(["umount", str(top / "share")], stderr=subprocess.DEVNULL)
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        server.stderr.close()
        shutil.rmtree(top, ignore_errors=True)


def serve(folder, mountpoint):
    from fusepy import FUSE, FuseOSError, Operations

    class Lockless(Operations):
        def _at(self, path):
            return os.path.join(folder, path.lstrip("/"))

        def getattr(self, path, fh=None):
            st = os.lstat(self._at(path))
            return {k: getattr(st, k) for k in ("st_atime", "st_ctime", "st_gid", "st_mode",
                                                "st_mtime", "st_nlink", "st_size", "st_uid")}

        def readdir(self, path, fh):
            return [".", ".."] + os.listdir(self._at(path))

        def statfs(self, path):
            st = os.statvfs(self._at(path))
            return {k: getattr(st, k) for k in ("f_bavail", "f_bfree", "f_blocks", "f_bsize",
                                                "f_favail", "f_ffree", "f_files", "f_flag",
                                                "f_frsize", "f_namemax")}

        def open(self, path, flags):
            return os.open(self._at(path), flags & ~os.O_APPEND)

        def create(self, path, mode, fi=None):
            return os.open(self._at(path), os.O_RDWR | os.O_CREAT | os.O_EXCL, mode)

        def read(self, path, size, offset, fh):
            return os.pread(fh, size, offset)

        def write(self, path, data, offset, fh):
            return os.pwrite(fh, data, offset)

        def truncate(self, path, length, fh=None):
            os.truncate(self._at(path), length)

        def flush(self, path, fh):
            return 0

        def fsync(self, path, datasync, fh):
            os.fsync(fh)

        def release(self, path, fh):
            os.close(fh)

        def unlink(self, path):
            os.unlink(self._at(path))

        def rename(self, old, new):
            os.rename(self._at(old), self._at(new))

        def mkdir(self, path, mode):
            os.mkdir(self._at(path), mode)

        def rmdir(self, path):
            os.rmdir(self._at(path))

        def chmod(self, path, mode):
            os.chmod(self._at(path), mode)

        def chown(self, path, uid, gid):
            os.chown(self._at(path), uid, gid)

        def utimens(self, path, times=None):
            os.utime(self._at(path), times)

        def lock(self, path, fh, cmd, lock):
            raise FuseOSError(errno.ENOLCK)

    FUSE(Lockless(), mountpoint, foreground=True, nothreads=True)


if __name__ == "__main__":
    serve(sys.argv[1], sys.argv[2])
