"""A small driver of Debian's chromium through its DevTools protocol, and a static server of the
web site on a free loopback port, for the web tests and benchmarks.

    with Site(site_dir) as site, Browser() as browser:
        page = browser.page
        page.goto(site.url("play.html?program=roster"))
        page.keys(["Enter", "a"])
        page.evaluate("1 + 1")
"""

import base64
import functools
import http.server
import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from pathlib import Path

import websocket

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "site"))
import serve  # noqa: E402 (the site's own server, whose handler the tests use)

INSECURE_HOST = "pc-suite.test"
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--remote-debugging-port=0",
                  # An origin that is not secure (no Web Locks), served on the loopback too.
                  f"--host-resolver-rules=MAP {INSECURE_HOST} 127.0.0.1"]


class Unavailable(Exception):
    pass


def chromium_path():
    path = os.environ.get("PC_CHROMIUM") or shutil.which("chromium")
    if not path:
        raise Unavailable("no chromium on PATH (Debian package chromium)")
    return path


class Site:
    """The site's folder served on 127.0.0.1 at a free port (or at `port`, to serve a site
    again at its origin), on a thread of its own, as ./run web serves it."""

    def __init__(self, folder, port=0):
        self.folder = Path(folder)
        self.port = port

    def __enter__(self):
        handler = functools.partial(Quiet, directory=str(self.folder))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        return self

    def url(self, path="", host="127.0.0.1"):
        return f"http://{host}:{self.server.server_address[1]}/{path}"

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


class Quiet(serve.Handler):
    def log_message(self, *args):
        pass


# Script key names (as the input scripts write them) as DevTools key events.
NAMED_KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"), "Esc": ("Escape", "Escape", 27, ""),
    "Tab": ("Tab", "Tab", 9, ""), "Backspace": ("Backspace", "Backspace", 8, ""),
    "Space": (" ", "Space", 32, " "), "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""), "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""), "Home": ("Home", "Home", 36, ""),
    "End": ("End", "End", 35, ""), "PgUp": ("PageUp", "PageUp", 33, ""),
    "PgDn": ("PageDown", "PageDown", 34, ""), "Ins": ("Insert", "Insert", 45, ""),
    "Del": ("Delete", "Delete", 46, ""),
    **{f"F{n}": (f"F{n}", f"F{n}", 111 + n, "") for n in range(1, 13)},
}


def key_event(name):
    """The (key, code, virtual key code, text) of a script key name or a single character."""
    if name in NAMED_KEYS:
        return NAMED_KEYS[name]
    assert len(name) == 1, name
    if name.isalpha():
        return name, "Key" + name.upper(), ord(name.upper()), name
    if name.isdigit():
        return name, "Digit" + name, ord(name), name
    return name, "", 0, name


