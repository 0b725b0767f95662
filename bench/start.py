#!/usr/bin/env python3
"""A program's start, from exec to exit, beside a reference measured in the same run by
hyperfine: mousetest ended at once by the script "key Enter",
  headless and in a terminal (a tmux pane) beside a C program that only returns, and
  in a window (a private Xvfb) beside a bare SDL program that opens a window and presents once.
Medians and minimums, as a busy machine throws long outliers into the means.

Usage: bench/start.py [--runs N] [headless] [terminal] [window]
Uses build/ unless PC_BUILD_DIR names another build folder."""

import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(os.environ.get("PC_BUILD_DIR", ROOT / "build")).resolve()
os.environ.setdefault("PC_BIN_DIR", str(BUILD / "bin"))
sys.path[:0] = [str(ROOT / "tests"), str(ROOT / "tests" / "window")]

from xsession import Unavailable, XSession  # noqa: E402

PROGRAM = BUILD / "bin" / "mousetest"


def hyperfine_command(reference, runs, json_path, output="null"):
    return ["hyperfine", "-N", "--warmup", "5", "--runs", str(runs), f"--output={output}",
            "--export-json", str(json_path), "-n", "reference", str(reference),
            "-n", "mousetest", str(PROGRAM)]


def figures(json_path):
    """{command: (median, min)} in milliseconds."""
    results = json.loads(Path(json_path).read_text())["results"]
    return {r["command"]: (r["median"] * 1000, r["min"] * 1000) for r in results}


def settings(work):
    """A settings and state folder of the run's own, and the script."""
    (work / "script").write_text("key Enter\n")
    return {"PC_SCRIPT": str(work / "script"), "XDG_CONFIG_HOME": str(work),
            "XDG_STATE_HOME": str(work)}


def headless(runs, work):
    env = dict(os.environ, PC_DISPLAY="headless", **settings(work))
    subprocess.run(hyperfine_command(BUILD / "bench" / "start_reference", runs, work / "h.json"),
                   env=env, check=True, stdout=subprocess.DEVNULL)
    return figures(work / "h.json")


def terminal(runs, work):
    # hyperfine runs in the pane, so that the programs' output is the pane's terminal.
    exports = dict(PC_DISPLAY="terminal", TERM="tmux-256color", **settings(work))
    command = hyperfine_command(BUILD / "bench" / "start_reference", runs, work / "t.json",
                                output="inherit")
    shell = " ".join(f"{k}={shlex.quote(v)}" for k, v in exports.items()) + " " + \
        " ".join(map(shlex.quote, command)) + f" 2>{work / 't.err'}; touch {work / 'done'}"
    server = f"pcbench-start-{os.getpid()}"
    subprocess.run(["tmux", "-L", server, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                    "-y", "25", shell], check=True)
    try:
        while not (work / "done").exists():
            time.sleep(0.2)
    finally:
        subprocess.run(["tmux", "-L", server, "kill-server"], capture_output=True)
    if not (work / "t.json").exists():
        sys.exit("terminal: " + (work / "t.err").read_text())
    return figures(work / "t.json")


def window(runs, work):
    with XSession() as x:
        env = x.env(settings(work))
        subprocess.run(hyperfine_command(BUILD / "bench" / "window_start_reference", runs,
                                         work / "w.json"),
                       env=env, check=True, stdout=subprocess.DEVNULL)
    return figures(work / "w.json")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("where", nargs="*", default=["headless", "terminal", "window"])
    a = ap.parse_args()
    for where in a.where:
        with tempfile.TemporaryDirectory(prefix="bench-start-") as work:
            runs = a.runs if where != "window" else max(10, a.runs // 10)
            try:
                m = {"headless": headless, "terminal": terminal, "window": window}[where](
                    runs, Path(work))
            except Unavailable as e:
                print(f"{where}: cannot measure: {e}")
                continue
        ref = "a C program" if where != "window" else "a bare SDL window"
        for i, what in enumerate(("median", "minimum")):
            ours, theirs = m["mousetest"][i], m["reference"][i]
            print(f"start to exit, {where}, {what}: mousetest {ours:.2f} ms, reference ({ref}) "
                  f"{theirs:.2f} ms: {ours / theirs:.2f}x")


if __name__ == "__main__":
    main()
