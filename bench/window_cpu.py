#!/usr/bin/env python3
"""CPU of the programs in the window, on a private X server (Xvfb, software GL): each runs for a
while in a state a user leaves it in, and its process's CPU time is read from /proc. Beside
them, in the same run, the plain-SDL reference: bench_window_present's PlainSdlPresentAt70Hz
presents a changed 320x200 picture at 70 frames a second through SDL's renderer in a window of
the size the programs open at (960x720 here).

Usage: bench/window_cpu.py [BIN_DIR [SECONDS [NAME...]]]
Names: roster-idle, surfview-menu, orbits, shadeview-30, plain-sdl (all by default)."""

import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests"), str(ROOT / "tests" / "window")]
os.environ.setdefault(
    "PC_BIN_DIR", str(Path(sys.argv[1]).resolve()) if len(sys.argv) > 1 else str(ROOT / "build" / "bin"))

from pcrun import DATA_DIR  # noqa: E402
from xsession import Unavailable, XSession  # noqa: E402

# name: (program, arguments, keys typed once the window is up)
SCENARIOS = {
    "roster-idle": ("roster", (), ()),
    "surfview-menu": ("surfview", (), ()),
    "orbits": ("orbits", (), ()),
    "shadeview-30": ("shadeview", ("30",), ()),
}


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(x, name, seconds):
    program, args, keys = SCENARIOS[name]
    workdir = Path(tempfile.mkdtemp(prefix=f"bench-{program}-"))
    for f in DATA_DIR.iterdir():
        if f.is_file():
            (workdir / f.name).write_bytes(f.read_bytes())
    p = x.start(program, workdir, args=args)
    wid = x.wait_window(program)
    for k in keys:
        x.xdotool("key", k)
    time.sleep(2)  # start-up over
    before, start = cpu_seconds(p.pid), time.monotonic()
    time.sleep(seconds)
    used, elapsed = cpu_seconds(p.pid) - before, time.monotonic() - start
    print(f"{name:14} {100 * used / elapsed:6.2f} % of a core ({used:.2f} s in {elapsed:.1f} s)")
    x.close_window(wid)
    x.finish(p)


def reference(x):
    """The plain SDL renderer's present, as bench_window_present measures it."""
    bench = Path(os.environ["PC_BIN_DIR"]).parent / "bench" / "bench_window_present"
    if not bench.exists():
        print(f"{'plain-sdl':14} not built ({bench})")
        return
    out = subprocess.run([str(bench), "--benchmark_filter=^PlainSdlPresentAt70Hz/text:0/",
                          "--benchmark_format=json"], env=x.env(), capture_output=True,
                         text=True, timeout=120)
    runs = json.loads(out.stdout)["benchmarks"] if out.returncode == 0 else []
    if not runs or "cpu_percent" not in runs[0]:
        print(f"{'plain-sdl':14} did not run: {out.stderr.strip()[-200:]}")
        return
    print(f"{'plain-sdl':14} {runs[0]['cpu_percent']:6.2f} % of a core (SDL's renderer, "
          "a changed frame every refresh)")


def main():
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    names = sys.argv[3:] or [*SCENARIOS, "plain-sdl"]
    try:
        x = XSession().__enter__()
    except Unavailable as e:
        sys.exit(f"cannot measure: {e}")
    try:
        for name in names:
            if name == "plain-sdl":
                reference(x)
            else:
                measure(x, name, seconds)
    finally:
        x.__exit__(None, None, None)


if __name__ == "__main__":
    main()
