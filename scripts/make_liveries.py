#!/usr/bin/env python3
"""Draws the bots' liveries: eight 64x64 PNG textures under assets/textures/liveries, each a base
colour with a pattern (stripes, bands, chevrons, checks, a number plate dot) in a second and a third
colour. The bot template's TextureRandomizer picks one per bot. A fixed seed draws the colours, so
a run rewrites the same files. Only the standard library is used. Run from the repository root:
    python3 scripts/make_liveries.py
"""
import colorsys
import importlib.util
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "textures", "liveries")
SIZE = 64
COUNT = 8

_spec = importlib.util.spec_from_file_location(
    "ui_sprites", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-ui-sprites.py"))
_sprites = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_sprites)
write_png = _sprites.write_png


def colour(rng, hue, light, sat):
    r, g, b = colorsys.hls_to_rgb(hue % 1.0, light, sat)
    return (r, g, b, 1.0)


PATTERNS = {
    "stripes": lambda x, y, w: (y // w) % 2 == 1,
    "bands": lambda x, y, w: SIZE * 0.35 < y < SIZE * 0.35 + 2 * w,
    "chevrons": lambda x, y, w: ((y + abs(x - SIZE // 2)) // w) % 3 == 0,
    "checks": lambda x, y, w: ((x // w) + (y // w)) % 2 == 0,
    "diagonal": lambda x, y, w: ((x + y) // w) % 2 == 0,
    "split": lambda x, y, w: x < SIZE // 2,
    "pinstripes": lambda x, y, w: x % (2 * w) < 2,
    "halo": lambda x, y, w: abs(((x - 32) ** 2 + (y - 32) ** 2) ** 0.5 - 20) < w * 0.6,
}


def main():
    rng = random.Random(1616)
    os.makedirs(OUT, exist_ok=True)
    names = list(PATTERNS)
    hues = [i / COUNT + rng.uniform(-0.03, 0.03) for i in range(COUNT)]
    rng.shuffle(hues)
    for i in range(COUNT):
        hue = hues[i]
        base = colour(rng, hue, rng.uniform(0.42, 0.55), rng.uniform(0.65, 0.9))
        second = colour(rng, hue + rng.choice((0.33, 0.5, 0.62)), rng.uniform(0.75, 0.92), 0.8)
        accent = colour(rng, hue + 0.5, 0.2, 0.3)
        pattern = PATTERNS[names[i % len(names)]]
        width = rng.choice((4, 6, 8))
        pixels = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                c = second if pattern(x, y, width) else base
                # A dark seam at the edges, so the wrap round a limb reads.
                if y < 2 or y >= SIZE - 2:
                    c = accent
                row.append(c)
            pixels.append(row)
        path = os.path.join(OUT, f"livery{i + 1}.png")
        write_png(path, SIZE, SIZE, pixels)
        print(os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
