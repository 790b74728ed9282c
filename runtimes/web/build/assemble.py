#!/usr/bin/python3
"""Puts the web build together: build/web/dist, static files for any HTTPS host.

  assemble.py CMAKE_BUILD_DIR DIST_DIR

Copies the page (runtimes/web/page/), corevia.js + corevia.wasm, the artwork and the
deployment file; subsets DejaVu to the characters the app draws (WOFF2);
renders the manifest's icons from the project's own icon SVG (rsvg-convert);
lists the pictures with their sizes (assets.json); renders the launch
screen (the app's first frame through the page's own painter, run by node,
with its pictures and font inline, into index.html); writes the service
worker with the build's name and files; and puts a gzip copy beside each
file that compresses, and a brotli one, for servers that send them
(runtimes/web/build/serve.py).
Run with Debian's /usr/bin/python3 (python3-fonttools, python3-brotli).
"""
import gzip
import hashlib
import json
import re
import shutil
import subprocess
import sys
import urllib.parse
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
FONTS = Path("/usr/share/fonts/truetype/dejavu")
# Every text the app draws is printable ASCII (the screens' texts, numbers,
# dates; the browser tests check each drawn text against this set).
CHARACTERS = range(0x20, 0x7F)
BACKGROUND = "#202124"  # the page's, the manifest's theme
COMPRESSIBLE = {".html", ".css", ".js", ".wasm", ".json", ".svg", ".webmanifest", ".ini"}


def svg_size(text):
    """The width and height an SVG declares (px), else its viewBox's."""
    tag = re.search(r"<svg\b[^>]*>", text, re.S)
    if not tag:
        return None
    tag = tag.group(0)

    def attr(name):
        m = re.search(r'\s%s\s*=\s*["\']([^"\']*)["\']' % name, tag)
        return m.group(1) if m else None

    def length(v):
        m = re.fullmatch(r"\s*([0-9.]+)\s*(px)?\s*", v or "")
        return float(m.group(1)) if m else 0

    w, h = length(attr("width")), length(attr("height"))
    if w > 0 and h > 0:
        return w, h
    box = attr("viewBox")
    if box:
        v = [float(x) for x in box.replace(",", " ").split()]
        if len(v) == 4 and v[2] > 0 and v[3] > 0:
            if w > 0:
                return w, w * v[3] / v[2]
            if h > 0:
                return h * v[2] / v[3], h
            return v[2], v[3]
    return None


def images(dist):
    out = []
    (dist / "images").mkdir(parents=True, exist_ok=True)
    for svg in sorted((ROOT / "assets" / "images").glob("*.svg")):
        m = re.fullmatch(r"(.+)-([0-9]+)", svg.stem)
        name, frame = (m.group(1), int(m.group(2))) if m else (svg.stem, 0)
        size = svg_size(svg.read_text())
        if not size:
            print("assemble: %s declares no size; left out" % svg.name, file=sys.stderr)
            continue
        shutil.copyfile(svg, dist / "images" / svg.name)
        out.append({"name": name, "frame": frame, "file": "images/" + svg.name, "w": size[0], "h": size[1]})
    return out


def fonts(dist):
    import logging
    from fontTools import subset
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    (dist / "fonts").mkdir(parents=True, exist_ok=True)
    for source, target in (("DejaVuSans.ttf", "dejavu-sans.woff2"), ("DejaVuSans-Bold.ttf", "dejavu-sans-bold.woff2")):
        options = subset.Options()
        options.flavor = "woff2"
        options.hinting = False  # the browser's rasteriser does not need it
        options.layout_features = ["kern", "liga", "clig", "calt"]
        font = subset.load_font(str(FONTS / source), options)
        s = subset.Subsetter(options)
        s.populate(unicodes=list(CHARACTERS))
        s.subset(font)
        subset.save_font(font, str(dist / "fonts" / target), options)


