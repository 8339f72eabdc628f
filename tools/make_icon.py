#!/usr/bin/env python3
"""Writes the game's desktop icon (assets/icons/taxi.png, 256 x 256): a yellow taxi seen from
the side with its roof sign and a checker band, on a rounded dark-blue tile. Only the standard
library is used."""

import argparse
import os
import struct
import zlib

SIZE = 256  # px

TILE = (34, 52, 94, 255)
BODY = (255, 196, 0, 255)
BODY_SHADE = (222, 160, 0, 255)
WINDOW = (150, 210, 240, 255)
TYRE = (30, 30, 34, 255)
HUB = (190, 190, 196, 255)
BLACK = (20, 20, 20, 255)
WHITE = (250, 250, 250, 255)
ROAD = (70, 74, 84, 255)
CLEAR = (0, 0, 0, 0)


def write_png(path, width, height, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    px, py = x + 0.5, y + 0.5
    if not inside_rounded(px, py, 8, 8, SIZE - 8, SIZE - 8, 40):
        return CLEAR
    for wheel_x in (78, 178):  # tyres with hubs
        d2 = (px - wheel_x) ** 2 + (py - 176) ** 2
        if d2 <= 12 ** 2:
            return HUB
        if d2 <= 26 ** 2:
            return TYRE
    if 198 <= py <= 206 and 24 <= px <= 232:
        return ROAD
    if 104 <= py <= 112 and 110 <= px <= 146:  # roof sign
        return WHITE if 114 <= px <= 142 and 106 <= py <= 110 else BLACK
    if inside_rounded(px, py, 70, 110, 186, 160, 22) and py < 150:  # cabin
        window = inside_rounded(px, py, 82, 120, 174, 150, 12) and not 124 <= px <= 132
        return WINDOW if window else BODY
    if inside_rounded(px, py, 28, 140, 228, 184, 16):  # body
        if 156 <= py <= 166:  # checker band
            return BLACK if (int(px - 28) // 10 + int(py - 156) // 5) % 2 == 0 else WHITE
        return BODY_SHADE if py > 174 else BODY
    return TILE


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    parser.add_argument("--assets", default=default, help="the assets root to write below")
    args = parser.parse_args()
    folder = os.path.join(args.assets, "icons")
    os.makedirs(folder, exist_ok=True)
    pixels = [[colour_at(x, y) for x in range(SIZE)] for y in range(SIZE)]
    write_png(os.path.join(folder, "taxi.png"), SIZE, SIZE, pixels)


if __name__ == "__main__":
    main()
