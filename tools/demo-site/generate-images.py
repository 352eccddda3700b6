#!/usr/bin/env python3
"""Draws the pictures of the demo site's posts and the demo bundle's launch images.

Every post of data/posts.json that names an "image" gets a landscape picture in three
sizes (640x360, the 640x440 large thumbnail and the 150x150 thumbnail), drawn from the
post's category and name, so the pictures stay the same from one run to the next. The
demo reader's avatar is a head and shoulders; the launch images of resources/ come out in the bundle's theme colours.

Usage: tools/demo-site/generate-images.py     (Python 3 standard library only)
"""

import json
import math
import random
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATA = HERE / "data"
RESOURCES = HERE.parent.parent / "resources"

# Picture sizes; the file names follow the site's upload naming.
FULL = (640, 360)
BIG_THUMB = (640, 440)
THUMB = (150, 150)

# Theme of the demo bundle (the same values as its configuration).
NAVY = (23, 51, 74)
NAVY_DEEP = (12, 28, 43)
RUST = (217, 115, 51)
CREAM = (245, 240, 230)

# Per category: sky top, sky at the horizon, sun, then the hill layers from far to near.
PALETTES = {
    "news": [(70, 120, 170), (190, 215, 235), (255, 250, 235), (120, 150, 180), (80, 110, 140), (40, 70, 100)],
    "city": [(40, 60, 110), (240, 170, 110), (255, 225, 170), (150, 100, 110), (95, 70, 95), (50, 40, 65)],
    "culture": [(90, 60, 130), (230, 160, 190), (255, 235, 220), (150, 100, 150), (105, 70, 120), (60, 40, 85)],
    "sport": [(60, 140, 200), (200, 230, 240), (255, 255, 230), (120, 180, 120), (70, 140, 80), (35, 95, 55)],
    "food": [(200, 90, 60), (250, 200, 120), (255, 245, 210), (190, 120, 70), (150, 80, 50), (100, 50, 35)],
    "science": [(15, 25, 60), (60, 110, 160), (220, 235, 255), (45, 70, 110), (30, 50, 85), (15, 30, 55)],
}


def write_png(path, width, height, rows):
    """rows: one bytes object of width*3 RGB bytes per row."""
    raw = bytearray()
    previous = bytes(width * 3)
    for row in rows:
        # The "up" filter suits pictures made of smooth vertical changes and flat areas.
        raw.append(2)
        raw.extend(bytes((a - b) & 0xFF for a, b in zip(row, previous)))
        previous = row

    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) \
        + chunk(b"IEND", b"")
    path.write_bytes(data)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


class Scene:
    """A landscape on a plane 16/9 wide and 1 high: sky, sun and three hill layers."""

    def __init__(self, name, category):
        rng = random.Random(name)
        palette = PALETTES.get(category, PALETTES["news"])
        self.sky_top, self.sky_horizon, self.sun = palette[0], palette[1], palette[2]
        self.layers = palette[3:]
        self.sun_x = rng.uniform(0.25, 1.5)
        self.sun_y = rng.uniform(0.18, 0.42)
        self.sun_r = rng.uniform(0.07, 0.13)
        self.hills = []
        for index in range(3):
            base = 0.55 + 0.12 * index + rng.uniform(-0.04, 0.04)
            waves = [(rng.uniform(0.02, 0.07) / (1 + k), rng.uniform(1.0, 4.0) * (1 + k), rng.uniform(0, 6.3))
                     for k in range(3)]
            self.hills.append((base, waves))

    def hill_height(self, layer, x):
        base, waves = self.hills[layer]
        return base + sum(a * math.sin(f * x + p) for a, f, p in waves)

    def render(self, width, height, window):
        """window: (x0, x1, y0, y1) of the plane shown in the picture."""
        x0, x1, y0, y1 = window
        xs = [x0 + (x1 - x0) * (i + 0.5) / width for i in range(width)]
        pixel = (y1 - y0) / height
        heights = [[self.hill_height(layer, x) for x in xs] for layer in range(3)]
        rows = []
        for j in range(height):
            y = y0 + (y1 - y0) * (j + 0.5) / height
            sky = mix(self.sky_top, self.sky_horizon, min(1.0, max(0.0, y / 0.75)) ** 1.3)
            layer_colours = [mix(colour, NAVY_DEEP, 0.35 * max(0.0, y - 0.5)) for colour in self.layers]
            row = bytearray(width * 3)
            sun_dy = y - self.sun_y
            sun_span = self.sun_r * self.sun_r - sun_dy * sun_dy
            for i in range(width):
                colour = sky
                if sun_span > -0.002:
                    distance = math.sqrt((xs[i] - self.sun_x) ** 2 + sun_dy * sun_dy)
                    cover = min(1.0, max(0.0, (self.sun_r - distance) / pixel + 0.5))
                    if cover > 0.0:
                        colour = mix(colour, self.sun, cover)
                for layer in range(3):
                    cover = (y - heights[layer][i]) / pixel + 0.5
                    if cover >= 1.0:
                        colour = layer_colours[layer]
                    elif cover > 0.0:
                        colour = mix(colour, layer_colours[layer], cover)
                row[3 * i:3 * i + 3] = bytes(colour)
            rows.append(bytes(row))
        return rows


