"""The bar widgets' pictures: the select button's backgrounds and arrow, the back button."""

from canvas import Canvas, WHITE, outline, polygon, rounded_rect, suffix, union, vertical

# A raised navy lighter than the bar, and the same pressed in.
RAISED = ((52, 88, 116), (22, 48, 70))
PRESSED = ((10, 24, 36), (28, 58, 82))
EDGE = (7, 18, 28)
HIGHLIGHT = (255, 255, 255, 50)


def button_face(canvas, shape, box, colours, raised):
    x, y, w, h = box
    canvas.fill(shape, vertical(colours[0], colours[1], y, y + h), box)
    if raised:
        # A light line under the top edge.
        canvas.fill(lambda px, py: max(shape(px, py + 1), -shape(px, py)), HIGHLIGHT, box)
    canvas.fill(outline(shape, 1), EDGE, box)


def select_button(resources, scale, colours, name, raised):
    # 40 x 35: the view stretches its middle (cap insets 8, 10, 8, 10).
    canvas = Canvas(40, 35, scale)
    box = (0.5, 2, 39, 31)
    button_face(canvas, rounded_rect(*box, 6), box, colours, raised)
    canvas.save(resources / f"{name}{suffix(scale)}.png")


def dropdown_arrow(resources, scale):
    canvas = Canvas(8, 4, scale)
    canvas.fill(polygon([(0, 0), (8, 0), (4, 4)]), WHITE)
    canvas.save(resources / f"KestravaDropdownArrow{suffix(scale)}.png")


def back_button(resources, scale, colours, name, raised):
    # 50 x 44, the bar's height, so that the button never stretches it upright. The arrow
    # lies in the 20-point left cap and the rounded end in the 5-point right cap.
    canvas = Canvas(50, 44, scale)
    shape = union(polygon([(1.5, 22), (14, 7.5), (20, 7.5), (20, 36.5), (14, 36.5)]),
                  rounded_rect(15, 7.5, 34, 29, 4))
    button_face(canvas, shape, (0, 7, 50, 30), colours, raised)
    canvas.save(resources / f"{name}{suffix(scale)}.png")


def draw(resources):
    for scale in (1, 2):
        select_button(resources, scale, RAISED, "SVCategoriesButton", True)
        select_button(resources, scale, PRESSED, "SVCategoriesButton_pushed", False)
        dropdown_arrow(resources, scale)
        back_button(resources, scale, RAISED, "SVBackButton", True)
        back_button(resources, scale, PRESSED, "SVBackButton_pressed", False)



