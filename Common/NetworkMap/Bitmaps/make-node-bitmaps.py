#!/usr/bin/env python3
"""Draws the map's node bitmaps: every symbol, known and unknown to the register library, selected and
not, plus the group node and the off-view handle. Run once; the BMP files are committed beside it.

Shapes are tested per sample, 4 x 4 samples a pixel, and blended over the page colour, which is also the
top-left pixel: the map makes that colour transparent."""

import math
import struct
import sys
from pathlib import Path

PAGE = (240, 240, 240)
WHITE = (255, 255, 255)
SAMPLES = 4


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + t * dx - x, ay + t * dy - y
        return px * px + py * py <= (w / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def arc(cx, cy, r, w, start, end):
    """A ring of width w on radius r between two angles (degrees, counter-clockwise, y up)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def offset(shape, dx, dy, scale=1.0, cx=0.0, cy=0.0):
    """shape moved by (dx, dy) and scaled about (cx, cy)."""
    return lambda x, y: shape((x - dx - cx) / scale + cx, (y - dy - cy) / scale + cy)


def render(size, layers):
    w, h = size
    pixels = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = PAGE
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    for k in range(3):
                        acc[k] += colour[k]
            n = SAMPLES * SAMPLES
            row.append(tuple(int(round(v / n)) for v in acc))
        pixels.append(row)
    # The key colour stays exact in the corner, whatever the shapes' fringes did.
    pixels[0][0] = PAGE
    return pixels


def write_bmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        body += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    path.write_bytes(header + info + body)


def darker(c, f=0.65):
    return tuple(int(v * f) for v in c)


def lighter(c, f=0.35):
    return tuple(int(v + (255 - v) * f) for v in c)


# Colours of the device kinds.
BLUE = (47, 109, 181)
GREEN = (46, 150, 91)
ORANGE = (214, 126, 40)
PURPLE = (123, 79, 168)
GREY = (128, 134, 144)
TEAL = (40, 136, 140)
AMBER = (242, 183, 5)
HALO = (191, 217, 245)
HALO_EDGE = (42, 123, 212)


def tile(colour, box=(6, 6, 42, 42), r=7):
    x0, y0, x1, y1 = box
    return [(rrect(x0, y0, x1, y1, r), darker(colour)), (rrect(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, r - 1.5), colour),
            (rrect(x0 + 1.5, y0 + 1.5, x1 - 1.5, (y0 + y1) / 2, r - 1.5), lighter(colour, 0.12))]


def arrow(x0, x1, y, w=3.2, head=5.5):
    sign = 1 if x1 > x0 else -1
    tip = x1
    base = x1 - sign * head
    return union(segment(x0, y, base, y, w), polygon([(tip, y), (base, y - head * 0.8), (base, y + head * 0.8)]))


def question(cx, cy, s):
    """A question mark of height about 2.6 s centred on (cx, cy)."""
    return union(arc(cx, cy - 0.55 * s, 0.55 * s, 0.32 * s, 300, 180),
                 segment(cx + 0.28 * s, cy - 0.1 * s, cx, cy + 0.3 * s, 0.32 * s),
                 segment(cx, cy + 0.3 * s, cx, cy + 0.45 * s, 0.32 * s),
                 circle(cx, cy + 0.95 * s, 0.2 * s))


def chip(x0, y0, x1, y1, colour):
    pins = []
    n = 3
    for i in range(n):
        t = x0 + (i + 1) * (x1 - x0) / (n + 1)
        pins += [rrect(t - 1.2, y0 - 4, t + 1.2, y1 + 4, 0.6), rrect(x0 - 4, t - 1.2 + (y0 - x0), x1 + 4, t + 1.2 + (y0 - x0), 0.6)]
    return [(union(*pins), WHITE), (rrect(x0, y0, x1, y1, 2), WHITE), (rrect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 1), colour)]


def switch_glyph():
    return [(union(arrow(13, 35, 18), arrow(35, 13, 30)), WHITE)]


def endpoint_glyph():
    return chip(17, 17, 31, 31, GREEN)


def bridge_glyph():
    return [(union(rrect(11, 18, 20, 30, 2), rrect(28, 18, 37, 30, 2), segment(19, 24, 29, 24, 3)), WHITE),
            (union(rrect(13.5, 20.5, 17.5, 27.5, 1), rrect(30.5, 20.5, 34.5, 27.5, 1)), ORANGE)]


def memory_glyph():
    teeth = union(*[rrect(13 + 4 * i, 29, 15 + 4 * i, 33, 0.5) for i in range(6)])
    return [(union(rrect(11, 16, 37, 30, 2), teeth), WHITE),
            (union(*[rrect(14 + 7.5 * i, 19, 19 + 7.5 * i, 26, 1) for i in range(3)]), PURPLE)]


def unknown_glyph():
    return [(question(24, 22, 7), WHITE)]


def badge(cx, cy, colour, glyph):
    return [(circle(cx, cy, 7.5), WHITE), (circle(cx, cy, 6.2), colour)] + glyph


def memory_badge():
    return badge(38, 38, PURPLE, [(union(*[rrect(34.5 + 2.6 * i, 35, 35.9 + 2.6 * i, 41, 0.3) for i in range(3)]), WHITE)])


def endpoint_badge():
    return badge(10, 38, GREEN, [(rrect(7, 35, 13, 41, 1), WHITE), (rrect(8.8, 36.8, 11.2, 39.2, 0.3), GREEN)])


def not_in_library_badge():
    return badge(39, 9, AMBER, [(question(39, 8.2, 2.6), (60, 45, 0))])


def null_symbol():
    dashes = union(*[arc(24, 24, 13, 3, a, a + 22) for a in range(0, 360, 45)])
    return [(circle(24, 24, 13), (226, 228, 231)), (dashes, GREY), (circle(24, 24, 3), GREY)]


def halo():
    return [(rrect(1, 1, 47, 47, 10), HALO_EDGE), (rrect(3, 3, 45, 45, 8.5), HALO)]


SYMBOLS = {
    "sw-reg": lambda: tile(BLUE) + switch_glyph(),
    "sw-mem": lambda: tile(BLUE) + switch_glyph() + memory_badge(),
    "sep-reg": lambda: tile(BLUE) + switch_glyph() + endpoint_badge(),
    "sep-mem": lambda: tile(BLUE) + switch_glyph() + endpoint_badge() + memory_badge(),
    "ep-reg": lambda: tile(GREEN) + endpoint_glyph(),
    "ep-mem": lambda: tile(GREEN) + endpoint_glyph() + memory_badge(),
    "br-reg": lambda: tile(ORANGE) + bridge_glyph(),
    "br-mem": lambda: tile(ORANGE) + bridge_glyph() + memory_badge(),
    "mem-reg": lambda: tile(PURPLE) + memory_glyph(),
    "unkwn-reg": lambda: tile(GREY) + unknown_glyph(),
    "null-reg": null_symbol,
}


def group_symbol(selected):
    frame = [(rrect(4, 4, 52, 52, 10), darker(TEAL)), (rrect(5.5, 5.5, 50.5, 50.5, 8.5), lighter(TEAL, 0.78))]
    links = [(union(segment(28, 18, 17, 37, 2.2), segment(28, 18, 39, 37, 2.2), segment(17, 37, 39, 37, 2.2)), darker(TEAL))]
    nodes = []
    for cx, cy in ((28, 18), (17, 37), (39, 37)):
        nodes += [(circle(cx, cy, 7), darker(TEAL)), (circle(cx, cy, 5.5), TEAL)]
    sel = [(rrect(0.5, 0.5, 55.5, 55.5, 12), HALO_EDGE), (rrect(2.5, 2.5, 53.5, 53.5, 11), HALO)] if selected else []
    return (56, 56), sel + frame + links + nodes


def off_view_symbol(selected):
    ring = [(circle(20, 20, 15), darker(GREY)), (circle(20, 20, 13.5), lighter(GREY, 0.7))]
    out = [(union(arrow(12, 31, 20, 3.4, 6.5), segment(12, 14, 12, 26, 3)), darker(GREY))]
    sel = [(circle(20, 20, 19.5), HALO_EDGE), (circle(20, 20, 17.5), HALO)] if selected else []
    return (40, 40), sel + ring + out


def main(folder):
    folder.mkdir(parents=True, exist_ok=True)
    for name, draw in SYMBOLS.items():
        for known in (True, False):
            for selected in (False, True):
                layers = (halo() if selected else []) + draw()
                if not known:
                    layers += not_in_library_badge()
                suffix = ("-kwn" if known else "-unkwn") + ("-lrg-sel.bmp" if selected else "-lrg-nosel.bmp")
                write_bmp(folder / (name + suffix), render((48, 48), layers))
    for stem, make in (("grp-1", group_symbol), ("ovh-1", off_view_symbol)):
        for selected in (False, True):
            size, layers = make(selected)
            write_bmp(folder / (stem + ("-lrg-sel.bmp" if selected else "-lrg-nosel.bmp")), render(size, layers))


if __name__ == "__main__":
    main(Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent)