def icons(dist):
    icon = (ROOT / "assets" / "images" / "icon-0.svg").read_text()
    icon = re.sub(r"<\?xml[^>]*\?>", "", icon)
    scratch = dist / ".maskable.svg"
    # Maskable: the icon inside the central 80% circle every mask keeps.
    inner = re.sub(r"<svg\b", '<svg x="96" y="96" width="320" height="320"', icon, count=1)
    inner = re.sub(r'(<svg x="96" y="96" width="320" height="320"[^>]*?)\s(width|height)="[^"]*"', r"\1", inner)
    inner = re.sub(r'(<svg x="96" y="96" width="320" height="320"[^>]*?)\s(width|height)="[^"]*"', r"\1", inner)
    scratch.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
                       '<rect width="512" height="512" fill="%s"/>%s</svg>' % (BACKGROUND, inner))
    jobs = [(ROOT / "assets" / "images" / "icon-0.svg", 192, "icon-192.png"),
            (ROOT / "assets" / "images" / "icon-0.svg", 512, "icon-512.png"),
            (scratch, 512, "icon-maskable-512.png")]
    for svg, px, name in jobs:
        subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), "-o", str(dist / name), str(svg)], check=True)
    scratch.unlink()


# The screen the app opens on: its pictures are asked for with the page,
# in parallel with the wasm, rather than once the app first draws.
FIRST_SCREEN = ROOT / "src" / "menu" / "start_control.cpp"


def first_pictures(listed):
    """The files of the pictures the first screen draws: the first frame of
    each (its other frames come with the app's first draw)."""
    names = set(re.findall(r'\bimage\("([^"]+)"', FIRST_SCREEN.read_text()))
    return [i["file"] for i in listed if i["name"] in names and i["frame"] == 0]


def bundle_scripts(dist):
    """The page's own deferred scripts as one file, page.js, in their order:
    one request instead of ten (a page on HTTP/1.1 has six connections).
    They are all strict, so one 'use strict' at the top keeps them so; the
    emscripten glue stays apart. A file the worker imports stays in dist."""
    page = dist / "index.html"
    text = page.read_text()
    tags = re.findall(r'<script src="([^"]+)" defer></script>\n', text)
    own = [t for t in tags if t != "corevia.js"]
    for t in own:
        code = re.sub(r"\A(\s*//[^\n]*\n|\s*/\*.*?\*/)*", "", (dist / t).read_text(), flags=re.S)
        if not code.lstrip().startswith("'use strict';"):
            sys.exit("assemble: %s is not strict: it cannot join page.js" % t)
    (dist / "page.js").write_text("'use strict';\n" + "".join(
        "// %s\n%s\n" % (t, (dist / t).read_text()) for t in own))
    imported = set(re.findall(r"'([^']+\.js)'", re.search(r"importScripts\(([^)]*)\)",
                   (ROOT / "runtimes" / "web" / "page" / "sw.js").read_text()).group(1)))
    for t in own:
        text = text.replace('<script src="%s" defer></script>\n' % t,
                            '<script src="page.js" defer></script>\n' if t == own[0] else "", 1)
        if t not in imported:
            (dist / t).unlink()
    page.write_text(text)
    return ["corevia.js", "page.js"]


def preload_first(dist, scripts, pictures):
    """Preload links in dist/index.html: the scripts (otherwise asked for
    last, at a low priority), the deployment file. The scripts and the first
    screen's pictures are started by launch.js once the launch screen is
    painted: run or parsed before, they held its paint back."""
    page = dist / "index.html"
    links = "".join('<link rel="preload" href="%s" as="script">\n' % f for f in scripts)
    links += '<link rel="preload" href="deployment.ini" as="fetch" crossorigin>\n'
    text = page.read_text()
    anchor = '<link rel="stylesheet"'
    if anchor not in text:
        sys.exit("assemble: index.html has no stylesheet link to put the preloads before")
    text = text.replace(anchor, links + anchor, 1)
    tags = "".join('<script src="%s" defer></script>\n' % f for f in scripts)
    starter = '<script src="launch.js" defer data-launch></script>'
    if tags not in text or starter not in text:
        sys.exit("assemble: index.html has not the scripts and the launch script to start them")
    text = text.replace(tags, "", 1).replace(
        starter, '<script src="launch.js" defer data-launch data-scripts="%s" data-pictures="%s"></script>'
        % (" ".join(scripts), " ".join(pictures)), 1)
    page.write_text(text)


