#!/usr/bin/env python3
"""Draws the road textures of the environments (assets/textures/road_*.png) and the soft shadow.

The track mesh maps u across the road (0 at the left edge, 1 at the right) and v along it in
metres; the road materials repeat a texture every few metres along (their _BaseMapTiling). Each
texture has wheel ruts, edge lines, centre dashes, cross bands and loose stones, so that the
ground visibly rushes past at speed. The shadow (shadow_blob.png) is a black disc whose alpha
falls off smoothly to its rim, laid under riders and obstacles. Seeded: the same textures every
run, byte for byte.
usage: make-track-textures.py [--out FOLDER]
"""
import argparse
import math
import os
import random
import struct
import zlib

SIZE = 256  # pixels across and along; the material says how many metres along that is

# Per environment: road colour, line colour, rut and stone darkening.
ENVIRONMENTS = {
    "road_summer.png": {"base": (216, 181, 122), "line": (255, 247, 226), "rut": 0.84, "seed": 1},
    "road_winter.png": {"base": (196, 214, 236), "line": (255, 255, 255), "rut": 0.86, "seed": 2},
    "road_desert.png": {"base": (226, 184, 120), "line": (250, 236, 205), "rut": 0.83, "seed": 3},
}


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) or (r, g, b, a) tuples, top row first."""
    channels = len(pixels[0][0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, body):
        data = kind + body
        return struct.pack(">I", len(body)) + data + struct.pack(">I", zlib.crc32(data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2 if channels == 3 else 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def tiling_noise(rng, cells):
    """Smooth value noise that wraps at the texture's edges, in -1..1."""
    grid = [[rng.uniform(-1, 1) for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells, y * cells
        x0, y0 = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = grid[y0 % cells][x0 % cells]
        b = grid[y0 % cells][(x0 + 1) % cells]
        c = grid[(y0 + 1) % cells][x0 % cells]
        d = grid[(y0 + 1) % cells][(x0 + 1) % cells]
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty

    return at


def band(x, centre, half, soft):
    """1 inside |x - centre| <= half, fading to 0 over `soft`."""
    d = abs(x - centre) - half
    if d <= 0:
        return 1.0
    return max(0.0, 1 - d / soft) if soft > 0 else 0.0


def draw(env):
    rng = random.Random(env["seed"])
    coarse = tiling_noise(rng, 8)
    fine = tiling_noise(rng, 32)
    stones = [(rng.random(), rng.random(), rng.uniform(0.6, 1.8), rng.uniform(0.55, 0.8))
              for _ in range(140)]
    base, line = env["base"], env["line"]
    rows = []
    for py in range(SIZE):
        v = (py + 0.5) / SIZE
        row = []
        for px in range(SIZE):
            u = (px + 0.5) / SIZE
            shade = 1 + 0.05 * coarse(u, v) + 0.03 * fine(u, v)
            # Two pairs of wheel ruts, wobbling a little along the road.
            wobble = 0.006 * math.sin(2 * math.pi * v)
            for c in (0.30, 0.37, 0.63, 0.70):
                shade *= 1 - (1 - env["rut"]) * band(u, c + wobble, 0.012, 0.012)
            # Cross bands every quarter of the tile: the strongest cue of speed.
            shade *= 1 - 0.07 * band((v * 4) % 1, 0.5, 0.05, 0.03)
            colour = [min(255.0, ch * shade) for ch in base]
            # Edge lines and centre dashes, a little worn by the noise.
            paint = max(band(u, 0.035, 0.011, 0.004), band(u, 0.965, 0.011, 0.004))
            if (v % 0.5) < 0.22:
                paint = max(paint, band(u, 0.5, 0.008, 0.004))
            paint *= 0.85 + 0.15 * fine(u * 2 % 1, v)
            colour = [c + (l - c) * paint for c, l in zip(colour, line)]
            row.append(colour)
        rows.append(row)
    # Loose stones: small dark dots, wrapped at the edges.
    for sx, sy, radius, dark in stones:
        cx, cy = sx * SIZE, sy * SIZE
        r = int(math.ceil(radius)) + 1
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                d = math.hypot(dx, dy)
                if d > radius + 0.5:
                    continue
                k = dark if d <= radius - 0.5 else 1 - (1 - dark) * (radius + 0.5 - d)
                x, y = int(cx + dx) % SIZE, int(cy + dy) % SIZE
                rows[y][x] = [c * k for c in rows[y][x]]
    return [[tuple(int(round(max(0, min(255, c)))) for c in px) for px in row] for row in rows]


SHADOW_SIZE = 64
SHADOW_ALPHA = 0.7  # at the centre


def shadow():
    rows = []
    for py in range(SHADOW_SIZE):
        row = []
        for px in range(SHADOW_SIZE):
            d = math.hypot((px + 0.5) / SHADOW_SIZE * 2 - 1, (py + 0.5) / SHADOW_SIZE * 2 - 1)
            t = max(0.0, 1 - d)
            a = SHADOW_ALPHA * t * t * (3 - 2 * t)  # smooth to nothing at the rim
            row.append((0, 0, 0, int(round(255 * a))))
        rows.append(row)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "textures"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, env in sorted(ENVIRONMENTS.items()):
        write_png(os.path.join(args.out, name), SIZE, SIZE, draw(env))
        print(name)
    write_png(os.path.join(args.out, "shadow_blob.png"), SHADOW_SIZE, SHADOW_SIZE, shadow())
    print("shadow_blob.png")


if __name__ == "__main__":
    main()
