#!/usr/bin/python3
"""Corevia artwork generator.

Run from anywhere with Debian's python (needs python3-fonttools and
fonts-dejavu-core):

    /usr/bin/python3 tools/art/make_art.py [--mock-dir DIR]

Every SVG the app ships is written to assets/images/.  The output is fully
deterministic (no randomness, no timestamps).

The SVGs are rasterised by nanosvg (SDL2_image), so they only use what it
understands: path, rect, circle, ellipse, line, linear/radial gradients,
fill/stroke/opacity attributes and transform attributes.  There is no text
element anywhere: every label is the outline of DejaVu Sans Bold glyphs,
converted to path data with fontTools.

--mock-dir DIR additionally writes a few text-only SVGs (titles and the
percentage strings the app draws itself) used by tools/art/preview.cpp to
compose screen mock-ups.  They are not shipped.
"""

import math
import os
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT_DIR = os.path.join(ROOT, "assets", "images")
FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
MANIFEST = os.path.join(HERE, "labels.tsv")

# --------------------------------------------------------------------------
# Palette
# --------------------------------------------------------------------------
WHITE = "#FFFFFF"
NAVY_950 = "#121A33"
NAVY_900 = "#182242"
NAVY_800 = "#1E2A4F"
NAVY_700 = "#26345F"
NAVY_600 = "#33457D"
NAVY_500 = "#42568F"
CORAL_300 = "#FFA288"
CORAL_400 = "#FF7A5E"
CORAL_500 = "#F65A42"
CORAL_600 = "#E4432D"
CORAL_700 = "#B4341F"
TEAL_300 = "#6EDCCB"
TEAL_400 = "#22B5A2"
TEAL_500 = "#109483"
TEAL_700 = "#0A655A"
BLUE_400 = "#5A8CF0"
BLUE_500 = "#3563D2"
BLUE_700 = "#22479F"
RED_400 = "#EF4E4E"
RED_500 = "#C92D2D"
RED_700 = "#8E1E1E"
GREY_50 = "#F5F7FB"
GREY_100 = "#EBEFF6"
GREY_200 = "#DCE2EC"
GREY_300 = "#C5CEDC"
GREY_400 = "#A7B2C5"
GREY_500 = "#7F8BA3"
SKIN = "#F1C19D"
SKIN_FAR = "#D9A27F"
HAIR = "#2A2F45"
SHIRT = TEAL_400
SHIRT_FAR = "#178A7C"
SHORTS = NAVY_600
SHORTS_FAR = NAVY_800
SHOE = CORAL_500
SHOE_FAR = CORAL_700
BODY_NEAR = "#CBD3E1"   # neutral figure used on the muscle pictures
BODY_FAR = "#AEB9CC"
MUSCLE = CORAL_500
MUSCLE_FAR = CORAL_700

# Colour roles: each colour of a control means one thing (docs/look.md).
# Every gradient stop keeps its label at 4.5:1 or more.
#   main     the way on through a training day (start, done, continue)
#   second   everything else that goes somewhere (menus, tutorial, share)
#   hard / right / easy   the three answers after a day
#   current  where the user is in the programme: the marked difficulty and
#            level, the set badges, the progress bar
#   danger   wiping the saved data
MAIN_TOP, MAIN_BOT, MAIN_LIP = "#C74E1E", "#A83E12", "#7A2C0B"
HARD_TOP, HARD_BOT, HARD_LIP = "#B02A74", "#921F5F", "#661542"
RIGHT_TOP, RIGHT_BOT, RIGHT_LIP = "#168045", "#106636", "#0A4725"
EASY_TOP, EASY_BOT, EASY_LIP = "#2F64D4", "#234FB0", "#183A85"
DANGER_TOP, DANGER_BOT, DANGER_LIP = "#C0262D", "#9F1D22", "#701418"
GOLD_TOP, GOLD_BOT, GOLD_LIP = "#F6C04A", "#E9A522", "#B97D0B"

# Button styles: gradient top, gradient bottom, lip (3D edge), label colour
STYLES = {
    "main": dict(top=MAIN_TOP, bot=MAIN_BOT, lip=MAIN_LIP, text=WHITE),
    "second": dict(top=NAVY_500, bot=NAVY_700, lip=NAVY_950, text=WHITE),
    "hard": dict(top=HARD_TOP, bot=HARD_BOT, lip=HARD_LIP, text=WHITE),
    "right": dict(top=RIGHT_TOP, bot=RIGHT_BOT, lip=RIGHT_LIP, text=WHITE),
    "easy": dict(top=EASY_TOP, bot=EASY_BOT, lip=EASY_LIP, text=WHITE),
    "danger": dict(top=DANGER_TOP, bot=DANGER_BOT, lip=DANGER_LIP, text=WHITE),
    "current": dict(top=GOLD_TOP, bot=GOLD_BOT, lip=GOLD_LIP, text=NAVY_950),
}


def fmt(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("", "-0") else s


# --------------------------------------------------------------------------
# Text -> path outlines
# --------------------------------------------------------------------------
class Shaper:
    def __init__(self, path):
        self.font = TTFont(path)
        self.gs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upm = self.font["head"].unitsPerEm
        self.hmtx = self.font["hmtx"]
        self.kern = {}
        if "kern" in self.font:
            for t in self.font["kern"].kernTables:
                if hasattr(t, "kernTable"):
                    self.kern.update(t.kernTable)
        self.cap = self.ink_bounds("H")[3]

    def layout(self, text):
        items, x, prev = [], 0, None
        for ch in text:
            g = self.cmap.get(ord(ch), ".notdef")
            if prev is not None:
                x += self.kern.get((prev, g), 0)
            items.append((g, x))
            x += self.hmtx[g][0]
            prev = g
        return items, x

    def ink_bounds(self, text):
        bp = BoundsPen(self.gs)
        items, _ = self.layout(text)
        for g, x in items:
            self.gs[g].draw(TransformPen(bp, (1, 0, 0, 1, x, 0)))
        return bp.bounds

    def ink_width(self, text, size):
        b = self.ink_bounds(text)
        return (b[2] - b[0]) * size / self.upm

    def size_for_cap(self, cap_px):
        return cap_px * self.upm / self.cap

    def path_d(self, text, size, cx, cy):
        """Path data for text whose ink is centred horizontally on cx and
        whose cap height is centred vertically on cy."""
        s = size / self.upm
        b = self.ink_bounds(text)
        x0 = cx - (b[0] + (b[2] - b[0]) / 2) * s
        baseline = cy + self.cap * s / 2
        pen = SVGPathPen(self.gs, ntos=fmt)
        items, _ = self.layout(text)
        for g, gx in items:
            self.gs[g].draw(TransformPen(pen, (s, 0, 0, -s, x0 + gx * s, baseline)))
        return pen.getCommands()

    def path_left(self, text, size, x, baseline):
        s = size / self.upm
        pen = SVGPathPen(self.gs, ntos=fmt)
        items, _ = self.layout(text)
        for g, gx in items:
            self.gs[g].draw(TransformPen(pen, (s, 0, 0, -s, x + gx * s, baseline)))
        return pen.getCommands()


FONT = Shaper(FONT_PATH)


def fit_size(text, cap_target, max_w):
    size = FONT.size_for_cap(cap_target)
    w = FONT.ink_width(text, size)
    if w > max_w:
        size *= max_w / w
    return size


# --------------------------------------------------------------------------
# SVG document
# --------------------------------------------------------------------------
class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.items = []
        self.n = 0
        self.labels = []  # (id, text, size, ink, opacity, backdrop)

    def _stops(self, stops):
        out = []
        for st in stops:
            o, c = st[0], st[1]
            a = st[2] if len(st) > 2 else 1.0
            op = "" if a >= 1 else ' stop-opacity="%s"' % fmt(a)
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (fmt(o), c, op))
        return "".join(out)

    def lin(self, x1, y1, x2, y2, stops):
        self.n += 1
        gid = "g%d" % self.n
        self.defs.append(
            '<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" '
            'x2="%s" y2="%s">%s</linearGradient>'
            % (gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), self._stops(stops)))
        return "url(#%s)" % gid

    def rad(self, cx, cy, r, stops):
        self.n += 1
        gid = "g%d" % self.n
        self.defs.append(
            '<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" '
            'r="%s">%s</radialGradient>'
            % (gid, fmt(cx), fmt(cy), fmt(r), self._stops(stops)))
        return "url(#%s)" % gid

    def add(self, s):
        self.items.append(s)

    def label(self, text, size, ink, backdrop, body, opacity=1.0):
        """Adds a text label: `body` is its SVG (the glyph outlines, and a
        shadow under them when it has one), grouped under an id so that the
        label can be told from what lies behind it (tools/art/labels.tsv
        lists every label; a test draws each image with and without it)."""
        lid = "label-%d" % (len(self.labels) + 1)
        self.labels.append((lid, text, size, ink, opacity, backdrop))
        self.add('<g id="%s">\n%s\n</g>' % (lid, body))

    def render(self):
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
               'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h)]
        if self.defs:
            out.append("<defs>")
            out.extend(self.defs)
            out.append("</defs>")
        out.extend(self.items)
        out.append("</svg>")
        return "\n".join(out) + "\n"


