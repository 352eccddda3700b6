"""The first-run welcome overlay's pictures: gestures drawn as signs over the overlay's dark
veil, for the article list (main) and the article screen, on iPhone and on iPad upright
and sideways. They carry no words, so they need no translation."""

import math

from canvas import CREAM, RUST, Canvas, circle, outline, polygon, rounded_rect, segment, star, suffix

SIGN = CREAM + (255,)
ACCENT = RUST + (255,)

# The host views the pictures cover: the list or article screen below the status bar.
SIZES = {"_iPhone": (320, 460), "_iPad": (768, 1004), "Landscape_iPad": (1024, 748)}


def box(x0, y0, x1, y1, margin):
    return (min(x0, x1) - margin, min(y0, y1) - margin, abs(x1 - x0) + 2 * margin, abs(y1 - y0) + 2 * margin)


def arrow(canvas, x0, y0, x1, y1, size, colour=SIGN):
    """A shaft from (x0, y0) with a head at (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    head = 9 * size
    bx, by = x1 - ux * head, y1 - uy * head
    canvas.fill(segment(x0, y0, bx, by, 2 * size), colour, box(x0, y0, bx, by, 3 * size))
    wing = 7 * size
    canvas.fill(polygon([(x1, y1), (bx - uy * wing, by + ux * wing), (bx + uy * wing, by - ux * wing)]), colour,
                box(x1, y1, bx, by, wing + 1))


def finger(canvas, x, y, size):
    """Where a finger touches: a filled dot in a ring."""
    canvas.fill(circle(x, y, 9 * size), ACCENT, box(x, y, x, y, 10 * size))
    canvas.fill(outline(circle(x, y, 15 * size), 2 * size), SIGN, box(x, y, x, y, 16 * size))


def tap(canvas, x, y, size):
    """A tap: two rings around a point."""
    for radius in (8, 16):
        canvas.fill(outline(circle(x, y, radius * size), 2.5 * size), ACCENT if radius == 8 else SIGN,
                    box(x, y, x, y, (radius + 1) * size))


def pull(canvas, x, y, size):
    """Pull the list down: the list's edge, a finger on it and the way down."""
    canvas.fill(rounded_rect(x - 50 * size, y - 2 * size, 100 * size, 4 * size, 2 * size), SIGN,
                box(x - 50 * size, y, x + 50 * size, y, 4 * size))
    finger(canvas, x, y + 22 * size, size)
    arrow(canvas, x, y + 44 * size, x, y + 84 * size, size)


def swipe(canvas, x, y, size):
    """Slide sideways: a finger with arrows out to both sides."""
    finger(canvas, x, y, size)
    arrow(canvas, x - 24 * size, y, x - 84 * size, y, size)
    arrow(canvas, x + 24 * size, y, x + 84 * size, y, size)


def row(canvas, width, y, size):
    """One row of the list, traced."""
    left, height = 12 * size, 70 * size
    frame = rounded_rect(left, y - height / 2, width - 2 * left, height, 8 * size)
    canvas.fill(outline(frame, 1.5 * size), CREAM + (160,), (0, y - height / 2 - 2, width, height + 4))


def chevron(canvas, x, y, size, pointing):
    dx = 12 * size * pointing
    canvas.fill(polygon([(x + dx, y), (x - dx, y - 20 * size), (x - dx + 6 * size * pointing, y),
                         (x - dx, y + 20 * size)]), SIGN, box(x - dx, y - 20 * size, x + dx, y + 20 * size, 2))


def main_picture(canvas, width, height, size):
    tap(canvas, width / 2, 22, size)
    pull(canvas, width / 2, height * 0.2, size)
    row(canvas, width, height * 0.55, size)
    swipe(canvas, width / 2, height * 0.55, size)


def article_picture(canvas, width, height, size):
    chevron(canvas, 24 * size, height / 2, size, -1)
    chevron(canvas, width - 24 * size, height / 2, size, 1)
    swipe(canvas, width / 2, height / 2, size)
    x, y = width - 30 * size, 22
    canvas.fill(star(x, y + 1, 9 * size, 3.8 * size), ACCENT, box(x, y, x, y, 10 * size))
    tap(canvas, x, y, size * 1.2)


def draw(resources):
    for kind, paint in (("Main", main_picture), ("Article", article_picture)):
        for variant, (width, height) in SIZES.items():
            size = min(1.6, min(width, height) / 320)
            for scale in (1, 2):
                canvas = Canvas(width, height, scale)
                paint(canvas, width, height, size)
                name = f"SV{kind}Welcome{'Landscape' if variant.startswith('Landscape') else ''}Screen"
                name += "_iPad" if variant.endswith("iPad") else "_iPhone"
                canvas.save(resources / f"{name}{suffix(scale)}.png")
