"""A private X server (Xvfb) for the window tests, with xdotool to drive it.

    with XSession() as x:
        p = x.start("mousetest", workdir)
        wid = x.wait_window("mousetest")
        x.xdotool("key", "Return")

The server's screen is also readable as pixels (`screen_pixel`), through the framebuffer file
Xvfb keeps up to date.
"""

import ctypes
import ctypes.util
import os
import pty
import shutil
import struct
import subprocess
import tempfile
import time
from pathlib import Path

import unittest

from pcrun import BIN_DIR, DATA_DIR, SANITIZED

SCREEN = (1280, 1024)


def _xlib():
    """Xlib through ctypes, with what every use of it here needs declared."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class Unavailable(Exception):
    """No X server can be started here; the reason says why."""


class XSession:
    def __enter__(self):
        for tool, package in (("Xvfb", "xvfb"), ("xdotool", "xdotool")):
            if shutil.which(tool) is None:
                raise Unavailable(f"{tool} is not installed (Debian package {package})")
        self.fbdir = tempfile.mkdtemp(prefix="xvfb-")
        read_end, write_end = os.pipe()
        # Without -noreset a program that was the server's first client failed now and then to
        # open its window on a loaded machine (2 starts in 100; none in 200 with it).
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-noreset", "-fbdir", self.fbdir],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.server.kill()
            err = self.server.communicate()[1].decode("utf-8", "replace").strip().splitlines()
            raise Unavailable("Xvfb did not start: " + (err[-1] if err else "no reason given"))
        self.display = ":" + number.decode().strip()
        self.programs = []
        # The user's settings and remembered windows stay out of the tests.
        self.home = tempfile.mkdtemp(prefix="xsession-home-")
        return self

    def start_window_manager(self):
        """Starts a window manager on the server (fullscreen asks one for the whole screen)."""
        if shutil.which("openbox") is None:
            raise Unavailable("openbox is not installed (Debian package openbox)")
        wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.programs.append(wm)
        time.sleep(0.5)  # it takes the screen over before the first window maps

    def __exit__(self, *exc):
        for p in self.programs:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.server.terminate()
        self.server.communicate()
        shutil.rmtree(self.fbdir, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)

    def env(self, extra=None):
        env = dict(os.environ, DISPLAY=self.display, PC_DISPLAY="window",
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_STATE_HOME=os.path.join(self.home, "state"))
        env.pop("WAYLAND_DISPLAY", None)
        if os.environ.get("PC_SANITIZED") == "1":
            # SDL's video start-up leaves D-Bus and X library blocks behind in libraries it
            # has unloaded by the end, which the leak checker would report and cannot name.
            env["ASAN_OPTIONS"] = "detect_leaks=0"
        env.update(extra or {})
        return {k: v for k, v in env.items() if v is not None}

    def start(self, program, workdir, env=None, args=()):
        """Starts `program` in the window, its standard input a terminal (as from a shell)."""
        master, slave = pty.openpty()
        p = subprocess.Popen([str(BIN_DIR / program), *args], cwd=workdir, env=self.env(env),
                             stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(slave)
        p.pty_master = master
        self.programs.append(p)
        return p

    def finish(self, p, timeout=20):
        """Waits for `p` to end: (exit code, standard error)."""
        try:
            _, err = p.communicate(timeout=timeout)
        finally:
            os.close(p.pty_master)
        return p.returncode, err.decode("utf-8", "replace")

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True,
                           text=True, timeout=30)
        return r.stdout.strip()

    def wait_window(self, title, timeout=None):
        """The id of the window with exactly `title`, once it is shown. A loaded machine (the
        whole test suite at once, a sanitizer) may take long to show it; a program that ended
        instead fails at once with what it said."""
        if timeout is None:
            timeout = 60 if os.environ.get("PC_SANITIZED") == "1" else 30
        deadline = time.monotonic() + timeout
        started = self.programs[-1] if self.programs else None
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$").split()
            if found:
                self.xdotool("windowfocus", "--sync", found[0])
                return found[0]
            if started is not None and started.poll() is not None:
                err = started.stderr.read().decode("utf-8", "replace") if started.stderr else ""
                raise AssertionError(f"no window {title!r}: the program ended with exit code "
                                     f"{started.returncode}: {err.strip()}")
            time.sleep(0.1)
        raise AssertionError(f"no window {title!r} within {timeout} s")

    def window_name(self, wid):
        return self.xdotool("getwindowname", wid)

    def geometry(self, wid):
        """(x, y, width, height) of the window on the screen."""
        out = self.xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=") for line in out.splitlines())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def screen(self):
        """The screen now: a function (x, y) -> (r, g, b)."""
        data = (Path(self.fbdir) / "Xvfb_screen0").read_bytes()
        fields = struct.unpack(">25I", data[:100])
        header_size, bits_per_pixel, bytes_per_line, ncolours = (
            fields[0], fields[11], fields[12], fields[19])
        assert bits_per_pixel == 32, bits_per_pixel
        base = header_size + ncolours * 12

        def pixel(x, y):
            at = base + y * bytes_per_line + x * 4
            b, g, r = data[at], data[at + 1], data[at + 2]
            return r, g, b
        return pixel

    def close_window(self, wid):
        """Asks the window to close, as a window manager's close button does."""
        x11 = _xlib()
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 12)]

        d = x11.XOpenDisplay(self.display.encode())
        assert d, "cannot reach the X server"
        e = ClientMessage()
        e.type = 33  # ClientMessage
        e.window = int(wid)
        e.message_type = x11.XInternAtom(d, b"WM_PROTOCOLS", 0)
        e.format = 32
        e.data[0] = x11.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(d, int(wid), 0, 0, ctypes.byref(e))
        x11.XFlush(d)
        x11.XCloseDisplay(d)

    def icon_size(self, wid):
        """(width, height) of the window's first _NET_WM_ICON, or None when it has none."""
        x11 = _xlib()
        x11.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        d = x11.XOpenDisplay(self.display.encode())
        assert d, "cannot reach the X server"
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x11.XGetWindowProperty(d, int(wid), x11.XInternAtom(d, b"_NET_WM_ICON", 0), 0, 2, 0, 0,
                               ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                               ctypes.byref(after), ctypes.byref(data))
        size = None
        if data.value and count.value == 2:
            values = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))  # format 32 comes as longs
            size = (values[0], values[1])
        if data.value:
            x11.XFree(data)
        x11.XCloseDisplay(d)
        return size


class WindowCase(unittest.TestCase):
    """A test on a private X server of its own (`self.x`), in a working folder seeded from the
    shipped data (`self.workdir`); skipped where no X server can be started."""

    def setUp(self):
        try:
            self.x = XSession().__enter__()
        except Unavailable as e:
            self.skipTest(f"no X server for the window tests: {e}")
        self.addCleanup(self.x.__exit__, None, None, None)
        self.workdir = Path(tempfile.mkdtemp(prefix="e2e-window-"))
        self.addCleanup(shutil.rmtree, self.workdir, True)
        for f in DATA_DIR.iterdir():
            if f.is_file():
                shutil.copy(f, self.workdir / f.name)

    def wait_for(self, what, check, timeout=15):
        """`check()`'s first true value within `timeout` seconds (longer under the sanitizers)."""
        if SANITIZED:
            timeout *= 4
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = check()
            if value:
                return value
            time.sleep(0.05)
        self.fail(f"{what} did not happen within {timeout} s")
