#!/usr/bin/env python3
"""Draws the interface kit's pictures into the application bundle (resources/), in the
demo bundle's theme, each at scale 1 and 2 ("@2x").

The no-internet bar:

zn_bar_red_background.png: the strip's red shading, 1024 points wide so that the bar's
aspect-fill placement only ever crops it at the sides, never in its height.
zn_warning.png: the white warning triangle with its exclamation mark left transparent.
The bar widgets (bar_images.py): the select button's backgrounds and arrow, the back
button's backgrounds.
The article list (list_images.py): stars, badges, the option panel's buttons, the day tag,
the picture placeholder, the list's and the category cell's backgrounds.
The welcome overlay (welcome_images.py): its pictures for the list and the article screen.
The share menu and the apps list (share_images.py): the menu's background, the publisher's
application icons and the list's background (mainBackground.jpg, at scale 1 only).
The iPad root (root_images.py): its background pictures for portrait and landscape.

Usage: tools/kit/generate-images.py     (Python 3 standard library only)
"""

from pathlib import Path

import bar_images
import list_images
import root_images
import share_images
import welcome_images
from canvas import mix, write_png

RESOURCES = Path(__file__).resolve().parent.parent.parent / "resources"

# Samples per pixel along each axis, for smooth edges.
SUPERSAMPLE = 4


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
    bar_images.draw(RESOURCES)
    list_images.draw(RESOURCES)
    share_images.draw(RESOURCES)
    root_images.draw(RESOURCES)
    welcome_images.draw(RESOURCES)