def attrs(**kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = fmt(v)
        parts.append('%s="%s"' % (k, v))
    return " ".join(parts)


def rect(x, y, w, h, r, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" ry="%s" %s/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), fmt(r), fmt(r), attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (fmt(cx), fmt(cy), fmt(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, angle=0.0, **kw):
    tr = ""
    if abs(angle) > 1e-6:
        tr = ' transform="rotate(%s %s %s)"' % (fmt(angle), fmt(cx), fmt(cy))
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s %s/>' % (
        fmt(cx), fmt(cy), fmt(rx), fmt(ry), tr, attrs(**kw))


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def poly_d(pts, closed=True):
    d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in pts)
    return d + (" Z" if closed else "")


def text_path(text, size, cx, cy, fill, opacity=None):
    return path(FONT.path_d(text, size, cx, cy), fill=fill, opacity=opacity)


# --------------------------------------------------------------------------
# Geometry helpers
# --------------------------------------------------------------------------
def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def length(a):
    return math.hypot(a[0], a[1])


def unit(a):
    l = length(a)
    return (a[0] / l, a[1] / l)


def perp(a):
    """Rotate by -90 degrees on screen (y down): (1,0) -> (0,-1)."""
    return (a[1], -a[0])


def polar(angle_deg, r=1.0):
    a = math.radians(angle_deg)
    return (math.cos(a) * r, math.sin(a) * r)


def capsule_d(p1, r1, p2, r2):
    """Outline of the convex hull of two circles (a tapered limb)."""
    d = length(sub(p2, p1))
    if d <= abs(r1 - r2) + 1e-6:
        c, r = (p1, r1) if r1 >= r2 else (p2, r2)
        return circle_d(c, r)
    ang = math.atan2(p2[1] - p1[1], p2[0] - p1[0])
    phi = math.acos((r1 - r2) / d)

    def on(c, r, a):
        return (c[0] + r * math.cos(a), c[1] + r * math.sin(a))

    a = on(p2, r2, ang + phi)
    b = on(p2, r2, ang - phi)
    c = on(p1, r1, ang - phi)
    e = on(p1, r1, ang + phi)
    large2 = 1 if 2 * phi > math.pi else 0
    large1 = 1 if (2 * math.pi - 2 * phi) > math.pi else 0
    return ("M%s %s A%s %s 0 %d 0 %s %s L%s %s A%s %s 0 %d 0 %s %s Z" % (
        fmt(a[0]), fmt(a[1]), fmt(r2), fmt(r2), large2, fmt(b[0]), fmt(b[1]),
        fmt(c[0]), fmt(c[1]), fmt(r1), fmt(r1), large1, fmt(e[0]), fmt(e[1])))


def circle_d(c, r):
    return "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
        fmt(c[0] + r), fmt(c[1]), fmt(r), fmt(r), fmt(c[0] - r), fmt(c[1]),
        fmt(r), fmt(r), fmt(c[0] + r), fmt(c[1]))


def flatcap_d(p1, r1, p2, r2):
    """Limb piece with a round end at p1 and a straight cut at p2."""
    d = unit(sub(p2, p1))
    n = perp(d)
    a = add(p2, mul(n, r2))
    b = add(p1, mul(n, r1))
    c = sub(p1, mul(n, r1))
    e = sub(p2, mul(n, r2))
    # arc from b round the back of p1 to c
    return "M%s %s L%s %s A%s %s 0 0 %d %s %s L%s %s Z" % (
        fmt(a[0]), fmt(a[1]), fmt(b[0]), fmt(b[1]), fmt(r1), fmt(r1),
        0 if (n[0] * d[1] - n[1] * d[0]) > 0 else 1, fmt(c[0]), fmt(c[1]), fmt(e[0]), fmt(e[1]))


def capsule(p1, r1, p2, r2, fill, **kw):
    return path(capsule_d(p1, r1, p2, r2), fill=fill, **kw)


# --------------------------------------------------------------------------
# Small white glyphs used on buttons
# --------------------------------------------------------------------------
def glyph_grid(cx, cy, s, fill):
    out = []
    cell = s * 0.42
    gap = s - 2 * cell
    for i in range(2):
        for j in range(2):
            x = cx - s / 2 + i * (cell + gap)
            y = cy - s / 2 + j * (cell + gap)
            out.append(rect(x, y, cell, cell, cell * 0.28, fill=fill))
    return "\n".join(out)


def glyph_gear(cx, cy, s, fill):
    teeth = 8
    ro, ri = s / 2, s / 2 * 0.74
    pts = []
    for i in range(teeth):
        base = i * 360.0 / teeth
        for da, r in ((-13, ri), (-8, ro), (8, ro), (13, ri)):
            pts.append(add((cx, cy), polar(base + da, r)))
        # valley between teeth
        for k in range(1, 4):
            pts.append(add((cx, cy), polar(base + 13 + k * (45 - 26) / 4.0, ri)))
    hole = circle_d((cx, cy), s * 0.17)
    return path(poly_d(pts) + " " + hole, fill=fill, fill_rule="evenodd")


def glyph_people(cx, cy, s, fill, sep=None):
    """Three stylised people (head + shoulders); `sep` outlines the front
    person in the background colour so the figures stay apart."""
    out = []

    def person(px, py, k, op, outline=None):
        hr = s * 0.15 * k
        head = circle(px, py - s * 0.16 * k, hr, fill=fill, opacity=op)
        bw = s * 0.27 * k
        top = py + s * 0.04 * k
        bot = py + s * 0.36 * k
        d = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            fmt(px - bw), fmt(bot),
            fmt(px - bw), fmt(top - s * 0.02), fmt(px - bw * 0.45), fmt(top - s * 0.01 * k),
            fmt(px), fmt(top - s * 0.01 * k),
            fmt(px + bw * 0.45), fmt(top - s * 0.01 * k), fmt(px + bw), fmt(top - s * 0.02),
            fmt(px + bw), fmt(bot))
        if outline:
            sw = s * 0.07
            head = circle(px, py - s * 0.16 * k, hr, fill=fill, stroke=outline, stroke_width=sw)
            return (path(d, fill=fill, stroke=outline, stroke_width=sw, stroke_linejoin="round")
                    + "\n" + head)
        return head + "\n" + path(d, fill=fill, opacity=op)

    out.append(person(cx - s * 0.36, cy - s * 0.04, 0.95, None))
    out.append(person(cx + s * 0.36, cy - s * 0.04, 0.95, None))
    out.append(person(cx, cy + s * 0.02, 1.2, None, sep))
    return "\n".join(out)


def glyph_share(cx, cy, s, fill):
    r = s * 0.16
    a = (cx - s * 0.32, cy)
    b = (cx + s * 0.3, cy - s * 0.34)
    c = (cx + s * 0.3, cy + s * 0.34)
    lw = s * 0.1
    out = [
        '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
        % (fmt(a[0]), fmt(a[1]), fmt(b[0]), fmt(b[1]), fill, fmt(lw)),
        '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
        % (fmt(a[0]), fmt(a[1]), fmt(c[0]), fmt(c[1]), fill, fmt(lw)),
    ]
    for p in (a, b, c):
        out.append(circle(p[0], p[1], r, fill=fill))
    return "\n".join(out)


def glyph_check(cx, cy, s, color, width):
    pts = [(cx - s * 0.42, cy + s * 0.02), (cx - s * 0.12, cy + s * 0.32), (cx + s * 0.44, cy - s * 0.3)]
    return path(poly_d(pts, closed=False), fill="none", stroke=color, stroke_width=width,
                stroke_linecap="round", stroke_linejoin="round")


GLYPHS = {"grid": glyph_grid, "gear": glyph_gear, "people": glyph_people, "share": glyph_share}


# --------------------------------------------------------------------------
# Buttons
# --------------------------------------------------------------------------
LIP = 4          # visible depth of the darker edge under each button
CAP_RATIO = 0.34  # label cap height relative to the button height


def radius_for(h):
    return min(h * 0.38, 28.0)


