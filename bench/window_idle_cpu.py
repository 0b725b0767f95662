#!/usr/bin/env python3
"""roster's idle CPU in the window: roster waits in its menu bar on a private X server while its
process's CPU time is read from /proc.

Usage: bench/window_idle_cpu.py [BIN_DIR [SECONDS [PROGRAM]]]  (another program waiting for a
key can be measured the same way)"""

import os
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests"), str(ROOT / "tests" / "window")]
os.environ.setdefault(
    "PC_BIN_DIR", str(Path(sys.argv[1]).resolve()) if len(sys.argv) > 1 else str(ROOT / "build" / "bin"))

from xsession import Unavailable, XSession  # noqa: E402


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    program = sys.argv[3] if len(sys.argv) > 3 else "roster"
    try:
        x = XSession().__enter__()
    except Unavailable as e:
        sys.exit(f"cannot measure: {e}")
    try:
        workdir = tempfile.mkdtemp(prefix="bench-roster-")
        p = x.start(program, workdir)
        wid = x.wait_window(program)
        time.sleep(2)  # start-up over
        before, start = cpu_seconds(p.pid), time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_seconds(p.pid) - before, time.monotonic() - start
        print(f"{program} idle in a window: {100 * used / elapsed:.2f} % CPU "
              f"({used:.2f} s in {elapsed:.1f} s)")
        x.close_window(wid)
        x.finish(p)
    finally:
        x.__exit__(None, None, None)


if __name__ == "__main__":
    main()
