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

# Button styles: gradient top, gradient bottom, lip (3D edge), label colour
STYLES = {
    "coral": dict(top=CORAL_400, bot=CORAL_600, lip=CORAL_700, text=WHITE),
    "navy": dict(top=NAVY_500, bot=NAVY_700, lip=NAVY_950, text=WHITE),
    "teal": dict(top=TEAL_400, bot=TEAL_500, lip=TEAL_700, text=WHITE),
    "blue": dict(top=BLUE_400, bot=BLUE_500, lip=BLUE_700, text=WHITE),
    "red": dict(top=RED_400, bot=RED_500, lip=RED_700, text=WHITE),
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


def glyph_people(cx, cy, s, fill):
    """Three stylised people (head + shoulders)."""
    out = []

    def person(px, py, k, op):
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
        return head + "\n" + path(d, fill=fill, opacity=op)

    out.append(person(cx - s * 0.3, cy - s * 0.02, 0.82, 0.7))
    out.append(person(cx + s * 0.3, cy - s * 0.02, 0.82, 0.7))
    out.append(person(cx, cy + s * 0.04, 1.0, None))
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
CAP_RATIO = 0.38  # label cap height relative to the button height


def radius_for(h):
    return min(h * 0.38, 28.0)


def button_body(svg, w, h, style):
    """Filled button body: darker lip + vertical gradient + soft top sheen.
    Returns (body_top, body_height)."""
    st = STYLES[style]
    r = radius_for(h)
    bh = h - 2 - LIP
    svg.add(rect(1, 1 + LIP, w - 2, bh, r, fill=st["lip"]))
    g = svg.lin(0, 1, 0, 1 + bh, [(0, st["top"]), (1, st["bot"])])
    svg.add(rect(1, 1, w - 2, bh, r, fill=g))
    sheen = svg.lin(0, 1, 0, 1 + bh * 0.6, [(0, WHITE, 0.45), (1, WHITE, 0.0)])
    svg.add(rect(2.25, 2.25, w - 4.5, bh - 2.5, r - 1.25, fill="none", stroke=sheen,
                 stroke_width=1.5))
    return 1, bh


def outline_body(svg, w, h, color):
    """Light button body with coloured outline (unselected toggle look)."""
    r = radius_for(h)
    bh = h - 2 - LIP
    svg.add(rect(1, 1 + LIP, w - 2, bh, r, fill=GREY_300))
    g = svg.lin(0, 1, 0, 1 + bh, [(0, WHITE), (1, GREY_50)])
    sw = 2.5
    svg.add(rect(1 + sw / 2, 1 + sw / 2, w - 2 - sw, bh - sw, r - sw / 2, fill=g,
                 stroke=color, stroke_width=sw))
    return 1, bh


def label_on(svg, text, size, cx, cy, color, shadow=True):
    if shadow:
        svg.add(text_path(text, size, cx, cy + 1.5, "#000000", opacity=0.2))
    svg.add(text_path(text, size, cx, cy, color))


def make_button(w, h, text, style, glyph=None):
    svg = Svg(w, h)
    top, bh = button_body(svg, w, h, style)
    cy = top + bh / 2
    color = STYLES[style]["text"]
    pad = max(radius_for(h) * 0.9, 14)
    if glyph is None:
        size = fit_size(text, CAP_RATIO * h, w - 2 * pad)
        label_on(svg, text, size, w / 2, cy, color)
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
        label_on(svg, text, size, tx, cy, color)
    return svg


def make_tile(w, h, text, style, glyph, size):
    """Bottom-row tile: glyph above a smaller label."""
    svg = Svg(w, h)
    top, bh = button_body(svg, w, h, style)
    color = STYLES[style]["text"]
    gs = bh * 0.36
    cap = FONT.cap * size / FONT.upm
    gap = bh * 0.1
    total = gs + gap + cap
    y0 = top + bh / 2 - total / 2
    gcy = y0 + gs / 2
    tcy = y0 + gs + gap + cap / 2
    svg.add('<g opacity="0.2" transform="translate(0 1.5)">%s</g>'
            % GLYPHS[glyph](w / 2, gcy, gs, "#000000"))
    svg.add(GLYPHS[glyph](w / 2, gcy, gs, color))
    label_on(svg, text, size, w / 2, tcy, color)
    return svg


def make_toggle(w, h, text, selected, size):
    svg = Svg(w, h)
    if selected:
        top, bh = button_body(svg, w, h, "coral")
        # bold inner ring marks the selection
        r = radius_for(h)
        svg.add(rect(4.5, 4.5, w - 9, bh - 7, r - 3.5, fill="none", stroke=WHITE,
                     stroke_width=2.0, opacity=0.85))
        label_on(svg, text, size, w / 2, top + bh / 2, WHITE)
    else:
        top, bh = outline_body(svg, w, h, CORAL_600)
        label_on(svg, text, size, w / 2, top + bh / 2, CORAL_600, shadow=False)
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
    fg = svg.lin(0, inset, 0, inset + ih, [(0, CORAL_400), (1, CORAL_600)])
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
    head = add(hip, mul(tdir, 47))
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
        out.append(rect(ox - 60 * scale, oy - 2.2 * scale, 112 * scale, 4.4 * scale, 2.2 * scale,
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
    svg.add(rect(x + 2 * k, y + 6 * k, s - 4 * k, s - 8 * k, r, fill=CORAL_700))
    g = svg.lin(x, y, x + s, y + s, [(0, CORAL_300), (0.45, CORAL_500), (1, CORAL_600)])
    svg.add(rect(x + 2 * k, y + 2 * k, s - 4 * k, s - 8 * k, r, fill=g))
    t = (1 - math.cos(2 * math.pi * frame / 8)) / 2
    cx, cy = x + s / 2, y + s / 2 - 2 * k
    # soft halo that swells while the figure curls up
    halo = svg.rad(cx, cy + 4 * k, 86 * k, [(0, WHITE, 0.10 + 0.14 * t), (0.7, WHITE, 0.05 + 0.06 * t),
                                           (1, WHITE, 0)])
    svg.add(circle(cx, cy + 4 * k, 86 * k, fill=halo))
    svg.add(circle(cx, cy + 4 * k, (70 + 4 * t) * k, fill="none", stroke=WHITE,
                   stroke_width=2.5 * k, opacity=0.22 + 0.1 * t))
    # top sheen
    sh = svg.lin(0, y, 0, y + s * 0.5, [(0, WHITE, 0.35), (1, WHITE, 0)])
    svg.add(rect(x + 7 * k, y + 6 * k, s - 14 * k, s * 0.42, r - 5 * k, fill=sh))
    alpha = situp_alpha(frame)
    # shadow copy then the white figure
    svg.add('<g opacity="0.18">%s</g>' % situp_figure(cx + 3 * k, cy + 52 * k, 1.55 * k, alpha,
                                                      CORAL_700, floor=False))
    svg.add(situp_figure(cx + 4 * k, cy + 49 * k, 1.55 * k, alpha, WHITE, floor_opacity=0.6))


def make_icon(frame):
    svg = Svg(220, 220)
    icon_content(svg, 0, 0, 220, frame)
    return svg


# --------------------------------------------------------------------------
# Set badges
# --------------------------------------------------------------------------
SET_STYLE = {1: "teal", 2: "blue", 3: "coral"}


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
    size = FONT.size_for_cap(22)
    label_on(svg, str(n), size, 28, 24.5, WHITE)
    pips(svg, 28, 43.5, n, 2.6, 8, WHITE)
    return svg


def make_badge_large(n):
    s = 160
    svg = Svg(s, s)
    badge_disc(svg, 80, 80, 79, SET_STYLE[n])
    st = STYLES[SET_STYLE[n]]
    svg.add(circle(80, 78, 66, fill="none", stroke=WHITE, stroke_width=2, opacity=0.25))
    size = FONT.size_for_cap(36)
    label_on(svg, str(n), size, 80, 42, WHITE)
    svg.add('<g opacity="0.2">%s</g>' % situp_figure(84, 114.5, 0.86, 40, st["lip"], floor=False))
    svg.add(situp_figure(84, 113, 0.86, 40, WHITE, floor_opacity=0.6))
    pips(svg, 80, 132, n, 3.6, 12, WHITE)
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
    def __init__(self, anatomy):
        self.anatomy = anatomy
        if anatomy:
            self.skin, self.skin_far = BODY_NEAR, BODY_FAR
            self.shirt, self.shirt_far = BODY_NEAR, BODY_FAR
            self.shorts, self.shorts_far = BODY_NEAR, BODY_FAR
            self.shoe, self.shoe_far = GREY_400, GREY_500
            self.hair = BODY_NEAR
            self.ear = BODY_FAR
        else:
            self.skin, self.skin_far = SKIN, SKIN_FAR
            self.shirt, self.shirt_far = SHIRT, SHIRT_FAR
            self.shorts, self.shorts_far = SHORTS, SHORTS_FAR
            self.shoe, self.shoe_far = SHOE, SHOE_FAR
            self.hair = HAIR
            self.ear = SKIN_FAR


FAR = (4.0, -5.0)   # offset of far-side limbs (slightly higher, further back)
OUTLINE = 2.2       # separation outline around near limbs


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


def leg_shapes(P, off=(0, 0), grow=0.0):
    h = add(P["hip"], off)
    k = add(P["knee"], off)
    a = add(P["ankle"], off)
    t = add(P["toe"], off)
    return [
        ("thigh", h, 15.0 + grow, k, 10.5 + grow),
        ("shin", k, 10.0 + grow, a, 7.0 + grow),
        ("shoe", a, 8.0 + grow, t, 6.0 + grow),
    ]


def draw_person(svg, P, pal, bg, highlights=()):
    """highlights: list of callables(svg, P, layer) drawn on top of the named
    layer: 'torso', 'arm', 'arm_far'."""
    u = P["u"]
    n_up = perp(u)
    # far leg
    for name, a, ra, b, rb in leg_shapes(P, FAR):
        col = pal.shoe_far if name == "shoe" else pal.skin_far
        svg.add(capsule(a, ra, b, rb, col))
    hip_f = add(P["hip"], FAR)
    svg.add(capsule(add(hip_f, mul(u, 8)), 15.5, lerp(hip_f, add(P["knee"], FAR), 0.42), 12.5,
                    pal.shorts_far))
    # far arm
    for name, a, ra, b, rb in arm_shapes(P, FAR):
        svg.add(capsule(a, ra, b, rb, pal.skin_far))
    sh_f = add(P["shoulder"], FAR)
    svg.add(capsule(sh_f, 12.0, lerp(sh_f, add(P["elbow"], FAR), 0.38), 10.2, pal.shirt_far))
    for hl in highlights:
        hl(svg, P, "arm_far")
    # neck and head
    head = add(add(P["shoulder"], mul(u, 27)), mul(n_up, 2.5))
    svg.add(capsule(add(P["shoulder"], mul(u, 6)), 7.5, head, 6.5, pal.skin_far))
    # torso
    svg.add(capsule(P["shoulder"], 18.0, P["hip"], 15.5, pal.shirt))
    for hl in highlights:
        hl(svg, P, "torso")
    # head
    svg.add(circle(head[0], head[1], 17, fill=pal.skin))
    if not pal.anatomy:
        au = math.degrees(math.atan2(u[1], u[0]))
        hr = 18.0
        a0 = math.radians(au + 38)
        a1 = math.radians(au - 175)
        p0 = (head[0] + hr * math.cos(a0), head[1] + hr * math.sin(a0))
        p1 = (head[0] + hr * math.cos(a1), head[1] + hr * math.sin(a1))
        hc = add(head, mul(n_up, 0.8))
        p0 = (hc[0] + hr * math.cos(a0), hc[1] + hr * math.sin(a0))
        p1 = (hc[0] + hr * math.cos(a1), hc[1] + hr * math.sin(a1))
        svg.add(path("M%s %s A%s %s 0 1 0 %s %s Q%s %s %s %s Z" % (
            fmt(p0[0]), fmt(p0[1]), fmt(hr), fmt(hr), fmt(p1[0]), fmt(p1[1]),
            fmt(head[0] - u[0] * 2 + n_up[0] * 4), fmt(head[1] - u[1] * 2 + n_up[1] * 4),
            fmt(p0[0]), fmt(p0[1])), fill=pal.hair))
        ear = add(add(head, mul(u, -2.5)), mul(n_up, 1.0))
        svg.add(ellipse(ear[0], ear[1], 3.6, 4.6, au, fill=pal.ear))
    # near leg (with separation outline)
    for name, a, ra, b, rb in leg_shapes(P, grow=OUTLINE):
        svg.add(capsule(a, ra, b, rb, bg))
    for name, a, ra, b, rb in leg_shapes(P):
        col = pal.shoe if name == "shoe" else pal.skin
        svg.add(capsule(a, ra, b, rb, col))
    if not pal.anatomy:
        # shoe sole
        a, t = P["ankle"], P["toe"]
        svg.add(capsule(lerp(a, t, 0.15), 4.0, t, 3.4, WHITE, opacity=0.9,
                        transform="translate(%s %s)" % (fmt(0), fmt(0))))
    svg.add(capsule(add(P["hip"], mul(u, 9)), 16.2, lerp(P["hip"], P["knee"], 0.42), 13.2,
                    pal.shorts))
    # near arm
    for name, a, ra, b, rb in arm_shapes(P, grow=OUTLINE):
        svg.add(capsule(a, ra, b, rb, bg))
    for name, a, ra, b, rb in arm_shapes(P):
        svg.add(capsule(a, ra, b, rb, pal.skin))
    svg.add(capsule(P["shoulder"], 12.6, lerp(P["shoulder"], P["elbow"], 0.38), 10.8, pal.shirt))
    for hl in highlights:
        hl(svg, P, "arm")
    return head


def seg_ellipse(a, b, t, off, ra, rb, fill, **kw):
    """Ellipse along segment a->b at fraction t, offset `off` along the
    segment normal (perp of direction)."""
    d = unit(sub(b, a))
    n = perp(d)
    c = add(lerp(a, b, t), mul(n, off))
    ang = math.degrees(math.atan2(d[1], d[0]))
    return ellipse(c[0], c[1], ra, rb, ang, fill=fill, **kw), c


def hl_chest(kind="full"):
    def f(svg, P, layer):
        if layer != "torso":
            return
        s, h = P["shoulder"], P["hip"]
        # normal perp(u) points to the back (away from floor); chest = -off
        if kind == "full":
            e, c = seg_ellipse(s, h, 0.2, -5.5, 24, 11, MUSCLE)
        elif kind == "upper":
            e, c = seg_ellipse(s, h, 0.1, -4.0, 15, 11.5, MUSCLE)
            svg.add(seg_ellipse(s, h, 0.27, -6.5, 13, 8, MUSCLE, opacity=0.35)[0])
        else:  # inner
            e, c = seg_ellipse(s, h, 0.22, -9.5, 22, 6.5, MUSCLE)
            svg.add(seg_ellipse(s, h, 0.2, -3.0, 20, 8, MUSCLE, opacity=0.3)[0])
        svg.add(e)
        P.setdefault("marks", {})["chest"] = c
    return f


def hl_front_delt(svg, P, layer):
    if layer != "arm":
        return
    s, e = P["shoulder"], P["elbow"]
    d = unit(sub(e, s))
    # front of the shoulder faces the head: side of the arm nearer to u
    n = perp(d)
    sign = 1 if (n[0] * P["u"][0] + n[1] * P["u"][1]) > 0 else -1
    el, c = seg_ellipse(s, e, 0.12, sign * 3.5, 10.5, 8.2, MUSCLE)
    svg.add(el)
    P.setdefault("marks", {})["delt"] = c


def hl_triceps(svg, P, layer):
    if layer not in ("arm", "arm_far"):
        return
    off = (0, 0) if layer == "arm" else FAR
    s, e = add(P["shoulder"], off), add(P["elbow"], off)
    d = unit(sub(e, s))
    n = perp(d)
    # back of the upper arm faces the feet (against u)
    sign = 1 if (n[0] * P["u"][0] + n[1] * P["u"][1]) < 0 else -1
    el, c = seg_ellipse(s, e, 0.52, sign * 4.2, 17, 5.6, MUSCLE if layer == "arm" else MUSCLE_FAR)
    svg.add(el)
    if layer == "arm":
        P.setdefault("marks", {})["triceps"] = c


def scene_card(svg, w=400, h=300):
    g = svg.lin(0, 0, 0, FLOOR_Y, [(0, "#F7F9FD"), (1, GREY_100)])
    svg.add(rect(1, 1, w - 2, h - 2, 24, fill=g))
    svg.add(rect(1, FLOOR_Y - 12, w - 2, h - FLOOR_Y + 11, 24, fill=GREY_200))
    svg.add(rect(1, FLOOR_Y - 12, w - 2, 20, 0, fill=GREY_200))
    svg.add(rect(1, FLOOR_Y - 12, w - 2, 2.5, 0, fill=GREY_300))
    return GREY_100


def floor_shadow(svg, x0, x1):
    cx = (x0 + x1) / 2
    svg.add(ellipse(cx, FLOOR_Y + 1, (x1 - x0) / 2, 7, fill=NAVY_800, opacity=0.08))


def bench(svg, x0, x1, top):
    leg = "#55617F"
    svg.add(rect(x0 + 14 + FAR[0], top + 8 + FAR[1], 11, FLOOR_Y - top - 6, 3, fill="#3E4863"))
    svg.add(rect(x1 - 25 + FAR[0], top + 8 + FAR[1], 11, FLOOR_Y - top - 6, 3, fill="#3E4863"))
    svg.add(rect(x0 + 10, top + 8, 12, FLOOR_Y - top - 4, 3, fill=leg))
    svg.add(rect(x1 - 22, top + 8, 12, FLOOR_Y - top - 4, 3, fill=leg))
    svg.add(rect(x0 + 10, FLOOR_Y - 3, 12, 4, 2, fill="#3E4863"))
    svg.add(rect(x1 - 22, FLOOR_Y - 3, 12, 4, 2, fill="#3E4863"))
    g = svg.lin(0, top, 0, top + 16, [(0, NAVY_500), (1, NAVY_700)])
    svg.add(rect(x0, top, x1 - x0, 16, 6, fill=g))
    svg.add(rect(x0 + 4, top + 2, x1 - x0 - 8, 3, 1.5, fill=WHITE, opacity=0.25))


def hands_inset(svg, cx, cy, r):
    """Top view of both hands close together (index fingers and thumbs
    touching) in a round inset."""
    svg.add(circle(cx, cy + 2, r, fill=NAVY_800, opacity=0.08))
    svg.add(circle(cx, cy, r, fill=WHITE, stroke=GREY_300, stroke_width=2))
    svg.add(circle(cx, cy, r - 8, fill=GREY_100))

    def hand(mirror):
        m = -1 if mirror else 1
        parts = []
        # local coordinates: palm centre at origin, fingers towards -y,
        # thumb towards -x (inward) before mirroring
        palm = [(-9, -6), (9, -6), (10, 10), (-8, 12)]
        fingers = [(-6.6, -7, 14.5, 3.0), (-2.2, -8, 16.5, 3.0), (2.4, -7.5, 15.0, 2.9),
                   (6.8, -6, 11.5, 2.6)]
        thumb = ((-8, 5), (-17, -3), 3.4, 3.0)
        ang = -38 * m
        ox, oy = cx + 13.5 * m, cy + 5

        def T(p):
            x, y = p[0] * m, p[1]
            a = math.radians(ang)
            xr = x * math.cos(a) - y * math.sin(a)
            yr = x * math.sin(a) + y * math.cos(a)
            return (ox + xr, oy + yr)

        col = SKIN
        for fx, fy, fl, fr in fingers:
            parts.append(capsule(T((fx, fy + 2)), fr, T((fx, fy - fl)), fr * 0.92, col))
        parts.append(capsule(T(thumb[0]), thumb[2], T(thumb[1]), thumb[3], col))
        pts = [T(p) for p in palm]
        parts.append(path(poly_d(pts), fill=col, stroke=col, stroke_width=8,
                          stroke_linejoin="round"))
        return parts

    for p in hand(False) + hand(True):
        svg.add(p)
    # diamond gap hint
    svg.add(path(poly_d([(cx, cy - 15), (cx + 6.5, cy - 5), (cx, cy + 3), (cx - 6.5, cy - 5)]),
                 fill=NAVY_700, opacity=0.18))


def leader(svg, label, lx, ly, target, anchor="middle"):
    size = 15.5
    w = FONT.ink_width(label, size)
    cap = FONT.cap * size / FONT.upm
    pad_x, pad_y = 9, 6
    bw, bh = w + 2 * pad_x, cap + 2 * pad_y
    bx = lx - bw / 2
    by = ly - bh / 2
    # line from the chip edge to the muscle
    ex = lx
    ey = ly + bh / 2 if target[1] > ly else ly - bh / 2
    svg.add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="1.6" '
            'stroke-linecap="round"/>' % (fmt(ex), fmt(ey), fmt(target[0]), fmt(target[1]), NAVY_700))
    svg.add(circle(target[0], target[1], 3.6, fill=WHITE, stroke=NAVY_700, stroke_width=1.6))
    svg.add(rect(bx, by, bw, bh, bh / 2, fill=NAVY_700))
    svg.add(text_path(label, size, lx, ly, WHITE))


TUT_SETUPS = {
    # name: (ankle, shoulder height, wrist x, upper-arm projected length, elbow preference)
    "1_start": ((84, 234), 104.0, 296.0, 50.0, (-0.3, -1)),
    "1_down": ((84, 234), 36.0, 296.0, 42.0, (-1, -0.6)),
    "2_start": ((84, 158), 104.0, 308.0, 50.0, (-0.3, -1)),
    "2_down": ((84, 158), 36.0, 308.0, 42.0, (-1, -0.6)),
    "3_start": ((80, 234), 103.0, 280.0, 50.0, (-0.5, -1)),
    "3_half": ((80, 234), 70.0, 280.0, 50.0, (-1, -0.2)),
    "3_down": ((80, 234), 37.0, 280.0, 50.0, (-1, -0.1)),
}


def pose_for(key):
    ankle, sh, wx, ua, pref = TUT_SETUPS[key]
    toe_floor = FLOOR_Y if ankle[1] > 200 else BENCH_TOP
    return plank_pose(ankle, sh, wx, uarm=ua, elbow_pref=pref, toe_floor=toe_floor)


BENCH_TOP = 170.0


def make_tutorial(key, anatomy=False, highlights=(), labels=(), inset=False, bench_on=False):
    svg = Svg(400, 300)
    bg = scene_card(svg)
    P = pose_for(key)
    if bench_on:
        bench(svg, 34, 140, BENCH_TOP)
        floor_shadow(svg, 190, 350)
    else:
        floor_shadow(svg, 70, 350)
    if inset:
        hands_inset(svg, 78, 70, 50)
    pal = Palette(anatomy)
    draw_person(svg, P, pal, bg, highlights)
    marks = P.get("marks", {})
    for text, lx, ly, mark in labels:
        if mark in marks:
            leader(svg, text, lx, ly, marks[mark])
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
    svg.add(path(FONT.path_left(part1, size, x, base), fill=WHITE))
    svg.add(path(FONT.path_left(sep, size, x + a1 * s, base), fill=GREY_400))
    svg.add(path(FONT.path_left(part2, size, x + (a1 + a2) * s, base), fill=CORAL_300))
    # small "Ad" tag on the right
    tag = "AD"
    ts = FONT.size_for_cap(9)
    tw = FONT.ink_width(tag, ts) + 14
    svg.add(rect(w - 14 - tw, 29.5 - 9.5, tw, 19, 9.5, fill="none", stroke=WHITE,
                 stroke_width=1.4, opacity=0.55))
    svg.add(text_path(tag, ts, w - 14 - tw / 2, 29.5, WHITE, opacity=0.7))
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
    svg.add(text_path(tag, ts, 320, 75, WHITE, opacity=0.8))
    # emblem
    icon_content(svg, 320 - 120, 330 - 120, 240, 3)
    # headline
    hs = FONT.size_for_cap(40)
    svg.add(text_path("Stronger core,", hs, 320, 560, WHITE))
    svg.add(text_path("steadier you.", hs, 320, 625, CORAL_300))
    sub_s = FONT.size_for_cap(17)
    svg.add(text_path("Corevia Plus \u00b7 guided plans for every level", sub_s, 320, 700, GREY_300))
    # three feature dots
    for i, (col, lab) in enumerate(((TEAL_400, "Daily plans"), (CORAL_500, "Smart pacing"),
                                    (BLUE_400, "Progress stats"))):
        x = 320 + (i - 1) * 190
        svg.add(circle(x, 770, 7, fill=col))
        svg.add(text_path(lab, FONT.size_for_cap(13), x, 800, WHITE, opacity=0.85))
    # close hint
    hint = "Tap to close"
    hsz = FONT.size_for_cap(13)
    hw = FONT.ink_width(hint, hsz) + 40
    svg.add(rect(320 - hw / 2, 885, hw, 38, 19, fill="none", stroke=WHITE, stroke_width=1.5,
                 opacity=0.35))
    svg.add(text_path(hint, hsz, 320, 904, WHITE, opacity=0.75))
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
def build():
    files = {}

    def put(name, svg):
        assert name not in files, name
        files[name] = svg.render()

    # icon
    for i in range(8):
        put("icon-%d" % i, make_icon(i))

    # main menu
    put("training", make_button(440, 52, "Start Training", "coral"))
    put("promo_app_1", make_button(440, 52, "Our Push-Up Coach", "navy"))
    put("promo_app_2", make_button(440, 52, "Our Squat Coach", "navy"))
    put("promo_videos", make_button(440, 52, "Workout Videos", "navy"))
    put("record", make_button(440, 52, "My Records", "navy"))
    tiles = [("moreapps", 180, "More Apps", "grid"), ("setting", 160, "Settings", "gear"),
             ("social_page", 180, "Community", "people")]
    tsize = min(fit_size(t, 0.2 * 72, w - 26) for _, w, t, _ in tiles)
    for name, w, text, glyph in tiles:
        put(name, make_tile(w, 72, text, "teal", glyph, tsize))

    # training overview
    put("start_today", make_button(420, 84, "Start Today", "coral"))
    put("main_menu", make_button(420, 84, "Main Menu", "navy"))
    put("progress_bar_1", make_progress(0))
    put("progress_bar_2", make_progress(33))
    put("progress_bar_3", make_progress(66))
    for n in (1, 2, 3):
        put("%d_100" % n, make_badge_small(n))
        put("%d_200" % n, make_badge_large(n))

    # set screen
    put("tutorial", make_button(420, 84, "Tutorial", "navy"))
    put("done", make_button(420, 84, "Done", "coral"))
    put("continue", make_button(420, 84, "Continue", "coral"))

    # feedback
    put("too_hard", make_button(420, 84, "Too Hard", "coral"))
    put("just_right", make_button(420, 84, "Just Right", "teal"))
    put("too_easy", make_button(420, 84, "Too Easy", "blue"))
    put("fb", make_button(420, 84, "Share", "teal", glyph="share"))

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
    put("reset_everthing", make_button(420, 84, "Reset Everything", "red"))

    # sponsor
    put("bg", make_bg())
    put("ad_banner", make_ad_banner())
    put("ad_interstitial", make_ad_interstitial())

    # tutorials
    put("1_startingposition", make_tutorial("1_start"))
    put("1_musclecontraction", make_tutorial("1_down"))
    put("1_muscleinvolved", make_tutorial(
        "1_start", anatomy=True, highlights=(hl_chest("full"), hl_triceps, hl_front_delt),
        labels=(("Chest", 250, 56, "chest"), ("Front shoulders", 330, 34, "delt"),
                ("Triceps", 170, 90, "triceps"))))
    put("2_startingposition", make_tutorial("2_start", bench_on=True))
    put("2_musclecontraction", make_tutorial("2_down", bench_on=True))
    put("2_muscleinvolved", make_tutorial(
        "2_start", anatomy=True, bench_on=True, highlights=(hl_chest("upper"), hl_front_delt),
        labels=(("Upper chest", 230, 60, "chest"), ("Shoulders", 330, 34, "delt"))))
    put("3_startingposition", make_tutorial("3_start", inset=True))
    put("3_musclecontraction", make_tutorial("3_half", inset=True))
    put("3_musclecontraction2", make_tutorial("3_down", inset=True))
    put("3_muscleinvolved", make_tutorial(
        "3_start", anatomy=True, highlights=(hl_chest("inner"), hl_triceps),
        labels=(("Inner chest", 300, 40, "chest"), ("Triceps", 170, 70, "triceps"))))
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