def button_body(svg, w, h, style, y0=1.0, x0=1.0, x1=None, y1=None):
    """Filled button body: darker lip + vertical gradient + soft top sheen.
    The body spans x0 .. x1 and y0 .. y1 (lip included; by default the
    image less a 1-unit margin).  Returns (body_top, body_height)."""
    st = STYLES[style]
    x1 = w - 1 if x1 is None else x1
    y1 = h - 1 if y1 is None else y1
    r = radius_for(y1 - y0)
    bw = x1 - x0
    bh = y1 - y0 - LIP
    svg.add(rect(x0, y0 + LIP, bw, bh, r, fill=st["lip"]))
    g = svg.lin(0, y0, 0, y0 + bh, [(0, st["top"]), (1, st["bot"])])
    svg.add(rect(x0, y0, bw, bh, r, fill=g))
    sheen = svg.lin(0, y0, 0, y0 + bh * 0.6, [(0, WHITE, 0.45), (1, WHITE, 0.0)])
    svg.add(rect(x0 + 1.25, y0 + 1.25, bw - 2.5, bh - 2.5, r - 1.25, fill="none", stroke=sheen,
                 stroke_width=1.5))
    return y0, bh


def outline_body(svg, w, h, color):
    """Light button body with coloured outline (unselected toggle look)."""
    r = radius_for(h)
    bh = h - 2 - LIP
    svg.add(rect(1, 1 + LIP, w - 2, bh, r, fill=GREY_400))
    g = svg.lin(0, 1, 0, 1 + bh, [(0, WHITE), (1, GREY_50)])
    sw = 2.5
    svg.add(rect(1 + sw / 2, 1 + sw / 2, w - 2 - sw, bh - sw, r - sw / 2, fill=g,
                 stroke=color, stroke_width=sw))
    return 1, bh


def label_on(svg, text, size, cx, cy, color, backdrop, shadow=True):
    parts = []
    if shadow:
        parts.append(text_path(text, size, cx, cy + 1.5, "#000000", opacity=0.2))
    parts.append(text_path(text, size, cx, cy, color))
    svg.label(text, size, color, backdrop, "\n".join(parts))


def make_button(w, h, text, style, glyph=None):
    svg = Svg(w, h)
    top, bh = button_body(svg, w, h, style)
    cy = top + bh / 2
    color = STYLES[style]["text"]
    pad = max(radius_for(h) * 1.1, 16)
    if glyph is None:
        size = fit_size(text, CAP_RATIO * h, w - 2 * pad)
        label_on(svg, text, size, w / 2, cy, color, style)
    else:
        gs = bh * 0.46
        gap = gs * 0.45
        size = fit_size(text, CAP_RATIO * h, w - 2 * pad - gs - gap)
        tw = FONT.ink_width(text, size)
        total = gs + gap + tw
        gx = w / 2 - total / 2 + gs / 2
        tx = w / 2 - total / 2 + gs + gap + tw / 2
        svg.add('<g opacity="0.2" transform="translate(0 1.5)">%s</g>'
                % GLYPHS[glyph](gx, cy, gs, "#000000"))
        svg.add(GLYPHS[glyph](gx, cy, gs, color))
        label_on(svg, text, size, tx, cy, color, style)
    return svg


def make_tile(w, h, body, text, style, glyph, size):
    """Bottom-row tile: glyph above a smaller label.  The image is centred
    where the menu draws it; the body (x0, x1, y0, y1 in image units) is
    placed inside it to fill the tile's press zone, which is neither
    centred on that point nor the same width for the three tiles."""
    svg = Svg(w, h)
    x0, x1, y0, y1 = body
    top, bh = button_body(svg, w, h, style, y0=y0, x0=x0, x1=x1, y1=y1)
    cx = (x0 + x1) / 2
    color = STYLES[style]["text"]
    gs = bh * 0.4
    cap = FONT.cap * size / FONT.upm
    gap = bh * 0.1
    total = gs + gap + cap
    gy = top + bh / 2 - total / 2
    gcy = gy + gs / 2
    tcy = gy + gs + gap + cap / 2
    svg.add('<g opacity="0.2" transform="translate(0 1.5)">%s</g>'
            % GLYPHS[glyph](cx, gcy, gs, "#000000"))
    if glyph == "people":
        svg.add(glyph_people(cx, gcy, gs, color, sep=STYLES[style]["top"]))
    else:
        svg.add(GLYPHS[glyph](cx, gcy, gs, color))
    label_on(svg, text, size, cx, tcy, color, style)
    return svg


def make_toggle(w, h, text, selected, size):
    svg = Svg(w, h)
    if selected:
        # the current choice: filled in the programme's gold, a fine inner
        # ring and a dark label
        top, bh = button_body(svg, w, h, "current")
        r = radius_for(h)
        svg.add(rect(4.5, 4.5, w - 9, bh - 7, r - 3.5, fill="none", stroke=NAVY_950,
                     stroke_width=1.5, opacity=0.45))
        label_on(svg, text, size, w / 2, top + bh / 2, STYLES["current"]["text"], "current",
                 shadow=False)
    else:
        top, bh = outline_body(svg, w, h, NAVY_600)
        label_on(svg, text, size, w / 2, top + bh / 2, NAVY_700, "outline", shadow=False)
    return svg


# --------------------------------------------------------------------------
# Progress bars
# --------------------------------------------------------------------------
def make_progress(pct):
    w, h = 480, 56
    svg = Svg(w, h)
    tr = (h - 2) / 2
    g = svg.lin(0, 1, 0, h - 1, [(0, NAVY_600), (1, NAVY_800)])
    svg.add(rect(1, 1, w - 2, h - 2, tr, fill=g))
    # inner groove
    inset = 6
    ih = h - 2 * inset
    svg.add(rect(inset, inset, w - 2 * inset, ih, ih / 2, fill=NAVY_950, opacity=0.55))
    fw = max(ih, (w - 2 * inset) * pct / 100.0)
    fg = svg.lin(0, inset, 0, inset + ih, [(0, GOLD_TOP), (1, GOLD_BOT)])
    svg.add(rect(inset, inset, fw, ih, ih / 2, fill=fg))
    sheen = svg.lin(0, inset, 0, inset + ih / 2, [(0, WHITE, 0.35), (1, WHITE, 0)])
    svg.add(rect(inset + 4, inset + 3, fw - 8, ih / 2 - 2, (ih / 2 - 2) / 2, fill=sheen))
    # dark chip behind the white percentage the app draws in the middle
    cw, ch = 112, 38
    svg.add(rect(w / 2 - cw / 2, h / 2 - ch / 2, cw, ch, ch / 2, fill=NAVY_900, opacity=0.92,
                 stroke=WHITE, stroke_opacity=0.18, stroke_width=1.5))
    return svg


# --------------------------------------------------------------------------
# Sit-up pictogram (icon and set badges)
# --------------------------------------------------------------------------
def situp_geometry(alpha):
    """Joint positions of the pictogram in local units (floor at y=0, y down).
    alpha = torso angle above the floor in degrees."""
    hip = (0.0, -7.0)
    knee = add(hip, polar(-56, 31))
    dy = -7.0 - knee[1]
    foot = (knee[0] + math.sqrt(31 ** 2 - dy ** 2), -7.0)
    tdir = polar(180 + alpha)          # up-left, y down => angle 180+alpha
    tdir = (tdir[0], -abs(tdir[1]))
    shoulder = add(hip, mul(tdir, 33))
    head = add(hip, mul(tdir, 45))
    reach = unit(sub(knee, shoulder))
    hand = add(shoulder, mul(reach, 25))
    return dict(hip=hip, knee=knee, foot=foot, shoulder=shoulder, head=head, hand=hand)


def situp_figure(ox, oy, scale, alpha, color, stroke=9.0, head_r=8.0, floor=True,
                 floor_color=None, floor_opacity=0.55):
    g = situp_geometry(alpha)

    def P(p):
        return (ox + p[0] * scale, oy + p[1] * scale)

    sw = stroke * scale
    out = []
    if floor:
        fc = floor_color or color
        out.append(rect(ox - 56 * scale, oy - 2.2 * scale, 104 * scale, 4.4 * scale, 2.2 * scale,
                        fill=fc, opacity=floor_opacity))
    common = 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (
        color, fmt(sw))
    legs = [P(g["foot"]), P(g["knee"]), P(g["hip"])]
    foot_tip = P(add(g["foot"], (6, 0)))
    out.append('<path d="%s" %s/>' % (poly_d([foot_tip] + legs, closed=False), common))
    out.append('<path d="%s" %s/>' % (poly_d([P(g["hip"]), P(g["shoulder"])], closed=False), common))
    out.append('<path d="%s" %s/>' % (poly_d([P(g["shoulder"]), P(g["hand"])], closed=False),
                                      common.replace(fmt(sw), fmt(sw * 0.82))))
    hc = P(g["head"])
    out.append(circle(hc[0], hc[1], head_r * scale, fill=color))
    return "\n".join(out)


