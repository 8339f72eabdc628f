#!/usr/bin/env python3
"""Writes the UI sprite atlas (assets/sprites/ui.png + ui.json) and the checker test texture
(assets/textures/checker.png). Only the standard library is used, so it runs anywhere."""

import argparse
import json
import os
import struct
import sys
import zlib

ATLAS_SIZE = 256  # px
# Atlas px per UI unit: twice the reference resolution, so a 1920 x 1080 screen (1.5 px per
# unit) still shrinks the pictures a little rather than blowing them up.
PIXELS_PER_UNIT = 2
SAMPLES = 4  # per pixel along each axis, for smooth rounded edges


# Shared by the UI generators' scenes and templates.
# A screen or prompt with it takes every key and press while it shows; what lies below waits.
OWNS_INPUT = {"type": "InputOwner"}
CAPTION_MARGIN = 10  # UI units kept free between a button's caption and its edge


def caption_box(w, h):
    """The box a caption of a w x h button shrinks to fit in."""
    return {"maxWidth": w - 2 * CAPTION_MARGIN, "maxHeight": h - CAPTION_MARGIN}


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
    """A rounded rectangle filling w x h px, its edge alpha the share of the pixel it covers."""
    r, g, b, a = colour

    def inside(x, y):
        cx = min(max(x, radius), w - radius)
        cy = min(max(y, radius), h - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    def at(x, y):
        hits = sum(inside(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES)
                   for i in range(SAMPLES) for j in range(SAMPLES))
        # The colour stays on see-through texels, so filtering never darkens the edge.
        return (r, g, b, round(a * hits / SAMPLES ** 2))
    return at


def solid(colour):
    return lambda x, y: colour


def gradient(w, start, end):
    def at(x, y):
        t = x / max(w - 1, 1)
        return tuple(round(a + (b - a) * t) for a, b in zip(start, end))
    return at


# name: (x, y, w, h, corner radius); x and y from the atlas's top-left corner, all in atlas px.
# Rounded sprites are drawn in nine slices with borders just past the radius, so their corners
# keep their size however large the widget; 8 px of clear space between sprites keeps the
# filtering (and the smaller mipmaps) of one from reaching its neighbours.
SPRITES = {
    "white": (0, 0, 16, 16, 0),
    "button": (24, 0, 64, 64, 24),      # 12-unit corners
    "panel": (96, 0, 80, 80, 28),       # 14-unit corners
    "for_hire": (184, 0, 48, 48, 10),   # 5-unit corners
    "booked": (184, 56, 48, 48, 10),
    "bar": (0, 112, 256, 32, 0),        # stretched as it fills; no corners
    # The coin shop's item cart, one picture an item.
    "cart_freshener": (0, 152, 48, 48, 0),
    "cart_seats": (56, 152, 48, 48, 0),
    "cart_roof_sign": (112, 152, 48, 48, 0),
    "cart_bobblehead": (168, 152, 48, 48, 0),
}


CLEAR = (0, 0, 0, 0)


def freshener(x, y):
    """A green pine tree on a string."""
    if 22 <= x <= 25 and y < 10:
        return (230, 230, 230, 255)
    if 21 <= x <= 26 and 38 <= y <= 45:
        return (120, 80, 40, 255)
    for top, bottom, half in ((8, 22, 10), (16, 31, 14), (24, 39, 19)):
        if top <= y <= bottom and abs(x - 23.5) <= half * (y - top) / (bottom - top) + 1:
            return (40, 170, 70, 255)
    return CLEAR


def seats(x, y):
    """A seat back with checked covers."""
    if 8 <= x <= 39 and 4 <= y <= 30 or 4 <= x <= 43 and 30 <= y <= 44:
        return (240, 240, 235, 255) if (x // 6 + y // 6) % 2 == 0 else (40, 40, 50, 255)
    return CLEAR


def roof_sign(x, y):
    """A yellow TAXI roof sign with a dark band."""
    if 6 <= x <= 41 and 14 <= y <= 34:
        return (40, 40, 50, 255) if 21 <= y <= 27 and 10 <= x <= 37 else (255, 205, 40, 255)
    if 2 <= x <= 45 and 34 <= y <= 38:
        return (60, 60, 70, 255)
    return CLEAR


def bobblehead(x, y):
    """A round head on a spring over a small body."""
    if (x - 23.5) ** 2 + (y - 14) ** 2 <= 110:
        return (250, 205, 160, 255) if y > 8 else (120, 70, 30, 255)
    if 22 <= x <= 25 and 24 <= y <= 30:
        return (150, 150, 160, 255)
    if 14 <= x <= 33 and 30 <= y <= 44:
        return (30, 90, 200, 255)
    return CLEAR


PICTURES = {"cart_freshener": freshener, "cart_seats": seats, "cart_roof_sign": roof_sign,
            "cart_bobblehead": bobblehead}


def painter(name, w, h, radius):
    if name in PICTURES:
        return PICTURES[name]
    if name == "white":
        return solid((255, 255, 255, 255))
    if name == "button":
        return rounded(w, h, radius, (255, 200, 40, 255))
    if name == "bar":
        return gradient(w, (40, 200, 60, 255), (230, 40, 30, 255))
    if name == "for_hire":
        return rounded(w, h, radius, (40, 190, 70, 255))
    if name == "booked":
        return rounded(w, h, radius, (210, 40, 40, 255))
    return rounded(w, h, radius, (20, 30, 60, 220))


def listing():
    sprites = {}
    for name, (x, y, w, h, radius) in SPRITES.items():
        entry = {"x": x, "y": y, "w": w, "h": h}
        if radius:
            border = radius + 2  # the smoothed edge pixels stay in the corner
            entry["border"] = [border] * 4
        sprites[name] = entry
    return {"pixelsPerUnit": PIXELS_PER_UNIT, "sprites": sprites}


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
    for name, (sx, sy, w, h, radius) in SPRITES.items():
        paint = painter(name, w, h, radius)
        for y in range(h):
            for x in range(w):
                pixels[sy + y][sx + x] = paint(x, y)
    write_png(os.path.join(sprites_dir, "ui.png"), ATLAS_SIZE, ATLAS_SIZE, pixels)
    with open(os.path.join(sprites_dir, "ui.json"), "w") as f:
        json.dump(listing(), f, indent=2)
        f.write("\n")

    # Magenta and yellow squares of 8 px: easy to tell apart from lit geometry in a screenshot.
    checker = [[(255, 0, 255, 255) if (x // 8 + y // 8) % 2 == 0 else (255, 230, 0, 255)
                for x in range(64)] for y in range(64)]
    write_png(os.path.join(textures_dir, "checker.png"), 64, 64, checker)
    return 0


if __name__ == "__main__":
    sys.exit(main())
