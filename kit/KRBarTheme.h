#pragma once

#include "platform/graphics/Color.h"

// The theme's look of the bars' own titles (the select button's, the back button's).
class KRBarTheme {
public:
    // The navigation-bar font colour of the theme: white when the theme names none, and
    // black, a label's own colour, when the value cannot be read, so that a malformed
    // theme still gives a readable title.
    static gfx::Color titleColor();
};
