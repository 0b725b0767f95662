"""Assembles the web site: python3 site/assemble.py NATIVE_BUILD WEB_BIN OUT

OUT gets the page and its script, each program's module (NAME.js + NAME.wasm from WEB_BIN), the
files each program ships (data/NAME/..., from the native build's share/pc-suite/NAME/), a
picture of each program made from a headless dump of the native build (drawn by its screenshot
tool, as the window shows the screen), the package's icons (icons/SIZE/, from the native
build's packaging/icons/) and the demo scripts (demos/, from docs/demos/). programs.json is the
programs' manifest (programs/programs.json) with the list of each program's files; the landing
page index.html lists the programs, each with a link that plays its demo;
manifest.webmanifest makes the site an installable app; sw.js, its service worker, gets the
site's version and its files.
"""

import hashlib
import html
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
from pathlib import Path

SITE = Path(__file__).resolve().parent
TOP = SITE.parent
sys.path.insert(0, str(TOP / "tests"))

STATIC = ["play.html", "pc-web.js", "one-tab.js", "a11y.js", "touch.js", "record.js", "animation.js",
          "offline.js",
          "style.css", "favicon.svg", "classfile-web.js"]


# The landing page's pictures: 4:3, as the window shows the screen at this width.
PICTURE_WIDTH = 640


def picture(program, native, out):
    """The program's picture from its headless dump, drawn by the machine's own picture code
    (the native build's screenshot tool), so that mousetest's shows the pointer too."""
    os.environ["PC_BIN_DIR"] = str(native / "bin")
    os.environ["PC_DATA_DIR"] = str(native / "test-data")
    import pcrun  # reads PC_BIN_DIR and PC_DATA_DIR when imported
    r = pcrun.run(program["name"], program["picture"], args=program.get("picture_args", ()))
    if not r.has_dump("picture"):
        raise SystemExit(f"no picture of {program['name']}: {r.stderr}")
    subprocess.run([native / "packaging" / "screenshot", r.dumps / "picture", str(PICTURE_WIDTH),
                    out], check=True)


def demos(out):
    """The demo scripts (docs/demos/) into OUT/demos/; the page address playing each, by
    program (a line "# args: ..." gives the program its arguments)."""
    (out / "demos").mkdir()
    found = {}
    for script in sorted((TOP / "docs" / "demos").glob("*.pcs")):
        shutil.copy(script, out / "demos" / script.name)
        args = next((line.split(":", 1)[1].split() for line in script.read_text().splitlines()
                     if line.startswith("# args:")), [])
        query = [("program", script.stem), ("script", f"demos/{script.name}")]
        query += [("arg", a) for a in args]
        found[script.stem] = "play.html?" + urllib.parse.urlencode(query)
    return found


def landing_page(programs, demo_of):
    items = []
    for p in programs:
        name = html.escape(p["name"])
        demo = (f' <a href="{html.escape(demo_of[p["name"]])}">Watch its demo</a>'
                if p["name"] in demo_of else "")
        items.append(f"""  <li>
    <a href="play.html?program={name}"><img src="pictures/{name}.png" alt="{name} running"></a>
    <h2><a href="play.html?program={name}">{html.escape(p["title"])}</a> <small>({name})</small></h2>
    <p>{html.escape(p["line"])}{demo}</p>
    <p class="keys">Keys: {html.escape(p["keys"])}</p>
  </li>""")
    listing = "\n".join(items)
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>PC suite</title>
<link rel="icon" href="favicon.svg" type="image/svg+xml">
<link rel="stylesheet" href="style.css">
<link rel="manifest" href="manifest.webmanifest">
</head>
<body>
<header><h1>PC suite</h1></header>
<main>
<p class="intro">Six PC programs, running in this browser as they ran on the PC: the same
text screen, the same 320x200 graphics, the same keys. Nothing to install. Each program's files
stay in this browser; Download and Upload on a program's page move them in and out.</p>
<ul class="programs">
{listing}
</ul>
</main>
<script src="offline.js"></script>
</body>
</html>
"""


# The icons the site takes of the package's: a small one for shortcuts and tabs, and one large
# enough for an installed app (browsers ask for 144 pixels or more); the service worker keeps
# every file, so no more.
ICON_SIZES = ("48x48", "256x256")


def icons(native, out):
    """The package's icons of ICON_SIZES into OUT/icons/SIZE/; their (path, size) by program."""
    found = {}
    for png in sorted((native / "packaging" / "icons").glob("*x*/org.pcsuite.*.png")):
        size = png.parent.name
        if size not in ICON_SIZES:
            continue
        (out / "icons" / size).mkdir(parents=True, exist_ok=True)
        shutil.copy(png, out / "icons" / size / png.name)
        program = png.stem.removeprefix("org.pcsuite.")
        found.setdefault(program, []).append((f"icons/{size}/{png.name}", size))
    return found


def manifest(programs, icons_of):
    """The web app manifest: the suite, installable, with a shortcut to each program."""
    def entries(program):
        return [{"src": src, "sizes": size, "type": "image/png"}
                for src, size in icons_of.get(program, [])]
    return {
        "name": "PC suite",
        "short_name": "PC suite",
        "description": "Six PC programs, running in the browser as they ran on the PC.",
        "start_url": "index.html",
        "scope": "./",
        "display": "standalone",
        "background_color": "#111111",
        "theme_color": "#222222",
        "icons": entries("roster"),
        "shortcuts": [{"name": p["title"], "url": f"play.html?program={p['name']}",
                       "icons": entries(p["name"])} for p in programs],
    }


def service_worker(out):
    """sw.js with the site's version (a digest of every other file) and the files to keep."""
    files = sorted(f.relative_to(out).as_posix() for f in out.rglob("*") if f.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    text = (SITE / "sw.js").read_text(encoding="utf-8")
    text = text.replace("@VERSION@", digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./", *files]))
    (out / "sw.js").write_text(text, encoding="utf-8")


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    native, web_bin, out = (Path(a).resolve() for a in sys.argv[1:])
    programs = json.loads((TOP / "programs" / "programs.json").read_text(encoding="utf-8"))
    if out.exists():
        shutil.rmtree(out)
    (out / "pictures").mkdir(parents=True)
    for f in STATIC:
        shutil.copy(SITE / f, out / f)
    # roster's Import CSV, Export CSV and Report run the class-file tool's own rules.
    for suffix in (".js", ".wasm"):
        shutil.copy(web_bin / ("classfile" + suffix), out / ("classfile" + suffix))
    for p in programs:
        name = p["name"]
        for suffix in (".js", ".wasm"):
            shutil.copy(web_bin / (name + suffix), out / (name + suffix))
        shipped = native / "share" / "pc-suite" / name
        (out / "data" / name).mkdir(parents=True)
        # The page is a demo: it seeds the sample data (roster's made-up school) as well.
        files = [f for d in (shipped, shipped / "sample") if d.is_dir()
                 for f in d.iterdir() if f.is_file()]
        p["files"] = sorted(f.name for f in files)
        for f in files:
            shutil.copy(f, out / "data" / name / f.name)
        picture(p, native, out / "pictures" / f"{name}.png")
    (out / "programs.json").write_text(json.dumps(programs, indent=2, ensure_ascii=False) + "\n",
                                       encoding="utf-8")
    (out / "index.html").write_text(landing_page(programs, demos(out)), encoding="utf-8")
    (out / "manifest.webmanifest").write_text(
        json.dumps(manifest(programs, icons(native, out)), indent=2) + "\n", encoding="utf-8")
    service_worker(out)


if __name__ == "__main__":
    main()