def situp_alpha(frame, frames=8, lo=16.0, hi=64.0):
    t = (1 - math.cos(2 * math.pi * frame / frames)) / 2
    return lo + (hi - lo) * t


# --------------------------------------------------------------------------
# Icon
# --------------------------------------------------------------------------
def icon_content(svg, x, y, s, frame):
    """Emblem drawn in the square (x, y, s, s)."""
    k = s / 220.0
    r = 54 * k
    bh = s - 8 * k
    svg.add(rect(x + 2 * k, y + 6 * k, s - 4 * k, bh, r, fill=CORAL_700))
    g = svg.lin(x, y, x + s * 0.6, y + s, [(0, CORAL_300), (0.5, CORAL_500), (1, CORAL_600)])
    svg.add(rect(x + 2 * k, y + 2 * k, s - 4 * k, bh, r, fill=g))
    # soft light in the top-left corner and a fine inner edge
    lt = svg.rad(x + s * 0.25, y + s * 0.18, s * 0.75, [(0, WHITE, 0.28), (1, WHITE, 0)])
    svg.add(rect(x + 2 * k, y + 2 * k, s - 4 * k, bh, r, fill=lt))
    edge = svg.lin(0, y + 2 * k, 0, y + 2 * k + bh, [(0, WHITE, 0.55), (0.5, WHITE, 0.0)])
    svg.add(rect(x + 3.5 * k, y + 3.5 * k, s - 7 * k, bh - 3 * k, r - 1.5 * k, fill="none",
                 stroke=edge, stroke_width=2 * k))
    t = (1 - math.cos(2 * math.pi * frame / 8)) / 2
    cx, cy = x + s / 2, y + 2 * k + bh / 2
    # halo that swells gently while the figure curls up
    halo = svg.rad(cx, cy, 88 * k, [(0, WHITE, 0.10 + 0.12 * t), (0.75, WHITE, 0.04 + 0.05 * t),
                                   (1, WHITE, 0)])
    svg.add(circle(cx, cy, 88 * k, fill=halo))
    svg.add(circle(cx, cy, (74 + 5 * t) * k, fill="none", stroke=WHITE,
                   stroke_width=2.5 * k, opacity=0.2 + 0.12 * t))
    alpha = situp_alpha(frame)
    sc = 1.72 * k
    ox = cx + 6 * sc
    oy = cy + 27 * sc
    svg.add('<g opacity="0.22">%s</g>' % situp_figure(ox + 1.2 * k, oy + 3.5 * k, sc, alpha,
                                                      CORAL_700, floor=False))
    svg.add(situp_figure(ox, oy, sc, alpha, WHITE, floor_opacity=0.65))


def make_icon(frame):
    svg = Svg(220, 220)
    icon_content(svg, 0, 0, 220, frame)
    return svg


# --------------------------------------------------------------------------
# Set badges
# --------------------------------------------------------------------------
SET_STYLE = {1: "current", 2: "current", 3: "current"}


def badge_disc(svg, cx, cy, r, style):
    st = STYLES[style]
    lip = r * 0.07
    svg.add(circle(cx, cy + lip, r - lip, fill=st["lip"]))
    g = svg.lin(0, cy - r, 0, cy + r, [(0, st["top"]), (1, st["bot"])])
    svg.add(circle(cx, cy - lip * 0.2, r - lip, fill=g))
    sh = svg.lin(0, cy - r, 0, cy, [(0, WHITE, 0.4), (1, WHITE, 0)])
    svg.add(circle(cx, cy - lip * 0.2, r - lip - 1.2, fill="none", stroke=sh, stroke_width=1.5))


def pips(svg, cx, cy, n, r, gap, color):
    xs = [cx + (i - 1) * gap for i in range(3)]
    for i, x in enumerate(xs):
        if i < n:
            svg.add(circle(x, cy, r, fill=color))
        else:
            svg.add(circle(x, cy, r, fill=color, opacity=0.35))


def make_badge_small(n):
    s = 56
    svg = Svg(s, s)
    badge_disc(svg, 28, 28, 27, SET_STYLE[n])
    ink = STYLES[SET_STYLE[n]]["text"]
    size = FONT.size_for_cap(22)
    label_on(svg, str(n), size, 28, 24.5, ink, SET_STYLE[n], shadow=False)
    pips(svg, 28, 43.5, n, 2.6, 8, ink)
    return svg


def make_badge_large(n):
    s = 160
    svg = Svg(s, s)
    badge_disc(svg, 80, 80, 79, SET_STYLE[n])
    st = STYLES[SET_STYLE[n]]
    svg.add(circle(80, 78, 66, fill="none", stroke=WHITE, stroke_width=2, opacity=0.45))
    ink = st["text"]
    size = FONT.size_for_cap(36)
    label_on(svg, str(n), size, 80, 42, ink, SET_STYLE[n], shadow=False)
    svg.add('<g opacity="0.25">%s</g>' % situp_figure(85, 116.5, 0.94, 40, st["lip"], floor=False))
    svg.add(situp_figure(85, 115, 0.94, 40, ink, floor_opacity=0.45))
    pips(svg, 80, 134, n, 3.6, 12, ink)
    return svg


# --------------------------------------------------------------------------
# Exercise illustrations (side view, tapered-limb figure)
# --------------------------------------------------------------------------
FLOOR_Y = 250.0
LEN = dict(shin=70.0, thigh=70.0, torso=92.0, uarm=50.0, farm=46.0)


def ik(root, target, l1, l2, prefer):
    """Two-link IK: middle joint between root and target, on the side of
    `prefer` (a direction)."""
    d = sub(target, root)
    dist = length(d)
    dist = min(dist, l1 + l2 - 1e-3)
    dist = max(dist, abs(l1 - l2) + 1e-3)
    u = unit(d)
    a = (l1 * l1 - l2 * l2 + dist * dist) / (2 * dist)
    hgt = math.sqrt(max(0.0, l1 * l1 - a * a))
    base = add(root, mul(u, a))
    n = perp(u)
    c1 = add(base, mul(n, hgt))
    c2 = sub(base, mul(n, hgt))
    dot1 = (c1[0] - base[0]) * prefer[0] + (c1[1] - base[1]) * prefer[1]
    return c1 if dot1 >= 0 else c2


def plank_pose(ankle, shoulder_h, wrist_x, uarm=None, elbow_pref=(-0.3, -1.0), toe_dx=11.0,
               toe_floor=FLOOR_Y):
    """Straight body from ankle to shoulder; hands on the floor at wrist_x."""
    L = LEN["shin"] + LEN["thigh"] + LEN["torso"]
    sy = FLOOR_Y - shoulder_h
    rise = ankle[1] - sy
    theta = math.asin(max(-0.99, min(0.99, rise / L)))
    u = (math.cos(theta), -math.sin(theta))
    knee = add(ankle, mul(u, LEN["shin"]))
    hip = add(knee, mul(u, LEN["thigh"]))
    shoulder = add(hip, mul(u, LEN["torso"]))
    wrist = (wrist_x, FLOOR_Y - 7.5)
    ua = uarm if uarm is not None else LEN["uarm"]
    elbow = ik(shoulder, wrist, ua, LEN["farm"], elbow_pref)
    fingers = (wrist_x + 19, FLOOR_Y - 5)
    toe = (ankle[0] + toe_dx, toe_floor - 5.5)
    return dict(ankle=ankle, knee=knee, hip=hip, shoulder=shoulder, elbow=elbow, wrist=wrist,
                fingers=fingers, toe=toe, u=u)


class Palette:
    def __init__(self):
        self.skin, self.skin_far = SKIN, SKIN_FAR
        self.shirt, self.shirt_far = SHIRT, SHIRT_FAR
        self.shorts, self.shorts_far = SHORTS, SHORTS_FAR
        self.shoe, self.shoe_far = SHOE, SHOE_FAR
        self.hair = HAIR
        self.ear = SKIN_FAR


FAR = (4.0, -5.0)   # offset of far-side limbs (slightly higher, further back)
OUTLINE = 2.0       # separation outline around the near arm


