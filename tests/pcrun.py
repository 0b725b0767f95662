"""Runs the suite's programs headless with an input script and reads their dumps.

    from pcrun import run
    r = run("mousetest", "key Enter\n")
    r.code, r.stderr, r.dump("exit").mode, r.dump("exit").pixels[0]

Each run gets a fresh working folder (seeded from data/ unless told otherwise) with a dump
folder inside it, under the system's temporary folder. The folders of a test program's runs are
removed when it ends; set PC_KEEP_RUNS=1 to keep them for a look.
"""

import atexit
import json
import os
import shutil
import struct
import subprocess
import tempfile
import zlib
from pathlib import Path

BIN_DIR = Path(os.environ.get("PC_BIN_DIR", Path(__file__).resolve().parent.parent / "build" / "bin"))
DATA_DIR = Path(os.environ.get("PC_DATA_DIR", Path(__file__).resolve().parent.parent / "build" / "test-data"))
SANITIZED = os.environ.get("PC_SANITIZED", "0") == "1"
KEEP_RUNS = os.environ.get("PC_KEEP_RUNS", "0") == "1"
# The programs' manifest: one entry per program (name, title, arguments, the page's lines, ...).
MANIFEST = json.loads((Path(__file__).resolve().parent.parent / "programs" / "programs.json")
                      .read_text(encoding="utf-8"))
PROGRAMS = tuple(p["name"] for p in MANIFEST)

_made_here = []


@atexit.register
def _remove_run_folders():
    if KEEP_RUNS:
        return
    for folder in _made_here:
        if folder.exists():
            os.chmod(folder, 0o755)
        for path, dirs, _ in os.walk(folder):  # a test may have left a folder read-only
            for d in dirs:
                os.chmod(os.path.join(path, d), 0o755)
        shutil.rmtree(folder, ignore_errors=True)


def read_png(path):
    """The pixel bytes (one per pixel, row by row) and the palette of an 8-bit indexed PNG."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, palette, width, height = 8, b"", [], 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 3), "not 8-bit indexed"
        elif kind == b"PLTE":
            palette = [list(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            a = line[x - 1] if x else 0
            b, c = prev[x], (prev[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, b"".join(rows), palette


class Dump:
    """One dump: the JSON fields as attributes, plus `pixels` (mode 13h) from the PNG."""

    def __init__(self, folder, name):
        self.name = name
        self.json = json.loads((Path(folder) / f"{name}.json").read_text(encoding="utf-8"))
        self.mode = self.json["mode"]
        self.time_ms = self.json["time_ms"]
        self.text = self.json.get("text")
        self.cursor = self.json.get("cursor")
        self.palette = self.json.get("palette")
        self.pointer = self.json.get("pointer")
        self.attr = None
        if "attr" in self.json:
            self.attr = [[int(row[i:i + 2], 16) for i in range(0, 160, 2)] for row in self.json["attr"]]
        self.pixels = None
        png = Path(folder) / f"{name}.png"
        if png.exists():
            self.png_width, self.png_height, self.pixels, self.png_palette = read_png(png)

    def cell(self, x, y):
        """The (character, attribute) of the 1-based cell (x, y) of a text dump."""
        return self.text[y - 1][x - 1], self.attr[y - 1][x - 1]

    def row(self, y):
        return self.text[y - 1]

    def pixel(self, x, y):
        return self.pixels[y * 320 + x]


class Result:
    def __init__(self, code, stdout, stderr, workdir):
        self.code, self.stdout, self.stderr, self.workdir = code, stdout, stderr, Path(workdir)
        self.dumps = self.workdir / "dumps"

    def dump(self, name):
        return Dump(self.dumps, name)

    def has_dump(self, name):
        return (self.dumps / f"{name}.json").exists()

    def file(self, name):
        return (self.workdir / name).read_bytes()


def run(program, script="", args=(), files=None, seed_data=True, env=None, stdin=None,
        timeout=300, workdir=None, preexec_fn=None, wrapper=(), settings=None):
    """Runs `program` headless in a fresh working folder with `script` as its input script.

    Each run has a settings folder of its own (XDG_CONFIG_HOME), so the user's settings file
    never reaches a test; `settings` is the text of the pc.ini in it.
    files: {name: bytes or str} written into the working folder after the seed from data/
    (a value of None removes that file). `wrapper` is a command the program runs under (such
    as setpriv), `preexec_fn` runs in the child first (such as a resource limit). Returns a
    Result; the folder is left for inspection.
    """
    if workdir is None:
        workdir = Path(tempfile.mkdtemp(prefix=f"e2e-{program}-"))
        if seed_data and DATA_DIR.is_dir():
            for f in DATA_DIR.iterdir():
                if f.is_file():
                    shutil.copy(f, workdir / f.name)
    workdir = Path(workdir)
    if workdir.resolve().parent == Path(tempfile.gettempdir()).resolve() and workdir not in _made_here:
        _made_here.append(workdir)
    for name, content in (files or {}).items():
        target = workdir / name
        if content is None:
            if target.is_dir():
                shutil.rmtree(target)
            elif target.exists():
                target.unlink()
        else:
            target.write_bytes(content.encode("utf-8") if isinstance(content, str) else content)
    (workdir / "dumps").mkdir(exist_ok=True)
    # The script lies outside the working folder, which a test may have made read-only.
    fd, script_path = tempfile.mkstemp(prefix=f"e2e-{program}-", suffix=".script")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(script)
    os.chmod(script_path, 0o644)
    config = Path(tempfile.mkdtemp(prefix=f"e2e-{program}-config-"))
    os.chmod(config, 0o755)  # a test may run the program as another user
    _made_here.append(config)
    if settings is not None:
        (config / "pc-suite").mkdir()
        (config / "pc-suite" / "pc.ini").write_text(settings, encoding="utf-8")
    full_env = dict(os.environ)
    full_env.update({
        "XDG_CONFIG_HOME": str(config),
        "XDG_STATE_HOME": str(config / "state"),
        "PC_DISPLAY": "headless",
        "PC_SCRIPT": script_path,
        "PC_DUMP_DIR": str(workdir / "dumps"),
    })
    full_env.update(env or {})
    for k, v in list(full_env.items()):
        if v is None:
            del full_env[k]
    p = subprocess.run([*wrapper, str(BIN_DIR / program), *args], cwd=workdir, env=full_env,
                       input=stdin if stdin is not None else b"", preexec_fn=preexec_fn,
                       capture_output=True, timeout=timeout)
    os.unlink(script_path)
    result = Result(p.returncode, p.stdout.decode("utf-8", "replace"),
                    p.stderr.decode("utf-8", "replace"), workdir)
    result.config = config
    return result
