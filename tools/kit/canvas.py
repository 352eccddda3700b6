"""A small drawing surface for the kit's pictures (Python 3 standard library only).

Shapes are distance functions in points (negative inside); each pixel takes the coverage
of its centre's distance, which gives smooth edges at any scale without supersampling.
Colours are (r, g, b, a) with 0-255 channels; a fill may also be a function of the point.
"""

import math
import struct
import zlib

# The demo bundle's theme (the same values as its configuration and launch images).
NAVY = (23, 51, 74)
NAVY_DEEP = (12, 28, 43)
RUST = (217, 115, 51)
CREAM = (245, 240, 230)
WHITE = (255, 255, 255)


def write_png(path, width, height, pixels):
    """pixels(x, y) gives (r, g, b, a), 0-255, for each pixel."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels(x, y))
    write_rgba_png(path, width, height, raw)


def write_rgba_png(path, width, height, raw):
    """raw: the rows of RGBA bytes, each after its filter byte."""
    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) \
        + chunk(b"IEND", b"")
    path.write_bytes(data)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def rgba(colour, alpha=255):
    return colour if len(colour) == 4 else tuple(colour) + (alpha,)


def vertical(top, bottom, y0, y1):
    """A fill that runs from `top` at y0 to `bottom` at y1 (points)."""
    top, bottom = rgba(top), rgba(bottom)

    def fill(_x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return mix(top, bottom, t)

    return fill


# Distance functions, in points.

def rounded_rect(x, y, w, h, r):
    cx, cy, hx, hy = x + w / 2, y + h / 2, w / 2 - r, h / 2 - r

    def distance(px, py):
        qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r

    return distance


def circle(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) - r


def segment(ax, ay, bx, by, half_width):
    """A stroke from a to b with round ends."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def distance(px, py):
        t = min(1.0, max(0.0, ((px - ax) * dx + (py - ay) * dy) / length2))
        return math.hypot(px - ax - t * dx, py - ay - t * dy) - half_width

    return distance


def polygon(points):
    """Any simple polygon, by the even-odd rule."""
    edges = list(zip(points, points[1:] + points[:1]))

    def distance(px, py):
        nearest = float("inf")
        inside = False
        for (ax, ay), (bx, by) in edges:
            dx, dy = bx - ax, by - ay
            length2 = dx * dx + dy * dy or 1e-9
            t = min(1.0, max(0.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            nearest = min(nearest, math.hypot(px - ax - t * dx, py - ay - t * dy))
            if (ay > py) != (by > py) and px < ax + (py - ay) * dx / (by - ay):
                inside = not inside
        return -nearest if inside else nearest

    return distance


def star(cx, cy, outer, inner, points=5):
    corners = []
    for i in range(points * 2):
        angle = -math.pi / 2 + i * math.pi / points
        radius = outer if i % 2 == 0 else inner
        corners.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(corners)


def union(*shapes):
    return lambda px, py: min(shape(px, py) for shape in shapes)


def subtract(shape, hole):
    return lambda px, py: max(shape(px, py), -hole(px, py))


def outline(shape, width):
    """The band of `width` points inside the shape's edge."""
    return lambda px, py: max(shape(px, py), -shape(px, py) - width)


class Canvas:
    """A picture of a size in points at a scale, transparent at first."""

    def __init__(self, width, height, scale):
        self.width, self.height, self.scale = width, height, scale
        self.pw, self.ph = round(width * scale), round(height * scale)
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.pw * self.ph)]

    def fill(self, shape, colour, box=None, alpha=1.0):
        """Paints the shape over what is there; `box` (x, y, w, h in points) bounds the work."""
        x0, y0, w, h = box if box else (0, 0, self.width, self.height)
        left, top = max(0, math.floor(x0 * self.scale) - 1), max(0, math.floor(y0 * self.scale) - 1)
        right = min(self.pw, math.ceil((x0 + w) * self.scale) + 1)
        bottom = min(self.ph, math.ceil((y0 + h) * self.scale) + 1)
        paint = colour if callable(colour) else (lambda _x, _y, c=rgba(colour): c)
        for py in range(top, bottom):
            y = (py + 0.5) / self.scale
            row = py * self.pw
            for px in range(left, right):
                x = (px + 0.5) / self.scale
                coverage = 0.5 - shape(x, y) * self.scale
                if coverage <= 0:
                    continue
                r, g, b, a = paint(x, y)
                a = a / 255.0 * min(1.0, coverage) * alpha
                if a <= 0:
                    continue
                dst = self.pixels[row + px]
                out = a + dst[3] * (1 - a)
                for i, c in enumerate((r, g, b)):
                    dst[i] = (c * a + dst[i] * dst[3] * (1 - a)) / out
                dst[3] = out

    def save(self, path):
        raw = bytearray()
        for py in range(self.ph):
            raw.append(0)
            for r, g, b, a in self.pixels[py * self.pw:(py + 1) * self.pw]:
                raw.extend((round(r), round(g), round(b), round(a * 255)))
        write_rgba_png(path, self.pw, self.ph, raw)


def suffix(scale):
    return "@2x" if scale == 2 else ""
