#!/usr/bin/env python3
"""Writes the game's sound effects and music loop as small mono WAV files.

Run from anywhere: python3 tools/make_sounds.py [--assets DIR]
The files go to DIR/sounds; DIR defaults to assets/ next to this folder. The same seed gives the same files.
"""

import argparse
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050  # Hz
PEAK = 32767


def write_wav(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        clipped = (max(-1.0, min(1.0, s)) for s in samples)
        out.writeframes(b"".join(struct.pack("<h", int(s * PEAK)) for s in clipped))


def normalise(samples, level):
    top = max(abs(s) for s in samples) or 1.0
    return [s * level / top for s in samples]


def low_pass(samples, amount):
    """One-pole filter; amount 0..1, smaller is darker."""
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def engine_loop():
    # Every partial completes whole cycles in one second, so the loop has no seam; the engine
    # pitch in the game comes from the source's pitch.
    n = RATE
    out = []
    for i in range(n):
        t = i / RATE
        firing = 0.5 + 0.5 * math.cos(2 * math.pi * 30 * t)  # cylinder pulses
        tone = (math.sin(2 * math.pi * 60 * t) + 0.6 * math.sin(2 * math.pi * 120 * t)
                + 0.3 * math.sin(2 * math.pi * 180 * t) + 0.15 * math.sin(2 * math.pi * 240 * t))
        out.append(tone * (0.55 + 0.45 * firing ** 3))
    return normalise(out, 0.8)


def skid(rng):
    n = RATE
    noise = low_pass([rng.uniform(-1, 1) for _ in range(n)], 0.35)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        squeal = math.sin(2 * math.pi * (900 + 40 * math.sin(2 * math.pi * 6 * t)) * t)
        out.append(0.6 * s + 0.4 * squeal)
    return normalise(out, 0.7)


def decaying_thump(rng, seconds, pitch, decay, noise_mix):
    n = int(RATE * seconds)
    noise = low_pass([rng.uniform(-1, 1) for _ in range(n)], 0.2)
    out = []
    for i in range(n):
        t = i / RATE
        envelope = math.exp(-t * decay)
        sweep = pitch * (1 + 2 * math.exp(-t * 40))  # the hit starts high and falls
        out.append(envelope * ((1 - noise_mix) * math.sin(2 * math.pi * sweep * t)
                               + noise_mix * noise[i]))
    return out


def wheel_knock(rng):
    return normalise(decaying_thump(rng, 0.15, 70, 30, 0.3), 0.8)


def impact(rng):
    body = decaying_thump(rng, 0.6, 45, 8, 0.6)
    n = len(body)
    crunch = low_pass([rng.uniform(-1, 1) for _ in range(n)], 0.7)
    out = [b + 0.5 * crunch[i] * math.exp(-i / RATE * 14) for i, b in enumerate(body)]
    return normalise(out, 0.9)


def ui_click():
    n = int(RATE * 0.04)
    out = [math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-i / RATE * 150) for i in range(n)]
    return normalise(out, 0.6)


def music_loop():
    # Four bars of a plucked chord pattern, one second a bar; a pluck that rings past the end
    # wraps to the start so the loop has no seam.
    bars = [(220.0, 277.18, 329.63), (196.0, 246.94, 293.66),
            (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
    n = RATE * len(bars)
    out = [0.0] * n
    step = RATE // 4
    for bar, chord in enumerate(bars):
        for beat in range(4):
            start = bar * RATE + beat * step
            note = chord[beat % 3] * (2 if beat == 3 else 1)
            bass = chord[0] / 2
            for k in range(int(RATE * 0.6)):
                t = k / RATE
                pluck = math.sin(2 * math.pi * note * t) * math.exp(-t * 6)
                low = math.sin(2 * math.pi * bass * t) * math.exp(-t * 3) * (beat == 0)
                out[(start + k) % n] += 0.5 * pluck + 0.4 * low
    return normalise(out, 0.6)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=Path(__file__).resolve().parent.parent /
                        "assets", help="assets root to write below (default: assets/)")
    target = parser.parse_args().assets / "sounds"
    target.mkdir(parents=True, exist_ok=True)
    rng = random.Random(7)
    sounds = {
        "engine": engine_loop(),
        "skid": skid(rng),
        "wheel_knock": wheel_knock(rng),
        "impact": impact(rng),
        "music": music_loop(),
        "ui_click": ui_click(),
    }
    for name, samples in sounds.items():
        write_wav(target / (name + ".wav"), samples)
        print(f"{name}.wav: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
