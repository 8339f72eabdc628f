#!/usr/bin/env python3
"""Writes the UI sprite atlas (assets/sprites/ui.png + ui.json) and the checker test texture
(assets/textures/checker.png). Only the standard library is used, so it runs anywhere."""

import argparse
import json
import os
import struct
import sys
import zlib

ATLAS_SIZE = 128  # px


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


def rounded(w, h, radius, colour):
    def at(x, y):
        cx = min(max(x, radius), w - 1 - radius)
        cy = min(max(y, radius), h - 1 - radius)
        inside = (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
        return colour if inside else (0, 0, 0, 0)
    return at


def solid(colour):
    return lambda x, y: colour


def gradient(w, start, end):
    def at(x, y):
        t = x / max(w - 1, 1)
        return tuple(round(a + (b - a) * t) for a, b in zip(start, end))
    return at


# name: (x, y, w, h); x and y from the atlas's top-left corner.
SPRITES = {
    "white": (0, 0, 16, 16),
    "button": (16, 0, 64, 32),
    "bar": (0, 32, 128, 16),
    "for_hire": (0, 48, 48, 24),
    "booked": (48, 48, 48, 24),
    "panel": (0, 80, 48, 48),
}


def painter(name, w, h):
    if name == "white":
        return solid((255, 255, 255, 255))
    if name == "button":
        return rounded(w, h, 8, (255, 200, 40, 255))
    if name == "bar":
        return gradient(w, (40, 200, 60, 255), (230, 40, 30, 255))
    if name == "for_hire":
        return rounded(w, h, 5, (40, 190, 70, 255))
    if name == "booked":
        return rounded(w, h, 5, (210, 40, 40, 255))
    return rounded(w, h, 10, (20, 30, 60, 220))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(
        __file__)), "..", "assets"), help="assets root to write below (default: assets/)")
    root = parser.parse_args().assets
    sprites_dir = os.path.join(root, "sprites")
    textures_dir = os.path.join(root, "textures")
    os.makedirs(sprites_dir, exist_ok=True)
    os.makedirs(textures_dir, exist_ok=True)

    pixels = [[(0, 0, 0, 0)] * ATLAS_SIZE for _ in range(ATLAS_SIZE)]
    for name, (sx, sy, w, h) in SPRITES.items():
        paint = painter(name, w, h)
        for y in range(h):
            for x in range(w):
                pixels[sy + y][sx + x] = paint(x, y)
    write_png(os.path.join(sprites_dir, "ui.png"), ATLAS_SIZE, ATLAS_SIZE, pixels)
    listing = {"sprites": {name: {"x": x, "y": y, "w": w, "h": h}
                           for name, (x, y, w, h) in SPRITES.items()}}
    with open(os.path.join(sprites_dir, "ui.json"), "w") as f:
        json.dump(listing, f, indent=2)
        f.write("\n")

    # Magenta and yellow squares of 8 px: easy to tell apart from lit geometry in a screenshot.
    checker = [[(255, 0, 255, 255) if (x // 8 + y // 8) % 2 == 0 else (255, 230, 0, 255)
                for x in range(64)] for y in range(64)]
    write_png(os.path.join(textures_dir, "checker.png"), 64, 64, checker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