def arm_shapes(P, off=(0, 0), grow=0.0):
    s = add(P["shoulder"], off)
    e = add(P["elbow"], off)
    w = add(P["wrist"], off)
    f = add(P["fingers"], off)
    return [
        ("uarm", s, 11.5 + grow, e, 8.5 + grow),
        ("farm", e, 8.0 + grow, w, 6.2 + grow),
        ("hand", w, 6.2 + grow, f, 4.8 + grow),
    ]


def leg_shapes(P, off=(0, 0)):
    h = add(P["hip"], off)
    k = add(P["knee"], off)
    a = add(P["ankle"], off)
    t = add(P["toe"], off)
    return [
        ("thigh", h, 15.0, k, 10.5),
        ("shin", k, 10.0, a, 7.0),
        ("shoe", a, 8.0, t, 6.2),
    ]


def draw_shoe_detail(svg, a, t, u):
    """White sole stripe on the side of the shoe facing away from the body."""
    d = unit(sub(t, a))
    n = perp(d)
    if n[0] * -u[0] + n[1] * -u[1] < 0:
        n = (-n[0], -n[1])
    svg.add(capsule(add(a, mul(n, 5.2)), 2.4, add(t, mul(n, 3.6)), 2.2, WHITE, opacity=0.9))


def draw_person(svg, P, pal, bg):
    u = P["u"]
    n_up = perp(u)
    # far leg
    for name, a, ra, b, rb in leg_shapes(P, FAR):
        col = pal.shoe_far if name == "shoe" else pal.skin_far
        svg.add(capsule(a, ra, b, rb, col))
    hip_f = add(P["hip"], FAR)
    svg.add(path(flatcap_d(hip_f, 15.4, lerp(hip_f, add(P["knee"], FAR), 0.42), 12.9),
                 fill=pal.shorts_far))
    # far arm
    for name, a, ra, b, rb in arm_shapes(P, FAR):
        svg.add(capsule(a, ra, b, rb, pal.skin_far))
    sh_f = add(P["shoulder"], FAR)
    svg.add(capsule(sh_f, 12.0, lerp(sh_f, add(P["elbow"], FAR), 0.38), 10.2, pal.shirt_far))
    # neck and head position
    head = add(add(P["shoulder"], mul(u, 27)), mul(n_up, 2.5))
    svg.add(capsule(add(P["shoulder"], mul(u, 6)), 7.5, head, 6.5, pal.skin_far))
    # near leg
    for name, a, ra, b, rb in leg_shapes(P):
        col = pal.shoe if name == "shoe" else pal.skin
        svg.add(capsule(a, ra, b, rb, col))
    draw_shoe_detail(svg, P["ankle"], P["toe"], u)
    # shorts over hips and top of the thigh, then the shirt with a straight hem
    hip = P["hip"]
    svg.add(path(flatcap_d(hip, 15.8, lerp(hip, P["knee"], 0.42), 13.4), fill=pal.shorts))
    waist = add(hip, mul(u, 18))
    svg.add(path(poly_d([add(hip, mul(n_up, 15.8)), add(waist, mul(n_up, 16.2)),
                         sub(waist, mul(n_up, 16.2)), sub(hip, mul(n_up, 15.8))]),
                 fill=pal.shorts))
    svg.add(path(flatcap_d(P["shoulder"], 18.0, add(hip, mul(u, 15)), 16.0), fill=pal.shirt))
    # head
    svg.add(circle(head[0], head[1], 17, fill=pal.skin))
    au = math.degrees(math.atan2(u[1], u[0]))
    hr = 18.0
    a0 = math.radians(au + 38)
    a1 = math.radians(au - 175)
    hc = add(head, mul(n_up, 0.8))
    p0 = (hc[0] + hr * math.cos(a0), hc[1] + hr * math.sin(a0))
    p1 = (hc[0] + hr * math.cos(a1), hc[1] + hr * math.sin(a1))
    svg.add(path("M%s %s A%s %s 0 1 0 %s %s Q%s %s %s %s Z" % (
        fmt(p0[0]), fmt(p0[1]), fmt(hr), fmt(hr), fmt(p1[0]), fmt(p1[1]),
        fmt(head[0] - u[0] * 2 + n_up[0] * 4), fmt(head[1] - u[1] * 2 + n_up[1] * 4),
        fmt(p0[0]), fmt(p0[1])), fill=pal.hair))
    ear = add(add(head, mul(u, -2.5)), mul(n_up, 1.0))
    svg.add(ellipse(ear[0], ear[1], 3.6, 4.6, au, fill=pal.ear))
    # near arm, with a thin outline that separates it from the torso
    for name, a, ra, b, rb in arm_shapes(P, grow=OUTLINE):
        svg.add(capsule(a, ra, b, rb, bg))
    for name, a, ra, b, rb in arm_shapes(P):
        svg.add(capsule(a, ra, b, rb, pal.skin))
    svg.add(capsule(P["shoulder"], 12.6, lerp(P["shoulder"], P["elbow"], 0.38), 10.8, pal.shirt))
    return head


def scene_card(svg, w=400, h=300, floor=True):
    g = svg.lin(0, 0, 0, FLOOR_Y, [(0, "#F7F9FD"), (1, GREY_100)])
    svg.add(rect(1, 1, w - 2, h - 2, 24, fill=g))
    if floor:
        svg.add(rect(1, FLOOR_Y - 12, w - 2, h - FLOOR_Y + 11, 24, fill=GREY_200))
        svg.add(rect(1, FLOOR_Y - 12, w - 2, 20, 0, fill=GREY_200))
        svg.add(rect(1, FLOOR_Y - 12, w - 2, 2.5, 0, fill=GREY_300))
    return GREY_100


def floor_shadow(svg, x0, x1):
    cx = (x0 + x1) / 2
    svg.add(ellipse(cx, FLOOR_Y + 1, (x1 - x0) / 2, 7, fill=NAVY_800, opacity=0.08))


def bench(svg, x0, x1, top):
    leg = "#55617F"
    back = "#3E4863"
    svg.add(rect(x0 + 14 + FAR[0], top + 8 + FAR[1], 11, FLOOR_Y - top - 6, 3, fill=back))
    svg.add(rect(x1 - 25 + FAR[0], top + 8 + FAR[1], 11, FLOOR_Y - top - 6, 3, fill=back))
    svg.add(rect(x0 + 10, top + 8, 12, FLOOR_Y - top - 6, 3, fill=leg))
    svg.add(rect(x1 - 22, top + 8, 12, FLOOR_Y - top - 6, 3, fill=leg))
    svg.add(rect(x0 + 8, FLOOR_Y - 4, 16, 5, 2.5, fill=back))
    svg.add(rect(x1 - 24, FLOOR_Y - 4, 16, 5, 2.5, fill=back))
    g = svg.lin(0, top, 0, top + 16, [(0, NAVY_500), (1, NAVY_700)])
    svg.add(rect(x0, top, x1 - x0, 16, 6, fill=g))
    svg.add(rect(x0 + 5, top + 2, x1 - x0 - 10, 3, 1.5, fill=WHITE, opacity=0.25))


def hands_inset(svg, cx, cy, r):
    """Top view of both hands close together (index fingers and thumbs
    touching, leaving a diamond-shaped gap) in a round inset."""
    svg.add(circle(cx, cy + 2.5, r, fill=NAVY_800, opacity=0.08))
    svg.add(circle(cx, cy, r, fill=WHITE, stroke=GREY_300, stroke_width=2))
    svg.add(circle(cx, cy, r - 7, fill=GREY_100))
    k = r / 50.0 * 0.82
    cy = cy - 3 * r / 50.0

    def hand(m):
        # right-hand geometry (m=1); m=-1 mirrors it to the left
        def T(p):
            return (cx + p[0] * m * k, cy + p[1] * k)

        out = []
        wrist, knuck = (31, 24), (13, -4)
        d = unit(sub(knuck, wrist))
        n = perp(d)            # points up-right for the right hand
        # forearm stub and palm
        out.append(capsule(T(add(wrist, (4, 6))), 9.5 * k, T(wrist), 10.5 * k, SKIN_FAR))
        out.append(capsule(T(wrist), 11.5 * k, T(knuck), 12.5 * k, SKIN))
        # four fingers fanning from the knuckles, index finger innermost
        for i, (off, ln) in enumerate(((-8.3, 15.5), (-2.8, 17.5), (2.8, 16.5), (8.1, 13.0))):
            base = add(knuck, mul(n, -off))
            tip = add(base, mul(d, ln))
            out.append(capsule(T(base), 3.1 * k, T(tip), 2.9 * k, SKIN,
                               stroke=GREY_100, stroke_width=1.1 * k))
        # thumb reaching inwards
        tb = add(wrist, add(mul(n, 8), mul(d, 10)))
        out.append(capsule(T(tb), 4.6 * k, T((1.5, 14)), 3.6 * k, SKIN,
                           stroke=GREY_100, stroke_width=1.1 * k))
        return out

    for p in hand(1) + hand(-1):
        svg.add(p)


