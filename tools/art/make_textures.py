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


# ---- interface sprites (assets/Panels/Sprites) -------------------------------
# Drawn in centred coordinates: x right, y up, both -1..1 across the sprite.
# Shapes are signed distances d (negative inside) turned into soft edges, so
# the sprites stay clean when the phone scales them.
PANELS = os.path.join(HERE, "..", "..", "assets", "Panels", "Sprites")


def centred(u, v):
    return u * 2 - 1, 1 - v * 2


def cover(d, soft=0.02):
    """Coverage 0..1 of a shape from its signed distance."""
    return 1 - smooth(-soft, soft, d)


def rounded_box(x, y, hw, hh, r):
    qx, qy = abs(x) - hw + r, abs(y) - hh + r
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def over(dst, src):
    """src (r, g, b, a) drawn over dst."""
    a = src[3] + dst[3] * (1 - src[3])
    if a <= 0:
        return 0.0, 0.0, 0.0, 0.0
    mix = [(src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a for i in range(3)]
    return mix[0], mix[1], mix[2], a


def gear(u, v):
    """The settings button: a white eight-toothed gear with a hole."""
    x, y = centred(u, v)
    r = math.hypot(x, y)
    ang = math.atan2(y, x)
    tooth = 0.5 + 0.5 * math.cos(ang * 8)
    outer = 0.62 + 0.16 * smooth(0.35, 0.65, tooth)
    body = max(r - outer, 0.28 - r)
    return 1, 1, 1, cover(body, 0.03)


def restart(u, v):
    """The restart button: a white ring open at the top right with an arrow head."""
    x, y = centred(u, v)
    r = math.hypot(x, y)
    ang = math.degrees(math.atan2(y, x))  # 0 at the right, counter-clockwise
    ring = abs(r - 0.55) - 0.12
    if 20 < ang < 75:  # the gap the arrow points into
        ring = 1
    # Arrow head at the ring's end (20 degrees), pointing clockwise (down).
    ex, ey = 0.55 * math.cos(math.radians(20)), 0.55 * math.sin(math.radians(20))
    px, py = x - ex, y - ey
    head = max(-py - 0.30 + abs(px) * 1.0, py - 0.05)
    d = min(ring, head)
    return 1, 1, 1, cover(d, 0.03)


def close_cross(u, v):
    """The panel's close button: a white cross on a red disc."""
    x, y = centred(u, v)
    disc = math.hypot(x, y) - 0.92
    a1 = abs(x - y) / math.sqrt(2) - 0.1
    a2 = abs(x + y) / math.sqrt(2) - 0.1
    cross = max(min(a1, a2), math.hypot(x, y) - 0.52)
    base = (0.91, 0.30, 0.33, cover(disc, 0.03))
    return over(base, (1, 1, 1, cover(cross, 0.03)))


def panel_body(u, v):
    """The settings panel's card: a white rounded rectangle with a soft rim."""
    x, y = centred(u, v)
    d = rounded_box(x, y, 0.96, 0.96, 0.22)
    shade = 0.97 - 0.05 * smooth(-0.1, 0.0, d)
    return shade, shade, shade * 1.01, cover(d, 0.015)


def track(color):
    def draw(u, v):
        x, y = centred(u, v)
        # Twice as wide as high: work in the sprite's own proportions.
        d = rounded_box(x * 2, y, 1.9, 0.9, 0.9)
        return color[0], color[1], color[2], cover(d, 0.04)
    return draw


def knob(u, v):
    """The toggle's knob: a white disc over a soft shadow."""
    x, y = centred(u, v)
    shadow = (0, 0, 0, 0.35 * cover(math.hypot(x, y + 0.08) - 0.8, 0.15))
    return over(shadow, (1, 1, 1, cover(math.hypot(x, y) - 0.78, 0.03)))


def hint_tap(u, v):
    """Tap: a fingertip dot with two ripples round it."""
    x, y = centred(u, v)
    r = math.hypot(x, y)
    dot = r - 0.28
    ripple1 = abs(r - 0.52) - 0.05
    ripple2 = abs(r - 0.78) - 0.04
    a = max(cover(dot, 0.03), 0.8 * cover(ripple1, 0.03), 0.5 * cover(ripple2, 0.03))
    return 1, 1, 1, a


def hint_hold(u, v):
    """Hold: a fingertip dot inside a ring three quarters closed."""
    x, y = centred(u, v)
    r = math.hypot(x, y)
    ang = math.degrees(math.atan2(x, y)) % 360  # clockwise from the top
    ring = abs(r - 0.66) - 0.08
    a = max(cover(r - 0.3, 0.03), cover(ring, 0.03) * (1.0 if ang < 270 else 0.25))
    return 1, 1, 1, a


def hint_throw(u, v):
    """Throw: a swoosh up and to the right ending in an arrow head."""
    x, y = centred(u, v)
    # The arc: a circle of radius 1.1 centred below right, from left to top.
    cx, cy = 0.55, -0.75
    r = math.hypot(x - cx, y - cy)
    ang = math.degrees(math.atan2(y - cy, x - cx))
    arc = abs(r - 1.1) - 0.09 * (0.4 + 0.6 * smooth(170, 95, ang))
    if not 95 < ang < 175:
        arc = 1
    # Head at 95 degrees, pointing right (clockwise along the arc).
    hx, hy = cx + 1.1 * math.cos(math.radians(95)), cy + 1.1 * math.sin(math.radians(95))
    px, py = x - hx, y - hy
    head = max(px - 0.28 + abs(py) * 1.2, -px - 0.02)
    return 1, 1, 1, cover(min(arc, head), 0.03)


def splash_web(u, v):
    """The web that lands on the screen: twelve spokes and a spiral of rings."""
    x, y = centred(u, v)
    r = math.hypot(x, y)
    ang = math.atan2(y, x)
    spokes = 12
    sector = (ang / (2 * math.pi) * spokes) % 1
    spoke = min(sector, 1 - sector) * 2 * math.pi / spokes * r - 0.006
    # Rings sag between the spokes, as strands pulled tight do.
    sag = 0.03 * math.sin(sector * math.pi)
    rings = abs(((r + sag) * 7) % 1 - 0.5) * 2
    ring = (1 - rings) / 7 - 0.012 if r > 0.08 else 1
    d = min(spoke, ring)
    fade = 1 - smooth(0.8, 0.98, r)
    return 0.96, 0.97, 1.0, 0.95 * cover(d, 0.006) * fade


def splash_crack(u, v):
    """The crack of the glass under the web: jagged rays from the centre and a
    broken ring, dark with a bright edge."""
    x, y = centred(u, v)
    r = math.hypot(x, y)
    ang = math.atan2(y, x)
    best = 1.0
    for i in range(9):
        base = i * 2 * math.pi / 9 + 0.3 * math.sin(i * 7.1)
        wobble = 0.06 * math.sin(r * 23 + i * 3.0) + 0.03 * math.sin(r * 61 + i)
        diff = (ang - base - wobble + math.pi) % (2 * math.pi) - math.pi
        width = 0.012 * (1 - r) + 0.002
        best = min(best, abs(diff) * r - width)
    ring_r = 0.33 + 0.03 * math.sin(ang * 5)
    ring = abs(r - ring_r) - 0.008
    if math.sin(ang * 3 + 1) < -0.3:
        ring = 1
    d = min(best, ring)
    fade = 1 - smooth(0.7, 0.95, r)
    return 0.15, 0.17, 0.2, 0.9 * cover(d, 0.005) * fade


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
    os.makedirs(PANELS, exist_ok=True)
    sprites = [
        ("Gear", 128, 128, gear),
        ("Restart", 128, 128, restart),
        ("Close", 128, 128, close_cross),
        ("PanelBody", 256, 256, panel_body),
        ("ToggleOn", 256, 128, track((0.30, 0.78, 0.45))),
        ("ToggleOff", 256, 128, track((0.62, 0.64, 0.68))),
        ("Knob", 128, 128, knob),
        ("HintTap", 128, 128, hint_tap),
        ("HintHold", 128, 128, hint_hold),
        ("HintThrow", 128, 128, hint_throw),
        ("SplashWeb", 384, 384, splash_web),
        ("SplashCrack", 384, 384, splash_crack),
    ]
    for name, w, h, draw in sprites:
        write_png(os.path.join(PANELS, name + ".png"), w, h, draw)
    print("made", os.path.normpath(PANELS))


if __name__ == "__main__":
    main()
