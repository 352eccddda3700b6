"""The iPad root's background pictures behind its panels, one for each orientation, as
JPEGs (the root names them so): a quiet dark field, lighter at the top, that the panels
and the banner's gap let show."""

from canvas import NAVY_DEEP, mix
from share_images import write_blocky_jpeg


def root_background(resources, name, width, height, scale):
    top, bottom = (58, 68, 80), NAVY_DEEP
    span = height * scale - 8

    def colour(_x, y):
        return mix(top, bottom, min(1.0, y / span))

    suffix = "@2x" if scale == 2 else ""
    write_blocky_jpeg(resources / f"{name}{suffix}.jpg", width * scale, height * scale, colour)


def draw(resources):
    for scale in (1, 2):
        root_background(resources, "SVBackground_iPad", 768, 1004, scale)
        root_background(resources, "SVBackgroundLand_iPad", 1024, 748, scale)