def figure_transform(k, dx):
    return "translate(200 %s) scale(%s) translate(%s %s)" % (
        fmt(FLOOR_Y), fmt(k), fmt(-200 + dx), fmt(-FLOOR_Y))


TUT_SETUPS = {
    # name: (ankle, shoulder height, wrist x, projected upper arm, elbow side)
    "1_start": ((84, 234), 104.0, 296.0, 50.0, (-0.3, -1)),
    "1_down": ((84, 234), 36.0, 296.0, 36.0, (-0.7, -1)),
    "2_start": ((84, 158), 104.0, 308.0, 50.0, (-0.3, -1)),
    "2_down": ((84, 158), 36.0, 308.0, 36.0, (-0.7, -1)),
    "3_start": ((80, 234), 103.0, 280.0, 50.0, (-0.5, -1)),
    "3_half": ((80, 234), 70.0, 280.0, 50.0, (-1, -0.2)),
    "3_down": ((80, 234), 37.0, 280.0, 50.0, (-1, -0.1)),
}
BENCH_TOP = 170.0
BENCH_X = (34.0, 140.0)
FIG_SCALE = 1.18


def pose_for(key):
    ankle, sh, wx, ua, pref = TUT_SETUPS[key]
    toe_floor = FLOOR_Y if ankle[1] > 200 else BENCH_TOP
    return plank_pose(ankle, sh, wx, uarm=ua, elbow_pref=pref, toe_floor=toe_floor)


def tutorial_shift(key, bench_on):
    """Horizontal shift that centres the starting pose of a tutorial."""
    prefix = key.split("_")[0] + "_"
    x0, x1 = 1e9, -1e9
    for k in TUT_SETUPS:
        if not k.startswith(prefix):
            continue
        P = pose_for(k)
        x0 = min(x0, P["ankle"][0] - 10)
        x1 = max(x1, P["shoulder"][0] + P["u"][0] * 27 + 18, P["fingers"][0] + 6)
    if bench_on:
        x0 = min(x0, BENCH_X[0])
    return 200 - (x0 + x1) / 2


def make_tutorial(key, inset=False, bench_on=False):
    svg = Svg(400, 300)
    bg = scene_card(svg)
    P = pose_for(key)
    dx = tutorial_shift(key, bench_on)
    body = Svg(400, 300)
    if bench_on:
        bench(body, BENCH_X[0], BENCH_X[1], BENCH_TOP)
        floor_shadow(body, 200, 350)
    else:
        floor_shadow(body, 70, 350)
    draw_person(body, P, Palette(), bg)
    svg.defs.extend(d.replace('id="g', 'id="f') .replace("url(#g", "url(#f") for d in body.defs)
    inner = "\n".join(i.replace("url(#g", "url(#f") for i in body.items)
    svg.add('<g transform="%s">\n%s\n</g>' % (figure_transform(FIG_SCALE, dx), inner))
    if inset:
        hands_inset(svg, 76, 72, 52)
    return svg


# --------------------------------------------------------------------------
# Muscle charts (front and back view of the upper body)
# --------------------------------------------------------------------------
LINE = "#B1BCCE"


def mirror_pts(pts):
    """Right-half outline -> closed symmetric outline."""
    left = [(-x, y) for x, y in reversed(pts)]
    return pts + left


def cubic_chain_d(start, segs, mirror=False):
    """segs: list of ((c1),(c2),(p)) cubic segments; optional mirror."""
    def P(p):
        return "%s %s" % (fmt(p[0]), fmt(p[1]))
    d = "M" + P(start)
    for c1, c2, p in segs:
        d += " C" + P(c1) + " " + P(c2) + " " + P(p)
    if mirror:
        # walk back along the mirrored side
        pts = [start] + [q for seg in segs for q in seg]
        rev = []
        allp = [start] + [seg[2] for seg in segs]
        for i in range(len(segs) - 1, -1, -1):
            c1, c2, p = segs[i]
            prev = allp[i]
            rev.append(((-c2[0], c2[1]), (-c1[0], c1[1]), (-prev[0], prev[1])))
        end = allp[-1]
        d += " L" + P((-end[0], end[1]))
        for c1, c2, p in rev:
            d += " C" + P(c1) + " " + P(c2) + " " + P(p)
    return d + " Z"


TORSO_START = (0.0, 62.0)
TORSO_SEGS = [
    ((12, 62), (12, 62), (13, 62)),
    ((24, 65), (36, 69), (46, 74)),
    ((54, 79), (50, 98), (45, 114)),
    ((41, 134), (33, 150), (32, 172)),
    ((32, 186), (37, 196), (38, 210)),
]
PEC = [(3, 80), ((18, 75), (37, 77), (46, 87)), ((49, 101), (42, 115), (30, 119)),
       ((20, 122), (8, 121), (3, 117))]


def pec_d(m):
    start = PEC[0]
    d = "M%s %s" % (fmt(start[0] * m), fmt(start[1]))
    for c1, c2, p in PEC[1:]:
        d += " C%s %s %s %s %s %s" % (fmt(c1[0] * m), fmt(c1[1]), fmt(c2[0] * m), fmt(c2[1]),
                                       fmt(p[0] * m), fmt(p[1]))
    return d + " Z"


def chart_figure(svg, cx, top, k, view, muscles):
    """Draw a stylised upper body (front or back view) scaled by k with the
    head top at `top`.  muscles: set of names to highlight."""
    s = Svg(1, 1)
    s.n = svg.n

    def arm(m):
        sh, el, wr, hd = (50 * m, 86), (62 * m, 148), (68 * m, 206), (70 * m, 222)
        s.add(capsule(sh, 12.5, el, 9.5, BODY_NEAR))
        s.add(capsule(el, 9.5, wr, 7.0, BODY_NEAR))
        s.add(capsule(wr, 7.0, hd, 6.2, BODY_FAR))
        # elbow crease
        s.add(path("M%s %s Q%s %s %s %s" % (fmt(57 * m), fmt(147), fmt(62 * m), fmt(151),
                                            fmt(67 * m), fmt(148)),
                   fill="none", stroke=LINE, stroke_width=1.4, stroke_linecap="round"))
        return sh, el

    arms = [arm(1), arm(-1)]
    # neck
    s.add(capsule((0, 40), 10.5, (0, 66), 11.5, BODY_FAR))
    # torso
    s.add(path(cubic_chain_d(TORSO_START, TORSO_SEGS, mirror=True), fill=BODY_NEAR))
    # shorts
    s.add(path(poly_d([(38.5, 204), (42, 240), (3, 240), (0, 228), (-3, 240), (-42, 240),
                       (-38.5, 204)]), fill=NAVY_600, stroke=NAVY_600, stroke_width=3,
               stroke_linejoin="round"))
    s.add(rect(-39, 202, 78, 7, 3.5, fill=NAVY_500))
    # head
    s.add(ellipse(-18, 28, 4, 6.5, fill=BODY_FAR))
    s.add(ellipse(18, 28, 4, 6.5, fill=BODY_FAR))
    s.add(ellipse(0, 26, 18, 22, fill=BODY_NEAR))
    if view == "front":
        s.add(path("M-18 24 C-19 8 -10 3 0 3 C10 3 19 8 18 24 C14 14 8 11 0 12 "
                   "C-8 11 -14 14 -18 24 Z", fill=BODY_FAR))
    else:
        s.add(path("M-18 26 C-19 8 -10 3 0 3 C10 3 19 8 18 26 C17 36 12 44 0 45 "
                   "C-12 44 -17 36 -18 26 Z", fill=BODY_FAR))
    # anatomy lines
    def ln(d, w=1.5):
        s.add(path(d, fill="none", stroke=LINE, stroke_width=w, stroke_linecap="round",
                   stroke_linejoin="round"))

    hl = svg_muscle_fill
    if view == "front":
        for m in (1, -1):
            s.add(path(pec_d(m), fill=BODY_NEAR, stroke=LINE, stroke_width=1.5))
        ln("M0 120 L0 196")
        for y0, y1 in ((126, 145), (149, 167), (171, 190)):
            for m in (1, -1):
                s.add(rect(min(3 * m, 16 * m), y0, 13, y1 - y0, 5, fill="none", stroke=LINE,
                           stroke_width=1.4))
        ln("M-30 150 C-28 165 -26 178 -24 190")
        ln("M30 150 C28 165 26 178 24 190")
        # highlights
        for m in (1, -1):
            if "chest" in muscles:
                s.add(path(pec_d(m), fill=MUSCLE, stroke=CORAL_600, stroke_width=1.5))
            if "upper_chest" in muscles:
                g = hl(s, 0, 80, 0, 120, [(0, MUSCLE, 1), (0.45, MUSCLE, 1), (1, MUSCLE, 0.1)])
                s.add(path(pec_d(m), fill=g, stroke=CORAL_600, stroke_width=1.5))
            if "inner_chest" in muscles:
                g = hl(s, 3 * m, 0, 46 * m, 0, [(0, MUSCLE, 1), (0.5, MUSCLE, 1), (1, MUSCLE, 0.1)])
                s.add(path(pec_d(m), fill=g, stroke=CORAL_600, stroke_width=1.5))
    else:
        ln("M0 48 L0 200")
        ln("M-13 60 C-8 80 -4 110 0 132 C4 110 8 80 13 60")
        for m in (1, -1):
            ln("M%s 86 C%s 96 %s 110 %s 120 C%s 112 %s 100 %s 92" % (
                fmt(12 * m), fmt(12 * m), fmt(16 * m), fmt(26 * m), fmt(34 * m), fmt(36 * m),
                fmt(36 * m)))
            ln("M%s 116 C%s 140 %s 160 %s 178" % (fmt(43 * m), fmt(36 * m), fmt(22 * m),
                                                  fmt(8 * m)))
    # deltoids (drawn over the arm roots)
    for (sh, el), m in zip(arms, (1, -1)):
        if view == "back":
            # triceps: back of the upper arm
            sw = "triceps" in muscles
            col = MUSCLE if sw else BODY_NEAR
            s.add(capsule((53 * m, 102), 9.0, (60.5 * m, 139), 6.8, col,
                          stroke=CORAL_600 if sw else LINE, stroke_width=1.5))
        s.add(ellipse(49 * m, 87, 12, 19.5, -24 * m, fill=BODY_NEAR, stroke=LINE,
                      stroke_width=1.5))
        if "delts" in muscles or ("rear_delts" in muscles and view == "back"):
            s.add(ellipse(49 * m, 87, 12, 19.5, -24 * m, fill=MUSCLE, stroke=CORAL_600,
                          stroke_width=1.5))
    svg.n = s.n
    svg.defs.extend(s.defs)
    svg.add('<g transform="translate(%s %s) scale(%s)">\n%s\n</g>' % (
        fmt(cx), fmt(top), fmt(k), "\n".join(s.items)))