# The launch screen's text: the faces the painter names, as the page loads them.
FACES = {"regular": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf"}
FACE_FILES = {"400": "DejaVuSans.ttf", "700": "DejaVuSans-Bold.ttf"}


def font_widths():
    """Both faces' advance widths and kerning pairs over the characters the
    app draws, as the launch screen's render reads them."""
    from fontTools.ttLib import TTFont
    lines = []
    for face, file in FACES.items():
        font = TTFont(str(FONTS / file))
        cmap = font.getBestCmap()
        glyph_of = {c: cmap[c] for c in CHARACTERS if c in cmap}
        lines.append("face %s %d" % (face, font["head"].unitsPerEm))
        lines += ["advance %d %d" % (c, font["hmtx"][g][0]) for c, g in glyph_of.items()]
        code_of = {}
        for c, g in glyph_of.items():
            code_of.setdefault(g, []).append(c)
        if "kern" in font:
            for table in font["kern"].kernTables:
                for (a, b), v in sorted(getattr(table, "kernTable", {}).items()):
                    for ca in code_of.get(a, []):
                        for cb in code_of.get(b, []):
                            lines.append("kern %d %d %d" % (ca, cb, v))
    return "\n".join(lines) + "\n"


def prefixed(svg_text, prefix):
    """A picture's SVG with its ids, and what refers to them, prefixed: two
    pictures nested in one document keep their own gradients."""
    ids = set(re.findall(r'\bid="([^"]+)"', svg_text))
    for i in sorted(ids, key=len, reverse=True):
        svg_text = re.sub(r'\bid="%s"' % re.escape(i), 'id="%s%s"' % (prefix, i), svg_text)
        svg_text = re.sub(r'url\(\s*#%s\s*\)' % re.escape(i), 'url(#%s%s)' % (prefix, i), svg_text)
        svg_text = re.sub(r'(href=")#%s"' % re.escape(i), r'\1#%s%s"' % (prefix, i), svg_text)
    return svg_text


def inline_pictures(svg, dist):
    """Each <image> the render names as the picture itself, nested where the
    painter put it, stretched as the canvas stretches it."""
    count = [0]

    def nest(m):
        attrs = dict(re.findall(r'(\w[\w:-]*)="([^"]*)"', m.group(0)))
        picture = (dist / attrs["href"]).read_text()
        picture = re.sub(r"<\?xml[^>]*\?>|<!DOCTYPE[^>]*>|<!--.*?-->", "", picture, flags=re.S).strip()
        count[0] += 1
        picture = prefixed(picture, "p%d-" % count[0])
        root = re.search(r"<svg\b[^>]*>", picture).group(0)
        tag = re.sub(r'\s(x|y|width|height|preserveAspectRatio)="[^"]*"', "", root)
        tag = tag.replace("<svg", '<svg x="%s" y="%s" width="%s" height="%s" preserveAspectRatio="none"' %
                          (attrs["x"], attrs["y"], attrs["width"], attrs["height"]), 1)
        return picture.replace(root, tag, 1)

    return re.sub(r"<image\b[^>]*/>", nest, svg)


def embed_font(svg):
    """The faces the texts use, cut to their characters, as WOFF2 inside
    the SVG: an image loads nothing from outside itself."""
    import base64
    import io
    import logging
    from fontTools import subset
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    rules = []
    for weight, file in FACE_FILES.items():
        texts = re.findall(r'<text\b[^>]*font-weight="%s"[^>]*>([^<]*)</text>' % weight, svg)
        chars = set("".join(texts).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"'))
        if not chars:
            continue
        options = subset.Options()
        options.flavor = "woff2"
        options.hinting = False
        options.layout_features = ["kern", "liga", "clig", "calt"]
        options.name_IDs = []
        font = subset.load_font(str(FONTS / file), options)
        s = subset.Subsetter(options)
        s.populate(unicodes=sorted(ord(c) for c in chars))
        s.subset(font)
        out = io.BytesIO()
        subset.save_font(font, out, options)
        rules.append('@font-face{font-family:"Corevia Sans";font-weight:%s;src:url(data:font/woff2;base64,%s) format("woff2")}'
                     % (weight, base64.b64encode(out.getvalue()).decode()))
    if not rules:
        return svg
    style = "<style>%s</style>\n" % "".join(rules)
    return re.sub(r"(<svg\b[^>]*>\n?)", lambda m: m.group(1) + style, svg, count=1)


def launch_screen(build, dist, listed):
    """The launch screen: the app's first frame, drawn by the page's painter
    at build time (corevia-launch.js, run by node), one self-contained SVG
    put in index.html. The build stops when it cannot be drawn."""
    scratch = dist / ".launch"
    scratch.mkdir()
    (scratch / "pictures.txt").write_text("".join(
        "%s %d %s %s %s\n" % (i["name"], i["frame"], i["file"], i["w"], i["h"]) for i in listed))
    (scratch / "widths.txt").write_text(font_widths())
    out = scratch / "frame.svg"
    node = shutil.which("node")
    if not node:
        sys.exit("assemble: node is needed to render the launch screen")
    run = subprocess.run([node, str(build / "corevia-launch.js"), str(scratch / "pictures.txt"),
                          str(scratch / "widths.txt"), str(out)], capture_output=True, text=True)
    if run.returncode != 0 or not out.exists() or "<svg" not in out.read_text():
        why = [line[:300] for line in run.stderr.strip().splitlines()[-3:]] or ["exit %d" % run.returncode]
        sys.exit("assemble: the launch screen could not be rendered: %s" % " / ".join(why))
    svg = embed_font(inline_pictures(out.read_text(), dist))
    shutil.rmtree(scratch)
    # In index.html itself, as a data: address: on a phone's network a file
    # of its own came a round trip later and shared the link with the
    # preloads (slow 4G: painted at 1.05 s, inline at 0.64 s).
    page = dist / "index.html"
    text = page.read_text()
    if 'src="first-frame.svg"' not in text:
        sys.exit("assemble: index.html has no launch screen image")
    address = "data:image/svg+xml," + urllib.parse.quote(svg, safe=" /=:;,-_.()'@!*+?$")
    page.write_text(text.replace('src="first-frame.svg"', 'src="%s"' % address.replace("&", "&amp;"), 1))


def version():
    m = re.search(r"project\(corevia VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    return m.group(1) if m else "unknown"


def main():
    build, dist = Path(sys.argv[1]), Path(sys.argv[2])
    if dist.exists():
        shutil.rmtree(dist)
    dist.mkdir(parents=True)
    # Every file of the page but the worker, which is filled in below.
    for page_file in sorted((ROOT / "runtimes" / "web" / "page").iterdir()):
        if page_file.is_file() and page_file.name != "sw.js":
            shutil.copyfile(page_file, dist / page_file.name)
    for name in ("corevia.js", "corevia.wasm"):
        shutil.copyfile(build / name, dist / name)
    shutil.copyfile(ROOT / "assets" / "deployment.ini", dist / "deployment.ini")
    listed = images(dist)
    (dist / "assets.json").write_text(json.dumps({"images": listed}, indent=1))
    preload_first(dist, bundle_scripts(dist), first_pictures(listed))
    launch_screen(build, dist, listed)
    fonts(dist)
    icons(dist)

    files = sorted(p.relative_to(dist).as_posix() for p in dist.rglob("*") if p.is_file())
    worker = (ROOT / "runtimes" / "web" / "page" / "sw.js").read_text()
    # A build is named after all of it, the worker too: a changed worker is
    # a new build with a cache of its own.
    digest = hashlib.sha256(worker.encode())
    for f in files:
        digest.update(f.encode() + b"\0" + (dist / f).read_bytes())
    build_id = digest.hexdigest()[:16]
    (dist / "about.json").write_text(json.dumps({"version": version(), "build": build_id}))
    files.append("about.json")
    # The manifest the worker checks each file against: path, size, SHA-256.
    def entry(path, name):
        data = (dist / name).read_bytes()
        return [path, len(data), hashlib.sha256(data).hexdigest()]
    manifest = [entry("./", "index.html")] + [entry(f, f) for f in files]
    worker = worker.replace("@BUILD@", build_id).replace("@FILES@", json.dumps(manifest, separators=(",", ":")))
    (dist / "sw.js").write_text(worker)

    import brotli
    for p in list(dist.rglob("*")):
        if p.is_file() and p.suffix in COMPRESSIBLE:
            data = p.read_bytes()
            # Brotli for the browsers that take it (the wasm: a sixth
            # smaller than gzip), gzip for the others.
            for suffix, packed in ((".gz", gzip.compress(data, compresslevel=9, mtime=0)),
                                   (".br", brotli.compress(data, quality=11))):
                if len(packed) < len(data):
                    Path(str(p) + suffix).write_bytes(packed)
    total = sum(p.stat().st_size for p in dist.rglob("*") if p.is_file() and p.suffix not in (".gz", ".br"))
    print("web: %s, build %s, %d files, %.0f kB" % (dist, build_id, len(files) + 1, total / 1000))


if __name__ == "__main__":
    main()