def window_for(width, height):
    """The centred part of the plane with the picture's proportions, full height."""
    span = 16 / 9 * min(1.0, (width / height) / (16 / 9))
    left = (16 / 9 - span) / 2
    return (left, left + span, 0.0, 1.0)


def post_pictures():
    posts = json.loads((DATA / "posts.json").read_text(encoding="utf-8"))
    folder = DATA / "images"
    folder.mkdir(exist_ok=True)
    wanted = set()
    for post in posts["posts"]:
        name = post.get("image")
        if not name:
            continue
        scene = Scene(name, (post.get("categories") or ["news"])[0])
        for (width, height), suffix in ((FULL, ""), (BIG_THUMB, "-640x440"), (THUMB, "-150x150")):
            path = folder / f"{name}{suffix}.png"
            write_png(path, width, height, scene.render(width, height, window_for(width, height)))
            wanted.add(path.name)
    for stale in folder.glob("*.png"):
        if stale.name not in wanted:
            stale.unlink()


def launch_image(path, width, height):
    """The theme's navy, darker towards the foot, with the emblem: a rust ring around a
    cream bird in flight, above a rust band."""
    cx, cy = width / 2, height * 0.42
    radius = min(width, height) * 0.16
    ring = radius * 0.12
    band_top = height - max(6, height // 60)
    rows = []
    for j in range(height):
        y = j + 0.5
        background = mix(NAVY, NAVY_DEEP, y / height)
        row = bytearray(width * 3)
        for i in range(width):
            x = i + 0.5
            colour = background
            if y >= band_top:
                colour = RUST
            else:
                distance = math.hypot(x - cx, y - cy)
                ring_cover = min(1.0, max(0.0, ring / 2 - abs(distance - radius) + 0.5))
                if ring_cover > 0:
                    colour = mix(colour, RUST, ring_cover)
                # The bird: two arched wings that meet low in the middle.
                t = abs(x - cx) / (radius * 0.66)
                if t <= 1.0:
                    stroke_y = cy + radius * (0.18 - 0.42 * math.sin(math.pi * t) * (1 - 0.25 * t) - 0.12 * t)
                    thickness = radius * 0.085 * (1.0 - 0.55 * t)
                    cover = min(1.0, max(0.0, thickness - abs(y - stroke_y) + 0.5))
                    if cover > 0:
                        colour = mix(colour, CREAM, cover)
            row[3 * i:3 * i + 3] = bytes(colour)
        rows.append(bytes(row))
    write_png(path, width, height, rows)


def avatar(path, size=100):
    """The demo reader's picture: a navy head and shoulders on cream, as Gravatar and the
    Graph API answer for the demo's logins."""
    head_x, head_y, head_r = size / 2, size * 0.38, size * 0.19
    shoulders_y, shoulders_r = size * 1.02, size * 0.42
    rows = []
    for j in range(size):
        y = j + 0.5
        row = bytearray(size * 3)
        for i in range(size):
            x = i + 0.5
            cover = max(
                min(1.0, max(0.0, head_r - math.hypot(x - head_x, y - head_y) + 0.5)),
                min(1.0, max(0.0, shoulders_r - math.hypot(x - head_x, y - shoulders_y) + 0.5)),
            )
            row[3 * i:3 * i + 3] = bytes(mix(CREAM, NAVY, cover))
        rows.append(bytes(row))
    write_png(path, size, size, rows)


def launch_images():
    for name, (width, height) in {
        "Default.png": (320, 480),
        "Default@2x.png": (640, 960),
        "Default-568h.png": (320, 568),
        "Default-568h@2x.png": (640, 1136),
        "Default-Portrait.png": (768, 1024),
        "Default-Landscape.png": (1024, 768),
    }.items():
        launch_image(RESOURCES / name, width, height)


if __name__ == "__main__":
    post_pictures()
    avatar(DATA / "images" / "avatar.png")
    launch_images()