def svg_muscle_fill(s, x1, y1, x2, y2, stops):
    return s.lin(x1, y1, x2, y2, stops)


LABEL_MIN = 16.0  # the smallest label: an em of 16 canvas units


def legend(svg, names, cy):
    size = LABEL_MIN
    chips = []
    for n in names:
        w = FONT.ink_width(n, size)
        chips.append((n, w + 34))
    gap = 6
    total = sum(c[1] for c in chips) + gap * (len(chips) - 1)
    assert total <= 392, names
    x = 200 - total / 2
    h = 28
    for n, w in chips:
        svg.add(rect(x, cy - h / 2, w, h, h / 2, fill=WHITE, stroke=GREY_300, stroke_width=1.2))
        svg.add(circle(x + 14, cy, 5, fill=MUSCLE))
        svg.label(n, size, NAVY_700, "chip", text_path(n, size, x + 24 + (w - 34) / 2, cy, NAVY_700))
        x += w + gap


def make_muscles(muscles_front, muscles_back, names):
    svg = Svg(400, 300)
    scene_card(svg, floor=False)
    k = 0.93
    for cx, view, ms in ((112, "front", muscles_front), (288, "back", muscles_back)):
        chart_figure(svg, cx, 8, k, view, ms)
        cap = "FRONT" if view == "front" else "BACK"
        svg.label(cap, LABEL_MIN, NAVY_600, "card", text_path(cap, LABEL_MIN, cx, 241, NAVY_600))
    legend(svg, names, 271)
    return svg


# --------------------------------------------------------------------------
# Sponsor images
# --------------------------------------------------------------------------
def make_bg():
    w, h = 640, 960
    svg = Svg(w, h)
    g = svg.lin(0, 0, 0, h, [(0, "#F7FAFE"), (0.5, "#F1F5FB"), (1, "#E7EEF8")])
    svg.add(rect(0, 0, w, h, 0, fill=g))
    c1 = svg.rad(600, 90, 300, [(0, CORAL_300, 0.28), (1, CORAL_300, 0)])
    svg.add(circle(600, 90, 300, fill=c1))
    c2 = svg.rad(40, 900, 340, [(0, TEAL_300, 0.3), (1, TEAL_300, 0)])
    svg.add(circle(40, 900, 340, fill=c2))
    # gentle concentric rings behind the centre text
    for i, r in enumerate((150, 215, 280)):
        svg.add(circle(320, 540, r, fill="none", stroke=NAVY_500, stroke_width=1.5,
                       opacity=0.06 - 0.012 * i))
    # small dot pattern in the corners
    for ix in range(5):
        for iy in range(4):
            svg.add(circle(44 + ix * 22, 60 + iy * 22, 2.5, fill=NAVY_500, opacity=0.1))
            svg.add(circle(w - 44 - ix * 22, h - 60 - iy * 22, 2.5, fill=NAVY_500, opacity=0.1))
    return svg


def make_ad_banner():
    w, h = 640, 56
    svg = Svg(w, h)
    g = svg.lin(0, 0, w, 0, [(0, NAVY_800), (1, NAVY_600)])
    svg.add(rect(0, 0, w, h, 0, fill=g))
    svg.add(rect(0, 0, w, 3, 0, fill=CORAL_500))
    glow = svg.rad(w - 60, 60, 160, [(0, CORAL_400, 0.28), (1, CORAL_400, 0)])
    svg.add(rect(w - 230, 3, 230, h - 3, 0, fill=glow))
    # mini emblem
    icon_content(svg, 12, 10, 38, 2)
    size = FONT.size_for_cap(15)
    part1 = "Stay strong"
    part2 = "Corevia Plus"
    sep = "  \u00b7  "
    x = 64
    base = 29.5 + FONT.cap * size / FONT.upm / 2
    _, a1 = FONT.layout(part1)
    _, a2 = FONT.layout(sep)
    s = size / FONT.upm
    svg.label(part1, size, WHITE, "banner", path(FONT.path_left(part1, size, x, base), fill=WHITE))
    svg.label(sep.strip(), size, GREY_400, "banner",
              path(FONT.path_left(sep, size, x + a1 * s, base), fill=GREY_400))
    svg.label(part2, size, CORAL_300, "banner",
              path(FONT.path_left(part2, size, x + (a1 + a2) * s, base), fill=CORAL_300))
    # small "Ad" tag on the right
    tag = "AD"
    ts = LABEL_MIN
    tw = FONT.ink_width(tag, ts) + 16
    svg.add(rect(w - 14 - tw, 29.5 - 12, tw, 24, 12, fill="none", stroke=WHITE,
                 stroke_width=1.4, opacity=0.55))
    svg.label(tag, ts, WHITE, "banner", text_path(tag, ts, w - 14 - tw / 2, 29.5, WHITE))
    return svg


