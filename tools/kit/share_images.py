"""The share menu's background, the publisher's application icons and the apps list's
background (a JPEG, as the list names it). The share icons and the rows' background are
the list's (list_images.py)."""

import struct

from canvas import NAVY_DEEP, RUST, WHITE, Canvas, circle, mix, rounded_rect, segment, subtract, suffix, union, vertical


def share_background(resources, scale):
    canvas = Canvas(320, 480, scale)
    box = (0, 0, 320, 480)
    canvas.fill(lambda _x, _y: -1, vertical((226, 228, 231), (196, 200, 206), 0, 480), box)
    canvas.save(resources / f"shareBackground{suffix(scale)}.png")


def app_icon(resources, scale, name, top, bottom, glyph):
    size = 57
    canvas = Canvas(size, size, scale)
    box = (1, 1, size - 2, size - 2)
    canvas.fill(rounded_rect(*box, 10), vertical(top, bottom, 1, size - 1), box)
    canvas.fill(glyph, WHITE)
    canvas.save(resources / f"{name}{suffix(scale)}.png")


def app_icons(resources, scale):
    quendra = union(subtract(circle(28.5, 27, 14), circle(28.5, 27, 9)), segment(33, 33, 41, 43, 2.6))
    velmora = union(segment(16, 15, 28.5, 42, 3), segment(28.5, 42, 41, 15, 3))
    # A D: straight on the left, round on the right.
    drostel = subtract(union(rounded_rect(16, 14, 26, 29, 14), rounded_rect(16, 14, 14, 29, 0)),
                       union(rounded_rect(21.5, 19.5, 15, 18, 8), rounded_rect(21.5, 19.5, 8, 18, 0)))
    app_icon(resources, scale, "quendra", (236, 150, 88), RUST, quendra)
    app_icon(resources, scale, "velmora", (96, 160, 120), (38, 110, 72), velmora)
    app_icon(resources, scale, "drostel", (150, 112, 196), (92, 62, 140), drostel)


def write_blocky_jpeg(path, width, height, colour):
    """A baseline JPEG in which every 8 x 8 block is one colour: colour(x, y) gives the
    block's (r, g, b) at its top-left point. Only the blocks' mean values are coded, so
    the standard library suffices; gentle gradients show no steps."""
    dc_bits = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
    dc_codes = {}
    code = 0
    symbol = 0
    for length, count in enumerate(dc_bits, start=1):
        for _ in range(count):
            dc_codes[symbol] = (code, length)
            code += 1
            symbol += 1
        code <<= 1

    out = bytearray()
    bits = [0, 0]  # accumulator, count

    def put(value, length):
        for i in range(length - 1, -1, -1):
            bits[0] = (bits[0] << 1) | ((value >> i) & 1)
            bits[1] += 1
            if bits[1] == 8:
                out.append(bits[0])
                if bits[0] == 0xFF:
                    out.append(0)
                bits[0], bits[1] = 0, 0

    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            r, g, b = colour(bx, by)
            ycc = (0.299 * r + 0.587 * g + 0.114 * b,
                   128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
            for component, value in enumerate(ycc):
                dc = round(value - 128)
                diff = dc - previous[component]
                previous[component] = dc
                category = abs(diff).bit_length()
                put(*dc_codes[category])
                if category:
                    put(diff if diff > 0 else diff + (1 << category) - 1, category)
                put(0, 1)  # end of block: every other coefficient is zero
    if bits[1]:
        put((1 << (8 - bits[1])) - 1, 8 - bits[1])

    def segment_of(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    header = b"\xff\xd8"
    header += segment_of(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    header += segment_of(0xDB, b"\x00" + bytes([8] * 64))
    header += segment_of(0xC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    header += segment_of(0xC4, b"\x00" + bytes(dc_bits) + bytes(range(12)))
    header += segment_of(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    header += segment_of(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00")
    path.write_bytes(header + bytes(out) + b"\xff\xd9")


def main_background(resources):
    top, bottom = (34, 66, 92), NAVY_DEEP
    write_blocky_jpeg(resources / "mainBackground.jpg", 320, 480, lambda _x, y: mix(top, bottom, y / 472))


def draw(resources):
    for scale in (1, 2):
        share_background(resources, scale)
        app_icons(resources, scale)
    main_background(resources)
