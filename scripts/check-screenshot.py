#!/usr/bin/env python3
"""Checks a PNG screenshot: not blank, and known colours at known places.

usage: check-screenshot.py FILE.png X,Y=#RRGGBB [X,Y=#RRGGBB ...] [--or X,Y=#RRGGBB ...]
Coordinates count from the top-left pixel. A colour matches within a tolerance per channel.
"--or" starts another set of checks: the screenshot passes when every check of one set matches
(a screen that can show one of two forms, each known by its own colours).
"""
import struct
import sys
import zlib

TOLERANCE = 24


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("only 8-bit RGB or RGBA PNGs are read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = prev[x], prev[x - channels] if x >= channels else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    width, height, channels, rows = read_png(sys.argv[1])
    colours = {bytes(r[x:x + 3]) for r in rows[::max(1, height // 32)]
               for x in range(0, width * channels, channels * max(1, width // 32))}
    if len(colours) < 4:
        print(f"screenshot looks blank: {len(colours)} distinct colours")
        return 1
    sets = [[]]
    for arg in sys.argv[2:]:
        if arg == "--or":
            sets.append([])
        else:
            sets[-1].append(arg)
    passed = False
    for n, checks in enumerate(sets):
        if len(sets) > 1:
            print(f"set {n + 1}:")
        failed = 0
        for check in checks:
            where, want = check.split("=")
            x, y = (int(v) for v in where.split(","))
            want = bytes.fromhex(want.lstrip("#"))
            got = bytes(rows[y][x * channels:x * channels + 3])
            ok = all(abs(g - w) <= TOLERANCE for g, w in zip(got, want))
            print(f"{'ok' if ok else 'MISMATCH'}  ({x},{y}) want #{want.hex()} got #{got.hex()}")
            failed += not ok
        passed |= failed == 0
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
