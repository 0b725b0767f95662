#!/usr/bin/env python3
"""Wake-ups and CPU of a program waiting for a key, in a real terminal (a tmux pane) and in a
window (a private Xvfb), each beside a reference measured the same way in the same run: a program
blocked in a read of its terminal (`cat`).

A wake-up is a voluntary context switch of any of the process's threads (each time a thread
blocked and was woken), read from /proc/PID/task/*/status.

Usage: bench/idle_wakeups.py [--seconds S] [--program P] [--keys K...] [terminal] [window]
  --keys sends tmux keys (terminal) / xdotool keys (window) first, e.g. to reach a menu.
Uses build/bin unless PC_BIN_DIR names another folder of programs."""

import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
os.environ.setdefault("PC_BIN_DIR", str(ROOT / "build" / "bin"))
sys.path[:0] = [str(ROOT / "tests"), str(ROOT / "tests" / "terminal"), str(ROOT / "tests" / "window")]

from tmux_pane import Pane  # noqa: E402
from xsession import Unavailable, XSession  # noqa: E402

SETTLE_S = 2  # start-up and the first picture are not idle time


def counters(pid):
    """(wake-ups, CPU seconds) of process `pid` so far, all threads."""
    wakeups = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            for line in (task / "status").read_text().splitlines():
                if line.startswith("voluntary_ctxt_switches:"):
                    wakeups += int(line.split()[1])
        except OSError:
            pass  # a thread ended meanwhile
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return wakeups, cpu


def measure(pid, seconds):
    """(wake-ups a second, % of a core) of `pid` over `seconds`."""
    w0, c0 = counters(pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    w1, c1 = counters(pid)
    elapsed = time.monotonic() - t0
    return (w1 - w0) / elapsed, 100 * (c1 - c0) / elapsed


def in_terminal(program, keys, seconds):
    with Pane(program, 80, 25) as p:
        p.start()
        time.sleep(SETTLE_S)
        p.keys(*keys)
        time.sleep(SETTLE_S if keys else 0)
        figures = measure(p.program_pid(), seconds)
    server = f"pcbench-ref-{os.getpid()}"
    subprocess.run(["tmux", "-L", server, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                    "-y", "25", "exec cat"], check=True)
    try:
        shell = subprocess.run(["tmux", "-L", server, "display-message", "-p", "#{pane_pid}"],
                               capture_output=True, text=True, check=True).stdout.strip()
        time.sleep(0.5)
        reference = measure(int(shell), seconds)
    finally:
        subprocess.run(["tmux", "-L", server, "kill-server"], capture_output=True)
    return figures, reference


def in_window(program, keys, seconds):
    with XSession() as x:
        workdir = tempfile.mkdtemp(prefix=f"bench-{program}-")
        p = x.start(program, workdir)
        wid = x.wait_window(program)
        time.sleep(SETTLE_S)
        if keys:
            x.xdotool("key", "--window", wid, *keys)
            time.sleep(SETTLE_S)
        figures = measure(p.pid, seconds)
        x.close_window(wid)
        x.finish(p)
        ref = subprocess.Popen(["cat"], stdin=subprocess.PIPE)
        time.sleep(0.5)
        reference = measure(ref.pid, seconds)
        ref.kill()
        ref.wait()
    return figures, reference


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--program", default="roster")
    ap.add_argument("--keys", nargs="*", default=[])
    ap.add_argument("where", nargs="*", default=["terminal", "window"])
    a = ap.parse_args()
    for where in a.where:
        try:
            run = in_terminal if where == "terminal" else in_window
            (w, c), (rw, rc) = run(a.program, a.keys, a.seconds)
        except Unavailable as e:
            print(f"{where}: cannot measure: {e}")
            continue
        print(f"{a.program} idle, {where}: {w:.1f} wake-ups/s, {c:.2f} % of a core; "
              f"reference (cat blocked in read): {rw:.1f} wake-ups/s, {rc:.2f} %")


if __name__ == "__main__":
    main()
