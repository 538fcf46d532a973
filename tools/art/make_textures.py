#!/usr/bin/env python3
"""Makes the game's textures as PNG files under assets/Textures/.

Run from anywhere: python3 tools/art/make_textures.py
Only the standard library is used (zlib writes the PNG), so any machine can
rebuild them. Each texture is a function of (u, v) in 0..1, drawn at the size
it is shown at on a phone.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "Textures")


def smooth(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def web_strand(u, v):
    """The web: a bright core with two threads twisting round it and a knot
    every half repeat, so the scrolling along the line shows. v runs across
    the strand (-1 at one edge, +1 at the other)."""
    v = v * 2 - 1
    core = 1 - smooth(0.25, 0.6, abs(v))
    twist = 0.55 * math.sin(u * 2 * math.pi)
    side = 1 - smooth(0.05, 0.18, abs(v - twist))
    side2 = 1 - smooth(0.05, 0.18, abs(v + twist))
    knot_u = min(abs(u - 0.25), abs(u - 0.75))
    knot = (1 - smooth(0.02, 0.06, knot_u)) * (1 - smooth(0.3, 0.7, abs(v)))
    a = min(max(max(core, 0.8 * side, 0.8 * side2, knot), 0.0), 1.0)
    shade = 0.85 + 0.15 * core
    return shade, shade, shade, a


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rgba = pixel((x + 0.5) / width, (y + 0.5) / height)
            rows.extend(int(round(min(max(c, 0.0), 1.0) * 255)) for c in rgba)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "WebStrand.png"), 64, 16, web_strand)
    print("made", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
