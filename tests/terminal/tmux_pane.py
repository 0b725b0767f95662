"""Runs a program of the suite on the terminal display inside a real terminal: a tmux pane.

    with Pane("roster", 80, 25) as p:
        p.start()
        p.wait_for_text("File")
        p.keys("Enter")
        ...

The pane runs the program with PC_DISPLAY=terminal under job_shell.py, a job-control shell
that leaves the terminal's settings alone and writes the exit code to a file. The terminal's settings (`stty -g`) and
tmux's view of its modes are read from outside, so nothing in the pane touches them.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from pcrun import BIN_DIR, DATA_DIR, SANITIZED

JOB_SHELL = Path(__file__).resolve().parent / "job_shell.py"
PATIENCE_S = 60 if SANITIZED else 20
_count = 0


class Pane:
    def __init__(self, program, width, height, term="tmux-256color", env=None, files=None, via=()):
        global _count
        _count += 1
        self.program = program
        self.dir = Path(tempfile.mkdtemp(prefix=f"term-{program}-"))
        if DATA_DIR.is_dir():
            for f in DATA_DIR.iterdir():
                if f.is_file():
                    shutil.copy(f, self.dir / f.name)
        for name, content in (files or {}).items():
            (self.dir / name).write_bytes(content.encode() if isinstance(content, str) else content)
        # The user's settings and remembered windows stay out of the tests.
        self.home = Path(tempfile.mkdtemp(prefix=f"term-{program}-home-"))
        exports = {"PC_DISPLAY": "terminal", "TERM": term, "COLORTERM": "",
                   "XDG_CONFIG_HOME": str(self.home / "config"),
                   "XDG_STATE_HOME": str(self.home / "state")}
        exports.update(env or {})
        lines = ["cd " + _quote(str(self.dir)), "unset PC_SCRIPT PC_DUMP_DIR"]
        lines += [f"export {k}={_quote(v)}" for k, v in exports.items()]
        # `via`: a command the program runs through (a slow link, say).
        lines.append("exec " + " ".join(_quote(a) for a in [sys.executable, str(JOB_SHELL), str(self.dir),
                                                   *via, str(BIN_DIR / program)]))
        (self.dir / "run.sh").write_text("\n".join(lines) + "\n")
        self.server = f"pcterm-{os.getpid()}-{_count}"
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", str(width),
                  "-y", str(height), "sh " + _quote(str(self.dir / "run.sh")))
        self.tmux("set-option", "-g", "status", "off")
        self.tty = self.format("pane_tty")
        self.stty_before = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        subprocess.run(["tmux", "-L", self.server, "kill-server"], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)

    def tmux(self, *args):
        r = subprocess.run(["tmux", "-L", self.server, *args], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def format(self, name):
        """A tmux format variable of the pane (alternate_on, cursor_flag, mouse_any_flag, ...)."""
        return self.tmux("display-message", "-p", "-t", "main", "#{" + name + "}").strip()

    def stty(self):
        return subprocess.run(["stty", "-F", self.tty, "-g"], capture_output=True, text=True,
                              check=True).stdout.strip()

    def left_as_found(self):
        """How the terminal differs from how the program found it, as (what, now, then) for
        each difference: its settings, the main screen, the cursor and the modes a display
        may switch."""
        expected = (("the terminal's settings", self.stty(), self.stty_before),
                    ("main screen back", self.format("alternate_on"), "0"),
                    ("cursor shown", self.format("cursor_flag"), "1"),
                    ("mouse reports off", self.format("mouse_any_flag"), "0"),
                    ("cursor keys in normal mode", self.format("keypad_cursor_flag"), "0"),
                    ("automatic margins on", self.format("wrap_flag"), "1"))
        return [(what, now, then) for what, now, then in expected if now != then]

    def start(self):
        self.stty_before = self.stty()
        (self.dir / "start").touch()

    def screen(self):
        """The pane's lines as shown."""
        return self.tmux("capture-pane", "-p", "-N", "-t", "main").split("\n")

    def screen_with_colours(self):
        """The pane's lines with SGR sequences, as tmux understood the program's colours; the
        blanks at a line's end kept, as they may have a colour."""
        return self.tmux("capture-pane", "-p", "-e", "-N", "-t", "main").split("\n")

    def keys(self, *names):
        """Keys by tmux name (Enter, Escape, Up, F1, C-c, ...); tmux sends the terminal's bytes."""
        for name in names:
            self.tmux("send-keys", "-t", "main", name)
            time.sleep(0.08)

    def type(self, text):
        self.tmux("send-keys", "-t", "main", "-l", text)

    def raw(self, data: bytes):
        """Bytes straight into the pane's input, as a terminal would send them."""
        self.tmux("send-keys", "-t", "main", "-H", *[f"{b:02x}" for b in data])

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            if predicate():
                return
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}; the pane shows:\n" +
                             "\n".join(self.screen()))

    def wait_for_text(self, text):
        self.wait_for(lambda: any(text in line for line in self.screen()), repr(text))

    def program_pid(self):
        """The program's process: the child of the pane's shell."""
        shell = self.format("pane_pid")
        for entry in Path("/proc").iterdir():
            if entry.name.isdigit():
                try:
                    fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if fields[1] == shell and (entry / "exe").resolve().name == self.program:
                    return int(entry.name)
        raise AssertionError(f"{self.program} is not running")

    def signal(self, sig):
        os.kill(self.program_pid(), sig)

    def stopped(self):
        return (self.dir / "stopped").exists()

    def continue_in_foreground(self):
        (self.dir / "continue").touch()

    def exit_code(self):
        """Waits for the program to end; its exit code."""
        path = self.dir / "code.txt"
        self.wait_for(lambda: path.exists() and path.read_text().strip() != "", "the program's end")
        return int(path.read_text())


def _quote(s):
    return "'" + s.replace("'", "'\\''") + "'"
