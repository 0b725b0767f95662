"""Helpers for the roster's end-to-end tests: runs, screen rows and attributes, class files."""

import fcntl
import os
import re
import struct
import time

from pcrun import run

BAR = "     File      Student      Tools      Options      Printer      Help           "
DESKTOP = "▒" * 80
FRAME = {"tl": "╔", "tr": "╗", "bl": "╚", "br": "╝", "h": "═", "v": "║"}


def roster(script, files=None, env=None, seed_data=True):
    """Runs roster headless; the script should end the program (or the run ends with 124)."""
    return run("roster", script, files=files, env=env, seed_data=seed_data)


def text(dump, x, y, n):
    """The n characters from the 1-based cell (x, y)."""
    return dump.text[y - 1][x - 1:x - 1 + n]


def attrs(dump, x, y, n):
    """The n attributes from the 1-based cell (x, y)."""
    return dump.attr[y - 1][x - 1:x - 1 + n]


def padded(s, width, lead):
    """What write_padded shows: lead - 1 spaces, the text, spaces, cut to width."""
    return (" " * (lead - 1) + s).ljust(width)[:width]


def real48(value):
    """The six bytes of the 48-bit real for a value that fits (exact for the values tests use)."""
    if value == 0:
        return bytes(6)
    sign = 0x80 if value < 0 else 0
    m, e = abs(value), 0
    while m >= 2:
        m, e = m / 2, e + 1
    while m < 1:
        m, e = m * 2, e - 1
    fraction = round((m - 1) * 2 ** 39)
    b = bytearray([e + 129]) + fraction.to_bytes(5, "little")
    b[5] |= sign
    return bytes(b)


def record(last, first="", ident=0, hours=0.0, year=1, raw_last=None):
    """One 1268-byte class-file record; names are code-page-437 text (or raw bytes)."""
    def name(s):
        data = s.encode("cp437")[:15]
        return bytes([len(data)]) + data.ljust(15, b"\0")
    last_field = raw_last if raw_last is not None else name(last)
    body = struct.pack("<i", ident) + last_field + name(first) + real48(hours) + bytes([year])
    return body.ljust(1268, b"\0")


def class_file(names, year=1):
    """A class file of one record per last name, ids 1001.., 1.5 hours each."""
    return b"".join(record(n, "F", 1001 + i, 1.5, year) for i, n in enumerate(names))


def lock_class(f, kind=fcntl.F_WRLCK):
    """Locks the open file `f` whole as a roster and classfile do (an open file's lock,
    F_OFD_SETLKW), waiting for it; F_UNLCK lets it go."""
    whole = struct.pack("@hhqqi4x", kind, os.SEEK_SET, 0, 0, 0)
    fcntl.fcntl(f, fcntl.F_OFD_SETLKW if kind != fcntl.F_UNLCK else fcntl.F_OFD_SETLK, whole)


def blocked_on(path, timeout_s=60):
    """Waits until some process waits for a lock on `path` (a line "-> OFDLCK" in /proc/locks)."""
    inode = os.stat(path).st_ino
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        with open("/proc/locks") as f:
            if any("->" in line and re.search(rf":{inode} ", line) for line in f):
                return True
        time.sleep(0.01)
    return False