class Page:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.ids = itertools.count(1)
        self.events = []
        # The page's confirmations: what they asked, and the answer they get.
        self.dialogs = []
        self.answer = True

    def call(self, method, **params):
        id = next(self.ids)
        self.ws.send(json.dumps({"id": id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("method") == "Page.javascriptDialogOpening":
                self.dialogs.append(message["params"]["message"])
                self.ws.send(json.dumps({"id": next(self.ids),
                                         "method": "Page.handleJavaScriptDialog",
                                         "params": {"accept": self.answer}}))
                continue
            if message.get("id") == id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        """The value of a JavaScript expression (promises awaited)."""
        r = self.call("Runtime.evaluate", expression=expression, awaitPromise=True,
                      returnByValue=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout=30, what=None):
        """Waits until the expression is true (through page loads); returns its value."""
        end = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except RuntimeError:  # the page is between documents
                value = None
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what or expression}")
            time.sleep(0.05)

    def goto(self, url):
        self.call("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete'")

    def reload(self):
        self.call("Page.reload", ignoreCache=True)

    def new_page_after(self, action, started=True):
        """Runs `action`, which loads the page anew, and waits for the new one (for its first
        frame when `started`)."""
        self.evaluate("window.pcOldPage = true")
        action()
        ready = "window.pcSite && !window.pcOldPage && document.readyState === 'complete'"
        if started:
            ready += " && window.pcSite.firstFrameMs !== null"
        self.wait_for(ready, what="the new page")

    def click(self, selector):
        self.evaluate(f"document.querySelector({json.dumps(selector)}).click()")

    def upload(self, selector, paths):
        """Gives the file input `selector` the files at `paths`, as a user choosing them."""
        root = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.call("DOM.setFileInputFiles", nodeId=node, files=[str(p) for p in paths])

    def key(self, name, shift=False, ctrl=False):
        key, code, vk, text = key_event(name)
        modifiers = (8 if shift else 0) | (2 if ctrl else 0)
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk, "modifiers": modifiers}
        if text:
            down["text"] = down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, modifiers=modifiers)

    def keys(self, names, pause=0.03):
        for name in names:
            self.key(name)
            time.sleep(pause)

    def text(self, s, pause=0.03):
        self.keys(list(s), pause)

    def canvas(self):
        """The (width, height, RGB rows) of the picture the page shows, at its own size."""
        data = self.evaluate("""(() => {
            const p = window.pcSite.picture();
            if (!p) return null;
            let s = '';
            for (let i = 0; i < p.data.length; i += 0x8000)
                s += String.fromCharCode.apply(null, p.data.subarray(i, i + 0x8000));
            return [p.width, p.height, btoa(s)];
        })()""")
        if data is None:
            return 0, 0, []
        width, height, b64 = data
        raw = base64.b64decode(b64)
        rows = [[tuple(raw[(y * width + x) * 4:(y * width + x) * 4 + 3]) for x in range(width)]
                for y in range(height)]
        return width, height, rows

    def canvas_fault(self):
        """How the canvas on the page fails to show the picture, None when it shows it: enlarged
        by whole factors, every pixel of a block the picture's; drawn at the size it is shown,
        every pixel that covers only one colour of the picture that colour."""
        return self.evaluate("""(() => {
            const p = window.pcSite.picture(), c = document.getElementById('canvas');
            const [w, h, cw, ch] = [p.width, p.height, c.width, c.height];
            const at = c.getContext('2d').getImageData(0, 0, cw, ch).data, from = p.data;
            const same = (i, j) => at[i] === from[j] && at[i + 1] === from[j + 1] &&
                                   at[i + 2] === from[j + 2];
            const whole = cw % w === 0 && ch % h === 0;
            if (!whole) {
                const shown = [Math.round(c.clientWidth * devicePixelRatio),
                               Math.round(c.clientHeight * devicePixelRatio)];
                if (shown[0] !== cw || shown[1] !== ch)
                    return `a ${cw}x${ch} canvas shown at ${shown[0]}x${shown[1]}`;
            }
            // The picture's pixels an output pixel covers along an axis of `n` onto `m`.
            const span = (i, n, m) => [Math.floor(i * n / m), Math.floor(((i + 1) * n - 1) / m)];
            for (let y = 0; y < ch; y++) {
                const [y0, y1] = span(y, h, ch);
                for (let x = 0; x < cw; x++) {
                    const [x0, x1] = span(x, w, cw);
                    const j = (y0 * w + x0) * 4;
                    let one = true;
                    for (let sy = y0; sy <= y1 && one; sy++)
                        for (let sx = x0; sx <= x1 && one; sx++) one = same(j, (sy * w + sx) * 4);
                    if (one && !same((y * cw + x) * 4, j))
                        return `pixel ${x},${y} of the ${cw}x${ch} canvas is not the picture's`;
                }
            }
            return null;
        })()""")

class Browser:
    """Headless chromium with a new empty profile, and its first page."""

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="web-chromium-")
        flags = CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium refuses to run its sandbox as root
        self.process = subprocess.Popen([chromium_path(), *flags, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = Path(self.profile) / "DevToolsActivePort"
        end = time.monotonic() + 30
        while not port_file.exists() or not port_file.read_text().strip():
            if self.process.poll() is not None or time.monotonic() > end:
                self.__exit__()
                raise Unavailable("chromium did not start")
            time.sleep(0.05)
        self.port = int(port_file.read_text().split()[0])
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list") as reply:
            targets = json.load(reply)
        url = next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")
        self.page = Page(url)
        self.page.call("Page.enable")
        self.page.call("Runtime.enable")
        self.page.call("Log.enable")
        return self

    def __exit__(self, *exc):
        if getattr(self, "page", None):
            self.page.ws.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
