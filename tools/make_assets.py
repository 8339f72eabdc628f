#!/usr/bin/env python3
"""Rebuilds every generated asset by running the generators in tools/ in order, each with
--assets DIR. With --check it builds into a temporary folder instead and reports every
generated file that differs from assets/ (PNG files are compared by their decoded pixels, so
another zlib's compression does not count as a difference). Only the standard library is used.

Usage: make_assets.py [--assets DIR] [--check]
"""
import argparse
import filecmp
import os
import struct
import subprocess
import sys
import tempfile
import zlib

TOOLS = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(TOOLS), "assets")

# In running order, one generator a line; a generator reading another's output comes after it.
GENERATORS = [
    "make_ui_atlas.py",
    "make_game_ui.py",
    "make_car_textures.py",
    "make_sounds.py",
    "make_taxi_template.py",
    "make_city.py",  # uses templates/GameUI.json
    "make_garage_ui.py",
    "make_menus.py",
    "make_leaderboard.py",
    "make_ad_prompts.py",
    "make_promotion_ui.py",
    "make_icon.py",
]


def generate(assets):
    for generator in GENERATORS:
        result = subprocess.run([sys.executable, os.path.join(TOOLS, generator),
                                 "--assets", assets], stdout=subprocess.DEVNULL)
        if result.returncode != 0:
            sys.exit(f"{generator} failed with status {result.returncode}")


def png_content(path):
    """The header and decompressed pixel rows of a PNG; None when it is not one."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    pos, header, pixels = 8, b"", b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            pixels += body
        pos += 12 + length
    try:
        return header, zlib.decompress(pixels)
    except zlib.error:
        return None


def same(generated, committed):
    if not os.path.exists(committed):
        return False
    if generated.endswith(".png"):
        a, b = png_content(generated), png_content(committed)
        return a is not None and a == b
    return filecmp.cmp(generated, committed, shallow=False)


def check():
    with tempfile.TemporaryDirectory() as temp:
        generate(temp)
        drift = []
        for folder, _, files in os.walk(temp):
            for name in files:
                relative = os.path.relpath(os.path.join(folder, name), temp)
                if not same(os.path.join(temp, relative), os.path.join(ASSETS, relative)):
                    drift.append(relative)
    for relative in sorted(drift):
        print(f"assets/{relative} differs from what the generators make; run `make assets`")
    return 1 if drift else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=ASSETS, help="assets root to write below")
    parser.add_argument("--check", action="store_true",
                        help="compare freshly generated assets with assets/")
    args = parser.parse_args()
    if args.check:
        return check()
    generate(args.assets)
    return 0


if __name__ == "__main__":
    sys.exit(main())
