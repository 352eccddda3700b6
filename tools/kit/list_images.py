"""The article list's pictures: stars, badges, the option panel's buttons, the day tag, the
picture placeholder and the backgrounds."""

import math

from canvas import (CREAM, NAVY, NAVY_DEEP, RUST, WHITE, Canvas, circle, outline, polygon, rounded_rect,
                    segment, star, subtract, suffix, union, vertical)

GREY = (150, 150, 150)
DARK_GREY = (90, 90, 90)
FACEBOOK = (59, 89, 152)
TWITTER = (29, 161, 242)


def picture(resources, name, width, height, scale, paint):
    canvas = Canvas(width, height, scale)
    paint(canvas)
    canvas.save(resources / f"{name}{suffix(scale)}.png")


def filled_star(colour, size, edge=None):
    def paint(canvas):
        shape = star(size / 2, size / 2 + size * 0.04, size * 0.47, size * 0.2)
        canvas.fill(shape, colour)
        if edge:
            canvas.fill(outline(shape, max(1.0, size / 30)), edge)
    return paint


def hollow_star(colour, size):
    def paint(canvas):
        shape = star(size / 2, size / 2 + size * 0.04, size * 0.47, size * 0.2)
        canvas.fill(outline(shape, max(1.5, size / 16)), colour)
    return paint


def angle_star(canvas):
    """The favourite's corner: a rust triangle in the top right corner with a white star."""
    canvas.fill(polygon([(0, 0), (50, 0), (50, 50)]), RUST)
    canvas.fill(star(36, 14.5, 9, 3.8), WHITE)


def comment_bubble(colour):
    def paint(canvas):
        canvas.fill(union(rounded_rect(0.5, 0.5, 11, 8.5, 2.5), polygon([(2.5, 8), (2.5, 11.5), (6.5, 8)])), colour)
    return paint


def video_badge(canvas):
    canvas.fill(rounded_rect(0.5, 2, 14, 11, 2), (60, 60, 60, 230))
    canvas.fill(polygon([(5.5, 4.5), (5.5, 10.5), (10.5, 7.5)]), WHITE)


def share_button(canvas):
    box = rounded_rect(6, 14, 28, 22, 3)
    canvas.fill(subtract(outline(box, 2.5), rounded_rect(16, 10, 8, 8, 0)), WHITE)
    canvas.fill(segment(20, 6, 20, 26, 1.3), WHITE)
    canvas.fill(polygon([(13, 12), (20, 4), (27, 12)]), WHITE)


def square_button(colour, mark):
    def paint(canvas):
        canvas.fill(rounded_rect(1, 1, 38, 38, 8), vertical(colour, tuple(round(c * 0.8) for c in colour), 1, 39))
        mark(canvas)
    return paint


def facebook_mark(canvas):
    # A lower-case "f": the stem with its hook and the cross bar.
    canvas.fill(segment(22, 17, 22, 34, 2.6), WHITE)
    hook = lambda px, py: max(abs(math.hypot(px - 28, py - 17) - 6) - 2.6, -(px - 28) if py > 17 else -100, py - 17)
    canvas.fill(hook, WHITE)
    canvas.fill(segment(17, 20, 27, 20, 1.8), WHITE)


def twitter_mark(canvas):
    # A lower-case "t" with its curled foot.
    canvas.fill(segment(18, 9, 18, 26, 2.6), WHITE)
    foot = lambda px, py: max(abs(math.hypot(px - 25, py - 26) - 7) - 2.6, py - 33.6, px - 25, -(py - 26))
    canvas.fill(foot, WHITE)
    canvas.fill(segment(13, 16, 27, 16, 2.2), WHITE)
    canvas.fill(segment(25, 31, 29, 31, 2.4), WHITE)


def mail_mark(canvas):
    envelope = rounded_rect(8, 12, 24, 17, 2)
    canvas.fill(outline(envelope, 2), WHITE)
    canvas.fill(union(segment(9.5, 13.5, 20, 22, 1.1), segment(30.5, 13.5, 20, 22, 1.1)), WHITE)


def day_tag(canvas):
    """A grey label with a pointed left end and a punched hole, flush with the right edge."""
    shape = polygon([(14, 4), (125, 4), (125, 36), (14, 36), (1, 20)])
    canvas.fill(lambda px, py: shape(px - 0.5, py - 1.5), (0, 0, 0, 60))
    canvas.fill(subtract(shape, circle(12, 20, 2.6)), vertical((236, 236, 236), (204, 204, 204), 4, 36))
    canvas.fill(subtract(outline(shape, 1), circle(12, 20, 2.6)), (165, 165, 165))


def placeholder(canvas):
    """Where a picture could not be loaded: a flat cream field with a grey landscape sign."""
    canvas.fill(lambda px, py: -1, (229, 224, 214))
    frame = rounded_rect(125, 75, 70, 70, 6)
    canvas.fill(outline(frame, 3), (190, 184, 172), (120, 70, 80, 80))
    canvas.fill(circle(146, 97, 6), (190, 184, 172), (138, 89, 16, 16))
    canvas.fill(polygon([(131, 139), (153, 110), (166, 126), (175, 116), (189, 139)]), (190, 184, 172),
                (128, 108, 64, 34))


def list_background(height):
    def paint(canvas):
        canvas.fill(lambda px, py: -1, vertical(CREAM, (226, 219, 205), 0, height))
    return paint


def cell_background(canvas):
    canvas.fill(lambda px, py: -1, vertical((242, 242, 242), (214, 214, 214), 0, 44))
    canvas.fill(lambda px, py: -1, (255, 255, 255), (0, 0, 320, 1))
    canvas.fill(lambda px, py: -1, (180, 180, 180), (0, 43, 320, 1))


def draw(resources):
    pictures = [
        ("KestravaArticleAngleStar", 50, 50, angle_star),
        ("KestravaPiconStarOn", 32, 32, filled_star(RUST, 32, NAVY_DEEP)),
        ("KestravaPiconStarOff", 32, 32, hollow_star(GREY, 32)),
        ("KestravaStarOn", 30, 30, filled_star(RUST, 30)),
        ("KestravaStarOff", 30, 30, hollow_star(WHITE, 30)),
        ("grayStar-iPad", 30, 30, filled_star(GREY, 30)),
        ("whiteStar-iPad", 30, 30, filled_star(WHITE, 30, GREY)),
        ("comments", 12, 12, comment_bubble(DARK_GREY)),
        ("comments_white", 12, 12, comment_bubble(WHITE)),
        ("tv", 15, 15, video_badge),
        ("shareButton", 40, 40, share_button),
        ("KestravaFacebook", 40, 40, square_button(FACEBOOK, facebook_mark)),
        ("KestravaTwitter", 40, 40, square_button(TWITTER, twitter_mark)),
        ("KestravaMail", 40, 40, square_button(RUST, mail_mark)),
        ("KestravaGrayTag", 125, 40, day_tag),
        ("SVPlaceholder", 320, 220, placeholder),
        ("SVBackground", 320, 480, list_background(480)),
        ("SVBackground-568h", 320, 568, list_background(568)),
        ("grayCellBackground", 320, 44, cell_background),
        ("editCellBackground", 320, 75, lambda canvas: canvas.fill(lambda px, py: -1, NAVY)),
    ]
    for scale in (1, 2):
        for name, width, height, paint in pictures:
            picture(resources, name, width, height, scale, paint)
