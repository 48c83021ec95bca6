#!/usr/bin/env python3
"""Draws the interface's sprites (panels, buttons, medal, podium, coins, level icons, switches,
reload, place badges, the start hint's hand) as PNG files
under assets/textures/ui, with a sprite asset for each under assets/sprites/ui.

Shapes are drawn from signed distances with one pixel of smoothing, so edges are anti-aliased
without supersampling. Only the standard library is used. Run from the repository root:
    python3 scripts/make-ui-sprites.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TEXTURES = os.path.join(ROOT, "assets", "textures", "ui")
SPRITES = os.path.join(ROOT, "assets", "sprites", "ui")


def write_png(path, w, h, pixels):
    """pixels: list of rows (top first) of (r, g, b, a) floats in 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((int(round(max(0, min(1, c)) * 255)) for c in (r, g, b, a)))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def cover(d):
    """Coverage of a pixel whose centre is at signed distance d (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def sd_round_rect(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_star(x, y, cx, cy, r_out, r_in, points=5):
    """Distance-like value for a star (exact enough for a one-pixel edge)."""
    px, py = x - cx, -(y - cy)
    ang = math.atan2(px, py)
    seg = 2 * math.pi / points
    a = (ang % seg) - seg / 2
    rad = math.hypot(px, py)
    # Edge from the outer tip (a = 0) to the inner notch (a = +-seg/2).
    tip = (0.0, r_out)
    notch = (r_in * math.sin(seg / 2), r_in * math.cos(seg / 2))
    p = (rad * math.sin(abs(a)), rad * math.cos(a))
    ex, ey = notch[0] - tip[0], notch[1] - tip[1]
    t = max(0, min(1, ((p[0] - tip[0]) * ex + (p[1] - tip[1]) * ey) / (ex * ex + ey * ey)))
    cxp, cyp = tip[0] + ex * t, tip[1] + ey * t
    dist = math.hypot(p[0] - cxp, p[1] - cyp)
    # Inside when on the centre's side of the edge.
    nx, ny = ey, -ex
    side = (p[0] - tip[0]) * nx + (p[1] - tip[1]) * ny
    return dist if side < 0 else -dist


def sd_polygon(x, y, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
            inside = not inside
    return -d if inside else d


def over(dst, src, a):
    """Source colour src (rgb) with coverage a over dst (rgba)."""
    if a <= 0:
        return dst
    dr, dg, db, da = dst
    oa = a + da * (1 - a)
    if oa <= 0:
        return (0, 0, 0, 0)
    mix = lambda s, d: (s * a + d * da * (1 - a)) / oa
    return (mix(src[0], dr), mix(src[1], dg), mix(src[2], db), oa)


def image(w, h, paint):
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            row.append(paint(i + 0.5, j + 0.5, (0.0, 0.0, 0.0, 0.0)))
        rows.append(row)
    return rows


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hexrgb(s):
    s = s.lstrip("#")
    return tuple(int(s[k:k + 2], 16) / 255 for k in (0, 2, 4))


# ---- the sprites ---------------------------------------------------------------------------------

def card(w, h, r):
    def paint(x, y, c):
        d = sd_round_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r)
        shade = lerp((1, 1, 1), (0.9, 0.92, 0.96), y / h)
        c = over(c, (0.78, 0.8, 0.86), cover(d))
        return over(c, shade, cover(d + 5))
    return paint


def pill(w, h):
    r = h / 2 - 1

    def paint(x, y, c):
        d = sd_round_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r)
        # A darker lip along the bottom, a bright band along the top: a pressable look.
        c = over(c, (0.72, 0.72, 0.72), cover(d))
        body = sd_round_rect(x, y, w / 2, h / 2 - 4, w / 2 - 1, h / 2 - 5, r - 4)
        c = over(c, lerp((1, 1, 1), (0.9, 0.9, 0.9), y / h), cover(body))
        band = sd_round_rect(x, y, w / 2, h * 0.3, w / 2 - 14, h * 0.13, h * 0.13)
        return over(c, (1, 1, 1), 0.35 * cover(band))
    return paint


def flat_round(w, h, r):
    def paint(x, y, c):
        return over(c, (1, 1, 1), cover(sd_round_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r)))
    return paint


def medal(s):
    cx, cy, r = s / 2, s * 0.62, s * 0.34
    red, blue = hexrgb("#e0413a"), hexrgb("#2f6fe0")
    gold, gold_dark, gold_light = hexrgb("#f5c21b"), hexrgb("#c98a0b"), hexrgb("#ffe27a")

    def paint(x, y, c):
        # Two ribbon straps from the top edge to the disc.
        left = sd_polygon(x, y, [(s * 0.2, 0), (s * 0.42, 0), (s * 0.58, s * 0.45), (s * 0.4, s * 0.5)])
        right = sd_polygon(x, y, [(s * 0.58, 0), (s * 0.8, 0), (s * 0.6, s * 0.5), (s * 0.42, s * 0.45)])
        c = over(c, red, cover(left))
        c = over(c, blue, cover(right))
        c = over(c, gold_dark, cover(sd_circle(x, y, cx, cy, r)))
        inner = sd_circle(x, y, cx, cy, r * 0.8)
        c = over(c, lerp(gold_light, gold, min(1, max(0, (y - cy + r) / (2 * r)))), cover(inner))
        c = over(c, gold_dark, cover(abs(sd_circle(x, y, cx, cy, r * 0.8)) - 1.5))
        return over(c, (1, 0.97, 0.8), cover(sd_star(x, y, cx, cy, r * 0.52, r * 0.22)))
    return paint


def podium(s):
    steps = [  # x0, x1, top, colour: 2nd, 1st, 3rd
        (0.06, 0.36, 0.5, hexrgb("#c7ccd6")),
        (0.35, 0.65, 0.3, hexrgb("#f5c21b")),
        (0.64, 0.94, 0.62, hexrgb("#d98c4a")),
    ]

    def paint(x, y, c):
        for x0, x1, top, col in steps:
            d = sd_round_rect(x, y, s * (x0 + x1) / 2, s * (top + 0.95) / 2,
                              s * (x1 - x0) / 2, s * (0.95 - top) / 2, 6)
            c = over(c, tuple(k * 0.75 for k in col), cover(d))
            c = over(c, col, cover(d + 4))
        return c
    return paint


def coin(s):
    cx = cy = s / 2
    gold, gold_dark, gold_light = hexrgb("#f5c21b"), hexrgb("#b97a06"), hexrgb("#ffe27a")

    def paint(x, y, c):
        c = over(c, gold_dark, cover(sd_circle(x, y, cx, cy, s / 2 - 1)))
        c = over(c, lerp(gold_light, gold, y / s), cover(sd_circle(x, y, cx, cy, s / 2 - 4)))
        c = over(c, gold_dark, cover(abs(sd_circle(x, y, cx, cy, s * 0.3)) - 1.2))
        return c
    return paint


def disc(s):
    cx = cy = s / 2

    def paint(x, y, c):
        c = over(c, (0.8, 0.8, 0.84), cover(sd_circle(x, y, cx, cy, s / 2 - 1)))
        return over(c, lerp((1, 1, 1), (0.92, 0.93, 0.96), y / s), cover(sd_circle(x, y, cx, cy, s / 2 - 5)))
    return paint


def star(s, col):
    def paint(x, y, c):
        d = sd_star(x, y, s / 2, s * 0.53, s * 0.47, s * 0.2)
        c = over(c, tuple(k * 0.7 for k in col), cover(d))
        return over(c, col, cover(d + 3))
    return paint


def flag(s):
    pole, cloth = hexrgb("#5a4632"), hexrgb("#38c172")

    def paint(x, y, c):
        c = over(c, pole, cover(sd_round_rect(x, y, s * 0.22, s / 2, s * 0.045, s * 0.46, 2)))
        cl = sd_polygon(x, y, [(s * 0.26, s * 0.08), (s * 0.9, s * 0.27), (s * 0.26, s * 0.5)])
        c = over(c, tuple(k * 0.7 for k in cloth), cover(cl))
        return over(c, cloth, cover(cl + 3))
    return paint


def burst(s, col):
    def paint(x, y, c):
        d = sd_star(x, y, s / 2, s / 2, s * 0.48, s * 0.3, points=10)
        c = over(c, tuple(k * 0.7 for k in col), cover(d))
        return over(c, col, cover(d + 3))
    return paint


def ribbon(w, h):
    red = hexrgb("#e0413a")
    dark = tuple(k * 0.65 for k in red)

    def paint(x, y, c):
        # Folded tails behind, the band in front.
        for side in (-1, 1):
            x0 = w / 2 + side * w * 0.36
            x1 = w / 2 + side * w * 0.5
            tail = sd_polygon(x, y, [(x0, h * 0.3), (x1, h * 0.3), (x1 - side * w * 0.05, h * 0.62),
                                     (x1, h * 0.95), (x0, h * 0.95)])
            c = over(c, dark, cover(tail))
        band = sd_round_rect(x, y, w / 2, h * 0.45, w * 0.42, h * 0.4, 10)
        c = over(c, tuple(k * 0.8 for k in red), cover(band))
        return over(c, red, cover(band + 4))
    return paint


# ---- switches, reload, place and the start hint ---------------------------------------------------

def sd_segment(x, y, ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    t = max(0, min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
    return math.hypot(x - ax - ex * t, y - ay - ey * t) - r


def round_button(s, col):
    """A filled disc with a darker rim, the ground of the switch and reload buttons."""
    def paint(x, y, c):
        d = sd_circle(x, y, s / 2, s / 2, s / 2 - 1)
        c = over(c, tuple(k * 0.72 for k in col), cover(d))
        return over(c, col, cover(d + 5))
    return paint


def speaker(s, on):
    ground = round_button(s, hexrgb("#3a8de0") if on else hexrgb("#7d8597"))
    white = (1, 1, 1)

    def paint(x, y, c):
        c = ground(x, y, c)
        body = sd_polygon(x, y, [(s * 0.2, s * 0.4), (s * 0.34, s * 0.4), (s * 0.52, s * 0.24),
                                 (s * 0.52, s * 0.76), (s * 0.34, s * 0.6), (s * 0.2, s * 0.6)])
        c = over(c, white, cover(body))
        if on:
            for r in (0.16, 0.27):
                ring = abs(math.hypot(x - s * 0.5, y - s * 0.5) - s * r) - s * 0.025
                if x > s * 0.56:
                    c = over(c, white, cover(ring))
        else:
            for a, b in (((0.6, 0.38), (0.8, 0.62)), ((0.6, 0.62), (0.8, 0.38))):
                c = over(c, white, cover(sd_segment(x, y, s * a[0], s * a[1], s * b[0], s * b[1],
                                                    s * 0.035)))
        return c
    return paint


def vibrate(s, on):
    ground = round_button(s, hexrgb("#e07a2f") if on else hexrgb("#7d8597"))
    white = (1, 1, 1)

    def paint(x, y, c):
        c = ground(x, y, c)
        phone = sd_round_rect(x, y, s / 2, s / 2, s * 0.13, s * 0.22, s * 0.04)
        c = over(c, white, cover(phone))
        c = over(c, ground(x, y, (0, 0, 0, 0))[:3],
                 cover(sd_round_rect(x, y, s / 2, s * 0.48, s * 0.085, s * 0.15, s * 0.02)))
        if on:
            for side in (-1, 1):
                for k in (0.22, 0.3):
                    xs = s / 2 + side * s * k
                    c = over(c, white, cover(sd_segment(x, y, xs, s * 0.38, xs, s * 0.62,
                                                        s * 0.022)))
        else:
            c = over(c, white, cover(sd_segment(x, y, s * 0.25, s * 0.75, s * 0.75, s * 0.25,
                                                s * 0.035)))
        return c
    return paint


def reload_icon(s):
    ground = round_button(s, hexrgb("#f5c21b"))
    ink = hexrgb("#2b3350")

    def paint(x, y, c):
        c = ground(x, y, c)
        dx, dy = x - s / 2, y - s / 2
        ang = math.atan2(dy, dx)
        ring = abs(math.hypot(dx, dy) - s * 0.22) - s * 0.045
        if not (-1.9 < ang < -0.9):  # a gap at the top right for the arrow head
            c = over(c, ink, cover(ring))
        head = sd_polygon(x, y, [(s * 0.56, s * 0.14), (s * 0.78, s * 0.28), (s * 0.54, s * 0.4)])
        return over(c, ink, cover(head))
    return paint


def place_badge(s, first):
    col = hexrgb("#f5c21b") if first else hexrgb("#c8ced9")

    def paint(x, y, c):
        c = round_button(s, col)(x, y, c)
        if first:  # a small crown above the number
            crown = sd_polygon(x, y, [(s * 0.3, s * 0.3), (s * 0.38, s * 0.14), (s * 0.46, s * 0.26),
                                      (s * 0.54, s * 0.1), (s * 0.62, s * 0.26), (s * 0.7, s * 0.14),
                                      (s * 0.7, s * 0.3)])
            c = over(c, hexrgb("#fff4c2"), cover(crown))
        return c
    return paint


def hand(s):
    white = (1, 1, 1)
    shadow = (0.1, 0.12, 0.2)

    def shape(x, y):
        finger = sd_round_rect(x, y, s * 0.42, s * 0.36, s * 0.08, s * 0.26, s * 0.08)
        palm = sd_round_rect(x, y, s * 0.52, s * 0.7, s * 0.22, s * 0.2, s * 0.1)
        return min(finger, palm)

    def paint(x, y, c):
        c = over(c, shadow, 0.35 * cover(shape(x - 3, y - 3)))
        c = over(c, shadow, cover(shape(x, y) - 3))
        c = over(c, white, cover(shape(x, y)))
        ring = abs(math.hypot(x - s * 0.42, y - s * 0.12) - s * 0.1) - s * 0.02
        return over(c, white, 0.8 * cover(ring))
    return paint


SPRITES_TO_MAKE = {
    "panel_card": (430, 480, card(430, 480, 44)),
    "pill": (260, 80, pill(260, 80)),
    "row": (380, 56, flat_round(380, 56, 22)),
    "strip": (400, 70, flat_round(400, 70, 35)),
    "medal": (256, 256, medal(256)),
    "podium": (256, 256, podium(256)),
    "coin": (64, 64, coin(64)),
    "level_icon": (96, 96, disc(96)),
    "level_flag": (64, 64, flag(64)),
    "level_star": (64, 64, star(64, hexrgb("#f5c21b"))),
    "award": (64, 64, burst(64, hexrgb("#ff7a2f"))),
    "bonus": (64, 64, star(64, hexrgb("#a04ff0"))),
    "ribbon": (440, 110, ribbon(440, 110)),
    "sound_on": (128, 128, speaker(128, True)),
    "sound_off": (128, 128, speaker(128, False)),
    "haptics_on": (128, 128, vibrate(128, True)),
    "haptics_off": (128, 128, vibrate(128, False)),
    "reload": (128, 128, reload_icon(128)),
    "place_first": (128, 128, place_badge(128, True)),
    "place_default": (128, 128, place_badge(128, False)),
    "hand": (160, 160, hand(160)),
}


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    os.makedirs(SPRITES, exist_ok=True)
    for name, (w, h, paint) in SPRITES_TO_MAKE.items():
        write_png(os.path.join(TEXTURES, name + ".png"), w, h, image(w, h, paint))
        asset = {"type": "engine.Rendering.Sprite", "name": name,
                 "fields": {"_texture": "textures/ui/" + name + ".png"}}
        with open(os.path.join(SPRITES, name + ".json"), "w") as f:
            json.dump(asset, f, indent=2)
            f.write("\n")
        print("wrote", name, w, "x", h)


if __name__ == "__main__":
    main()
