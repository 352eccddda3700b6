#!/usr/bin/env python3
"""Draws the no-internet bar's pictures into the application bundle (resources/).

zn_bar_red_background.png: the strip's red shading, 1024 points wide so that the bar's
aspect-fill placement only ever crops it at the sides, never in its height.
zn_warning.png: the white warning triangle with its exclamation mark left transparent.
Each comes at scale 1 and 2 ("@2x").

Usage: tools/kit/generate-images.py     (Python 3 standard library only)
"""

import struct
import zlib
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent.parent.parent / "resources"

# Samples per pixel along each axis, for smooth edges.
SUPERSAMPLE = 4


def write_png(path, width, height, pixels):
    """pixels(x, y) gives (r, g, b, a), 0-255, for each pixel."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels(x, y))

    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) \
        + chunk(b"IEND", b"")
    path.write_bytes(data)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def background(scale):
    width, height = 1024 * scale, 40 * scale
    top, bottom, highlight = (226, 52, 44), (168, 18, 16), (240, 120, 110)

    def pixel(x, y):
        if y < scale:
            return highlight + (255,)
        return mix(top, bottom, y / (height - 1)) + (255,)

    write_png(RESOURCES / f"zn_bar_red_background{'@2x' if scale == 2 else ''}.png", width, height, pixel)


def inside_triangle(px, py):
    """The warning sign in a 24 x 19 point box, in points."""
    apex, left, right = (12.0, 0.5), (0.5, 18.5), (23.5, 18.5)

    def side(a, b):
        return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])

    return side(apex, right) >= 0 and side(right, left) >= 0 and side(left, apex) >= 0


def inside_mark(px, py):
    """The exclamation mark: a bar and a dot."""
    in_bar = abs(px - 12) <= 1.2 and 6 <= py <= 13
    in_dot = (px - 12) ** 2 + (py - 15.7) ** 2 <= 1.3 ** 2
    return in_bar or in_dot


def warning(scale):
    width, height = 24 * scale, 19 * scale

    def pixel(x, y):
        covered = 0
        for sy in range(SUPERSAMPLE):
            for sx in range(SUPERSAMPLE):
                px = (x + (sx + 0.5) / SUPERSAMPLE) / scale
                py = (y + (sy + 0.5) / SUPERSAMPLE) / scale
                if inside_triangle(px, py) and not inside_mark(px, py):
                    covered += 1
        return (255, 255, 255, round(255 * covered / SUPERSAMPLE ** 2))

    write_png(RESOURCES / f"zn_warning{'@2x' if scale == 2 else ''}.png", width, height, pixel)


if __name__ == "__main__":
    for scale in (1, 2):
        background(scale)
        warning(scale)
