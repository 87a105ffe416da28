#!/usr/bin/env python3
"""Draws the host's tool pictures for the example installation.

Writes examples/host/bitmaps/<number>.png: one line sketch per tool type
(its silhouette with length and diameter marks), the strip of tool type
images for the new-tool list (48 x 48 each, image n-1 for type n)
and the two small strips of the pre-drilling tool list. Only the standard
library is used, so the pictures can be drawn again anywhere.
"""
import os
import struct
import sys
import zlib

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
TOOL = (40, 40, 40)
MARK = (0, 90, 200)
FILL = (200, 200, 210)


class Canvas:
    def __init__(self, w, h, bg=WHITE):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=TOOL):
        x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, c=TOOL, closed=True):
        n = len(pts)
        for i in range(n if closed else n - 1):
            self.line(*pts[i], *pts[(i + 1) % n], c)

    def fill_poly(self, pts, c=FILL):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            n = len(pts)
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b)) + 1):
                    self.put(x, y, c)

    def shape(self, pts, fill=FILL):
        self.fill_poly(pts, fill)
        self.poly(pts)

    def arrow_v(self, x, y0, y1, c=MARK):
        """A vertical dimension line with arrow heads and end ticks."""
        self.line(x, y0, x, y1, c)
        for y, d in ((y0, 1), (y1, -1)):
            self.line(x, y, x - 3, y + 4 * d, c)
            self.line(x, y, x + 3, y + 4 * d, c)
            self.line(x - 5, y, x + 5, y, c)

    def arrow_h(self, x0, x1, y, c=MARK):
        self.line(x0, y, x1, y, c)
        for x, d in ((x0, 1), (x1, -1)):
            self.line(x, y, x + 4 * d, y - 3, c)
            self.line(x, y, x + 4 * d, y + 3, c)
            self.line(x, y - 5, x, y + 5, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.put(ox + x, oy + y, other.px[y][x])

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Tool outlines in a unit box: x from -1 (left) to 1, y from 0 (holder) to 1 (tip).
def outline(kind):
    shank = [(-0.35, 0.0), (0.35, 0.0), (0.35, 0.45)]
    if kind == "drill":
        return [(-0.35, 0.0), (0.35, 0.0), (0.35, 0.4), (0.25, 0.45), (0.25, 0.88), (0.0, 1.0),
                (-0.25, 0.88), (-0.25, 0.45), (-0.35, 0.4)]
    if kind == "mill":
        return shank + [(0.45, 0.5), (0.45, 1.0), (-0.45, 1.0), (-0.45, 0.5), (-0.35, 0.45)]
    if kind == "stepdrill":
        return [(-0.35, 0.0), (0.35, 0.0), (0.35, 0.55), (0.18, 0.62), (0.18, 0.9), (0.0, 1.0),
                (-0.18, 0.9), (-0.18, 0.62), (-0.35, 0.55)]
    if kind == "disc":
        return [(-0.2, 0.0), (0.2, 0.0), (0.2, 0.75), (0.9, 0.75), (0.9, 0.9), (0.2, 0.9), (0.2, 1.0),
                (-0.2, 1.0), (-0.2, 0.9), (-0.9, 0.9), (-0.9, 0.75), (-0.2, 0.75)]
    if kind == "formrl":
        return shank + [(0.5, 0.55), (0.3, 0.75), (0.5, 1.0), (-0.5, 1.0), (-0.3, 0.75),
                        (-0.5, 0.55), (-0.35, 0.45)]
    if kind == "formsl":
        return shank + [(0.6, 0.5), (0.6, 1.0), (-0.6, 1.0), (-0.6, 0.5), (-0.35, 0.45)]
    if kind == "stepmill":
        return [(-0.4, 0.0), (0.4, 0.0), (0.4, 0.7), (0.25, 0.7), (0.25, 1.0), (-0.25, 1.0),
                (-0.25, 0.7), (-0.4, 0.7)]
    if kind == "countersink":
        return [(-0.25, 0.0), (0.25, 0.0), (0.25, 0.5), (0.6, 0.6), (0.6, 0.7), (0.1, 1.0),
                (-0.1, 1.0), (-0.6, 0.7), (-0.6, 0.6), (-0.25, 0.5)]
    if kind == "tap":
        return [(-0.3, 0.0), (0.3, 0.0), (0.3, 0.45), (0.22, 0.5), (0.22, 0.92), (0.12, 1.0),
                (-0.12, 1.0), (-0.22, 0.92), (-0.22, 0.5), (-0.3, 0.45)]
    if kind == "mandrel":
        return [(-0.3, 0.0), (0.3, 0.0), (0.3, 1.0), (-0.3, 1.0)]
    return [(-0.4, 0.0), (0.4, 0.0), (0.4, 1.0), (-0.4, 1.0)]


def place(pts, cx, top, half_w, height):
    return [(cx + x * half_w, top + y * height) for x, y in pts]


def sketch(kind, w=160, h=120):
    """The type sketch: the tool lying with its holder on the left, L and D marked."""
    c = Canvas(w, h)
    left, right, cy, half = 22, w - 14, h / 2 - 6, 30
    pts = [(left + y * (right - left), cy + x * half) for x, y in outline(kind)]
    c.shape(pts)
    c.line(left - 8, cy, right + 6, cy, (150, 150, 150))  # axis
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    c.arrow_h(min(xs), max(xs), h - 10)   # L
    c.arrow_v(10, min(ys), max(ys))      # D
    return c


def icon(kind, size=48, bg=WHITE):
    c = Canvas(size, size, bg)
    c.shape(place(outline(kind), size / 2, 3, size / 2 - 6, size - 7))
    return c


TYPES = {1: "drill", 2: "mill", 3: "stepdrill", 4: "disc", 5: "tap", 6: "formrl", 7: "formsl",
         8: "mandrel", 9: "stepmill", 10: "other", 11: "tap", 12: "countersink"}
SKETCHES = {578: "drill", 581: "mill", 582: "stepdrill", 579: "disc", 580: "formrl", 2070: "formsl",
            577: "stepmill", 2089: "countersink"}


def write(folder, number, canvas):
    with open(os.path.join(folder, "%d.png" % number), "wb") as f:
        f.write(canvas.png())


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "examples", "host", "bitmaps")
    os.makedirs(folder, exist_ok=True)
    for number, kind in SKETCHES.items():
        write(folder, number, sketch(kind))
    # New-tool list: one strip of 48 x 48 images, image n-1 for type n (types 1-12); black is the mask colour.
    strip = Canvas(48 * 12, 48, BLACK)
    for t in range(1, 13):
        strip.blit(icon(TYPES[t], 48, BLACK), 48 * (t - 1), 0)
    write(folder, 423, strip)
    # Pre-drilling tool list: tool images 24 wide (drill, milling cutter, step drill, step milling cutter)
    # and state images 16 wide (free, chosen).
    tools = Canvas(24 * 4, 24)
    for i, kind in enumerate(("drill", "mill", "stepdrill", "stepmill")):
        tools.blit(icon(kind, 24), 24 * i, 0)
    write(folder, 424, tools)
    states = Canvas(16 * 2, 16)
    states.poly([(2, 2), (13, 2), (13, 13), (2, 13)])
    states.poly([(18, 2), (29, 2), (29, 13), (18, 13)])
    states.line(20, 8, 23, 11)
    states.line(23, 11, 27, 4)
    write(folder, 505, states)


if __name__ == "__main__":
    main()