def make_ad_interstitial():
    w, h = 640, 960
    svg = Svg(w, h)
    g = svg.lin(0, 0, 0, h, [(0, NAVY_600), (0.55, NAVY_800), (1, NAVY_950)])
    svg.add(rect(0, 0, w, h, 0, fill=g))
    c1 = svg.rad(560, 120, 360, [(0, CORAL_500, 0.45), (1, CORAL_500, 0)])
    svg.add(circle(560, 120, 360, fill=c1))
    c2 = svg.rad(60, 860, 380, [(0, TEAL_400, 0.35), (1, TEAL_400, 0)])
    svg.add(circle(60, 860, 380, fill=c2))
    for i, r in enumerate((170, 230, 290)):
        svg.add(circle(320, 330, r, fill="none", stroke=WHITE, stroke_width=2,
                       opacity=0.08 - 0.02 * i))
    # small top tag
    tag = "SPONSORED"
    ts = FONT.size_for_cap(12)
    tw = FONT.ink_width(tag, ts) + 28
    svg.add(rect(320 - tw / 2, 60, tw, 30, 15, fill=WHITE, opacity=0.12))
    svg.label(tag, ts, WHITE, "interstitial", text_path(tag, ts, 320, 75, WHITE, opacity=0.8), opacity=0.8)
    # emblem
    icon_content(svg, 320 - 120, 330 - 120, 240, 3)
    # headline
    hs = FONT.size_for_cap(40)
    svg.label("Stronger core,", hs, WHITE, "interstitial", text_path("Stronger core,", hs, 320, 560, WHITE))
    svg.label("steadier you.", hs, CORAL_300, "interstitial",
              text_path("steadier you.", hs, 320, 625, CORAL_300))
    sub_s = FONT.size_for_cap(17)
    sub_t = "Corevia Plus \u00b7 guided plans for every level"
    svg.label(sub_t, sub_s, GREY_300, "interstitial", text_path(sub_t, sub_s, 320, 700, GREY_300))
    # three feature dots
    for i, (col, lab) in enumerate(((TEAL_400, "Daily plans"), (CORAL_500, "Smart pacing"),
                                    (BLUE_400, "Progress stats"))):
        x = 320 + (i - 1) * 190
        svg.add(circle(x, 770, 7, fill=col))
        svg.label(lab, FONT.size_for_cap(13), WHITE, "interstitial",
                  text_path(lab, FONT.size_for_cap(13), x, 800, WHITE, opacity=0.85), opacity=0.85)
    # close hint
    hint = "Tap to close"
    hsz = FONT.size_for_cap(13)
    hw = FONT.ink_width(hint, hsz) + 40
    svg.add(rect(320 - hw / 2, 885, hw, 38, 19, fill="none", stroke=WHITE, stroke_width=1.5,
                 opacity=0.35))
    svg.label(hint, hsz, WHITE, "interstitial", text_path(hint, hsz, 320, 904, WHITE, opacity=0.75),
              opacity=0.75)
    return svg


# --------------------------------------------------------------------------
# Mock-up helpers (not shipped)
# --------------------------------------------------------------------------
def text_svg(text, cap, color="#000000", pad=4):
    size = FONT.size_for_cap(cap)
    w = int(math.ceil(FONT.ink_width(text, size))) + 2 * pad
    b = FONT.ink_bounds(text)
    desc = max(0, -b[1]) * size / FONT.upm
    hgt = int(math.ceil(cap + desc)) + 2 * pad
    svg = Svg(w, hgt)
    svg.add(text_path(text, size, w / 2, pad + cap / 2, color))
    return svg


# --------------------------------------------------------------------------
# Catalogue
# --------------------------------------------------------------------------
LABELS = []  # (image, id, size, ink, opacity, backdrop, text) of every label


def build():
    files = {}

    def put(name, svg):
        assert name not in files, name
        files[name] = svg.render()
        for lid, text, size, ink, opacity, backdrop in svg.labels:
            LABELS.append((name, lid, size, ink, opacity, backdrop, text))

    # icon
    for i in range(8):
        put("icon-%d" % i, make_icon(i))

    # main menu
    # The rows are 60 apart and press in bands 60 tall: each row is 54
    # tall, 3 inside its band at the top and the bottom.
    put("training", make_button(440, 56, "Start Training", "main"))
    put("promo_app_1", make_button(440, 56, "Our Push-Up Coach", "second"))
    put("promo_app_2", make_button(440, 56, "Our Squat Coach", "second"))
    put("promo_videos", make_button(440, 56, "Workout Videos", "second"))
    put("record", make_button(440, 56, "My Records", "second"))
    # The tiles are drawn centred on (140|320|500, 850) and press in
    # 820 < y < 900 and x < 230, 235 < x < 405, x > 430: each body fills
    # its zone to within 3 units, with the same 40-unit margin at both
    # sides of the screen.  Images are 96 tall (802..898 on the canvas).
    tiles = [("moreapps", 200, (0, 189), "More Apps", "grid"),
             ("setting", 168, (1, 167), "Settings", "gear"),
             ("social_page", 200, (32, 200), "Community", "people")]
    tsize = min(fit_size(t, 14.4, (x1 - x0) - 26) for _, _, (x0, x1), t, _ in tiles)
    for name, w, (x0, x1), text, glyph in tiles:
        put(name, make_tile(w, 96, (x0, x1, 21, 95), text, "second", glyph, tsize))

    # training overview
    # The big buttons are 100 apart and press in bands 100 tall: each is 94
    # tall, 3 inside its band.
    put("start_today", make_button(420, 96, "Start Today", "main"))
    put("main_menu", make_button(420, 96, "Main Menu", "second"))
    put("progress_bar_1", make_progress(0))
    put("progress_bar_2", make_progress(33))
    put("progress_bar_3", make_progress(66))
    for n in (1, 2, 3):
        put("%d_100" % n, make_badge_small(n))
        put("%d_200" % n, make_badge_large(n))

    # set screen
    put("tutorial", make_button(420, 96, "Tutorial", "second"))
    put("done", make_button(420, 96, "Done", "main"))
    put("continue", make_button(420, 96, "Continue", "main"))

    # feedback
    put("too_hard", make_button(420, 96, "Too Hard", "hard"))
    put("just_right", make_button(420, 96, "Just Right", "right"))
    put("too_easy", make_button(420, 96, "Too Easy", "easy"))
    put("fb", make_button(420, 96, "Share", "second", glyph="share"))

    # settings
    levels = [("easy", "Easy"), ("normal", "Normal"), ("hard", "Hard")]
    lsize = min(fit_size(t, 0.36 * 56, 156 - 30) for _, t in levels)
    for name, text in levels:
        put(name + "-0", make_toggle(156, 56, text, True, lsize))
        put(name + "-1", make_toggle(156, 56, text, False, lsize))
    nsize = FONT.size_for_cap(0.4 * 56)
    for n in range(1, 9):
        put("%d-0" % n, make_toggle(56, 56, str(n), True, nsize))
        put("%d-1" % n, make_toggle(56, 56, str(n), False, nsize))
    put("reset_everthing", make_button(420, 96, "Reset Everything", "danger"))

    # sponsor
    put("bg", make_bg())
    put("ad_banner", make_ad_banner())
    put("ad_interstitial", make_ad_interstitial())

    # tutorials
    put("1_startingposition", make_tutorial("1_start"))
    put("1_musclecontraction", make_tutorial("1_down"))
    put("1_muscleinvolved", make_muscles({"chest", "delts"}, {"triceps"},
                                         ["Chest", "Front shoulders", "Triceps"]))
    put("2_startingposition", make_tutorial("2_start", bench_on=True))
    put("2_musclecontraction", make_tutorial("2_down", bench_on=True))
    put("2_muscleinvolved", make_muscles({"upper_chest", "delts"}, {"rear_delts"},
                                         ["Upper chest", "Shoulders"]))
    put("3_startingposition", make_tutorial("3_start", inset=True))
    put("3_musclecontraction", make_tutorial("3_half", inset=True))
    put("3_musclecontraction2", make_tutorial("3_down", inset=True))
    put("3_muscleinvolved", make_muscles({"inner_chest"}, {"triceps"},
                                         ["Inner chest", "Triceps"]))
    return files


def main(argv):
    mock_dir = None
    if "--mock-dir" in argv:
        mock_dir = argv[argv.index("--mock-dir") + 1]
    os.makedirs(OUT_DIR, exist_ok=True)
    files = build()
    for name in sorted(files):
        with open(os.path.join(OUT_DIR, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(files[name])
    print("wrote %d files to %s" % (len(files), OUT_DIR))
    with open(MANIFEST, "w", encoding="utf-8") as fh:
        fh.write("# Every text label of the artwork, written by make_art.py: image, label id,\n"
                 "# em size (canvas units), ink, opacity, what lies behind it, text.\n")
        for row in sorted(LABELS):
            name, lid, size, ink, opacity, backdrop, text = row
            fh.write("\t".join([name, lid, fmt(size), ink, fmt(opacity), backdrop, text]) + "\n")
    print("wrote %d labels to %s" % (len(LABELS), MANIFEST))
    if mock_dir:
        os.makedirs(mock_dir, exist_ok=True)
        mocks = {
            "title": text_svg("Corevia", 46),
            "pct_0": text_svg("0 %", 19, WHITE, pad=0),
            "pct_33": text_svg("33 %", 19, WHITE, pad=0),
            "pct_66": text_svg("66 %", 19, WHITE, pad=0),
            "reps": text_svg("14x", 22),
            "bignum": text_svg("12", 80),
        }
        for name, svg in mocks.items():
            with open(os.path.join(mock_dir, name + ".svg"), "w", encoding="utf-8") as fh:
                fh.write(svg.render())


if __name__ == "__main__":
    main(sys.argv[1:])
