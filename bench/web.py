#!/usr/bin/env python3
"""The suite in headless chromium, on the built site served on loopback: the site's size
compressed, each program's page load to its first frame, and the cost of one frame of shadeview
(grid 63, shaded, turning) on the page's main thread beside the native frame
(bench_shadeview_frame's BM_Frame/grid:63/shaded:1, which draws without any display), in the
default window and in a large one, where the picture is drawn at the canvas's larger size.

Usage: bench/web.py [SITE_DIR [NATIVE_BUILD_DIR]]   (build-web/site and build by default)"""

import gzip
import json
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "tests"), str(ROOT / "tests" / "web")]

from devtools import Browser, Site  # noqa: E402
from pcrun import PROGRAMS  # noqa: E402

SITE = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build-web" / "site"
NATIVE = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "build"
LOADS = 5


def sizes():
    total = modules = 0
    for f in sorted(SITE.rglob("*")):
        if f.is_file():
            n = len(gzip.compress(f.read_bytes(), 9))
            total += n
            if f.suffix in (".js", ".wasm") and f.name != "pc-web.js":
                modules += n
    print(f"site, gzip -9: {total / 1024:.0f} KiB in all, {modules / 1024:.0f} KiB of it the six "
          f"programs' .js + .wasm")


def first_frame_ms(page, site, program):
    args = "&arg=20" if program == "shadeview" else ""
    page.goto(site.url(f"play.html?program={program}{args}"))
    return page.wait_for("window.pcSite.firstFrameMs")


def load_times(site):
    for program in PROGRAMS:
        with Browser() as browser:  # a new profile: the first visit seeds the folder
            first = first_frame_ms(browser.page, site, program)
            again = [first_frame_ms(browser.page, site, program) for _ in range(LOADS)]
        print(f"{program:10} page load to first frame: first visit {first:6.0f} ms, "
              f"then median {statistics.median(again):5.0f} ms of {LOADS}")


def shadeview_frame(site, window=None, seconds=5):
    with Browser() as browser:
        page = browser.page
        if window:
            page.call("Emulation.setDeviceMetricsOverride", width=window[0], height=window[1],
                      deviceScaleFactor=1, mobile=False)
        page.goto(site.url("play.html?program=shadeview&arg=63"))
        page.wait_for("window.pcSite.firstFrameMs")
        page.evaluate("document.getElementById('canvas').focus()")
        page.keys(["h", "r"])
        time.sleep(1)
        canvas = page.evaluate("(() => { const c = document.getElementById('canvas'); "
                               "return c.width + 'x' + c.height; })()")
        page.call("Performance.enable")

        def busy():
            metrics = page.call("Performance.getMetrics")["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        page.call("Profiler.enable")
        page.call("Profiler.start")
        frames0, busy0 = page.evaluate("window.pcSite.frames"), busy()
        time.sleep(seconds)
        frames, spent = page.evaluate("window.pcSite.frames") - frames0, busy() - busy0
        profile = page.call("Profiler.stop")["profile"]
    # The program's own code: the samples that fell in WebAssembly.
    hits = sum(n.get("hitCount", 0) for n in profile["nodes"])
    wasm = sum(n.get("hitCount", 0) for n in profile["nodes"]
               if n["callFrame"]["url"].endswith(".wasm"))
    web_ms = spent * 1000 / frames
    wasm_ms = wasm / hits * seconds * 1000 / frames
    print(f"shadeview 63 shaded in the browser on a {canvas} canvas: {frames / seconds:.0f} "
          f"frames a second; a frame "
          f"takes {web_ms:.2f} ms of the page's main thread (the canvas, the waits' turns and the "
          f"browser's own work included), {wasm_ms:.2f} ms of it in the program's WebAssembly")
    bench = NATIVE / "bench" / "bench_shadeview_frame"
    if bench.exists():
        out = subprocess.run([str(bench), "--benchmark_filter=BM_Frame/grid:63/shaded:1",
                              "--benchmark_format=json"], capture_output=True, text=True).stdout
        native_ms = json.loads(out)["benchmarks"][0]["real_time"] / 1000
        print(f"shadeview 63 shaded natively: {native_ms:.2f} ms a frame; in the browser "
              f"{wasm_ms / native_ms:.1f}x that in WebAssembly, {web_ms / native_ms:.1f}x on the "
              f"main thread in all")


def main():
    sizes()
    with Site(SITE) as site:
        load_times(site)
        shadeview_frame(site)
        shadeview_frame(site, window=(1600, 1200))


if __name__ == "__main__":
    main()
