#!/usr/bin/env python3
"""How much a slow terminal holds the machine back: orbits animating on the terminal display in a
pseudo-terminal whose reader drains it at a fixed rate, and the share of time the process spends
blocked writing to it, sampled from /proc (the machine's clock waits while it is blocked).

    bench/terminal_slow_link.py [SECONDS] [COLUMNS ROWS]     (default: 10 s, 320x100)

Rates: 9600 and 115200 bytes a second, and a reader that keeps up (the reference). Uses
build/bin unless PC_BIN_DIR names another folder of programs.
"""

import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BIN = Path(os.environ.get("PC_BIN_DIR", ROOT / "build" / "bin"))
WRITE_SYSCALLS = {"1", "20"}  # write, writev on x86-64


def measure(rate, seconds, columns, rows):
    work = tempfile.mkdtemp()
    for f in (ROOT / "data").iterdir():
        if f.is_file():
            shutil.copy(f, work)
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(work)
        env = dict(os.environ, PC_DISPLAY="terminal", TERM="xterm-256color", COLORTERM="")
        os.execve(str(BIN / "orbits"), [str(BIN / "orbits")], env)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    step = 0.01
    helping = max(1, int(rate * step)) if rate else 1 << 20
    start = time.monotonic()
    samples = blocked = received = 0
    ticks_before = None
    next_sample = start + 2  # start-up is not measured
    while time.monotonic() - start < seconds + 2:
        ready, _, _ = select.select([master], [], [], step)
        if ready:
            try:
                received += len(os.read(master, helping))
            except OSError:
                break
        if rate:
            time.sleep(step)
        now = time.monotonic()
        if now >= next_sample:
            if ticks_before is None:
                stat = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
                ticks_before, wall_before, received = int(stat[11]) + int(stat[12]), now, 0
            try:
                syscall = Path(f"/proc/{pid}/syscall").read_text().split()[0]
            except (OSError, IndexError):
                syscall = ""
            samples += 1
            blocked += syscall in WRITE_SYSCALLS
            next_sample = now + 0.005
    stat = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    cpu = (int(stat[11]) + int(stat[12]) - ticks_before) / os.sysconf("SC_CLK_TCK")
    wall = time.monotonic() - wall_before
    os.kill(pid, 15)
    while not os.waitpid(pid, os.WNOHANG)[0]:  # it writes its goodbye as it ends
        if select.select([master], [], [], 0.05)[0]:
            try:
                os.read(master, 1 << 16)
            except OSError:
                pass
    shutil.rmtree(work, ignore_errors=True)
    return 100 * blocked / max(samples, 1), 100 * cpu / wall, received / wall


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10
    columns, rows = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (320, 100)
    print(f"orbits on a {columns}x{rows} terminal, {seconds:g} s a rate")
    for rate in (0, 115200, 9600):
        blocked, cpu, taken = measure(rate, seconds, columns, rows)
        what = f"{rate} bytes/s" if rate else "a reader that keeps up"
        print(f"  {what:>24}: blocked writing {blocked:5.1f} % of the time, "
              f"{cpu:5.1f} % of a core, {taken / 1000:8.1f} kB/s taken")


if __name__ == "__main__":
    main()
