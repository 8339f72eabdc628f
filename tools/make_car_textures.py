#!/usr/bin/env python3
"""Writes the taxi's paint and tyre textures assets/Texture/car_1.png .. car_4.png.

The garage stores a paint and a tyre choice 0..3; the taxi loads "Texture/car_" + (choice + 1)
for both its body and its tyres, so each texture carries a body paint with a chequered taxi
band in its upper half and a tread pattern in its lower rows. Run from anywhere; no packages
beyond the standard library.
"""
import argparse
import os
import struct
import zlib

SIZE = 64  # pixels, square
# Body colour, band colour and tread colour of each texture (RGB 0..255). The garage's first
# paint and tyres (choice 0, free for every player) load the first texture, so the yellow cab
# sits there.
LOOKS = [
    ((250, 205, 20), (20, 20, 20), (30, 30, 30)),     # classic yellow cab
    ((40, 150, 70), (240, 240, 240), (45, 40, 35)),   # city green
    ((235, 235, 240), (200, 30, 30), (25, 25, 30)),   # white with red band
    ((25, 25, 30), (250, 190, 0), (60, 60, 60)),      # night black with gold band
]


def pixel(look, x, y):
    body, band, tread = look
    if y < SIZE // 4:  # tread rows: grooves every 4 pixels, staggered
        groove = (x + (y // 4) * 2) % 8 < 2
        return tuple(max(0, c - 20) for c in tread) if groove else tread
    if SIZE // 2 <= y < SIZE // 2 + 8:  # chequered band
        return band if (x // 4 + y // 4) % 2 == 0 else body
    shade = 8 if (y // 16) % 2 else 0  # faint panel lines
    return tuple(max(0, c - shade) for c in body)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p + (255,)) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(
        __file__)), "..", "assets"), help="assets root to write below (default: assets/)")
    out = os.path.join(parser.parse_args().assets, "Texture")
    os.makedirs(out, exist_ok=True)
    for index, look in enumerate(LOOKS, start=1):
        rows = [[pixel(look, x, y) for x in range(SIZE)] for y in range(SIZE)]
        with open(os.path.join(out, "car_%d.png" % index), "wb") as f:
            f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
