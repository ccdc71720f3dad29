#!/usr/bin/env python3
"""Draws the expert's menu glyphs and about-box icon as 16 x 16 (the icon
24 x 24) 24-bit BMP files on a fuchsia background, which the menu treats
as transparent, into expert/resources/ (named as the resources, without
an extension); the build embeds that folder into each expert package."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "resources")
FUCHSIA = (255, 0, 255)
INK = (0, 0, 128)
PAPER = (255, 255, 255)
RED = (200, 0, 0)
GREY = (128, 128, 128)


def bmp(pixels):
    h = len(pixels)
    w = len(pixels[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for r, g, b in pixels[y]:
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def canvas(size=16):
    return [[FUCHSIA] * size for _ in range(size)]


def rect(p, x0, y0, x1, y1, colour, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                p[y][x] = colour
            elif fill:
                p[y][x] = fill


def tick(p, x, y):
    # A small check mark: the sign of a spelling check.
    for dx, dy in [(0, 2), (1, 3), (2, 4), (3, 3), (4, 2), (5, 1), (6, 0)]:
        p[y + dy][x + dx] = RED
        if y + dy + 1 < len(p):
            p[y + dy + 1][x + dx] = RED


def lines(p, x0, x1, ys):
    for y in ys:
        for x in range(x0, x1 + 1):
            p[y][x] = GREY


def form_glyph():
    p = canvas()
    rect(p, 1, 1, 14, 12, INK, PAPER)
    for x in range(2, 14):
        p[2][x] = INK
    rect(p, 3, 5, 8, 7, GREY)
    tick(p, 8, 9)
    return p


def comp_glyph():
    p = canvas()
    rect(p, 1, 3, 12, 10, INK, PAPER)
    for x in range(3, 11, 2):
        p[1][x] = INK
        p[12][x] = INK
    tick(p, 8, 9)
    return p


def source_glyph():
    p = canvas()
    rect(p, 2, 1, 12, 14, INK, PAPER)
    lines(p, 4, 10, [3, 5, 7, 9])
    tick(p, 8, 10)
    return p


def cursor_glyph():
    p = canvas()
    rect(p, 2, 1, 12, 14, INK, PAPER)
    lines(p, 4, 10, [3, 5, 9])
    for y in range(5, 9):
        p[y][6] = INK
    tick(p, 8, 10)
    return p


def icon():
    p = canvas(24)
    rect(p, 2, 2, 21, 21, INK, PAPER)
    lines(p, 5, 18, [6, 9, 12])
    tick(p, 12, 14)
    return p


GLYPHS = {
    "LXMDFORM": form_glyph,
    "LXMDCOMP": comp_glyph,
    "LXMDSOURCE": source_glyph,
    "LXMDCURSOR": cursor_glyph,
    "LXMDICO": icon,
}


def main():
    os.makedirs(RES, exist_ok=True)
    for name, draw in sorted(GLYPHS.items()):
        data = bmp(draw())
        with open(os.path.join(RES, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
