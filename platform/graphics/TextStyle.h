#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"

#include <optional>

namespace gfx {

enum class TextAlignment { Left, Center, Right };

// How text that does not fit is broken into lines and cut. The wrapping modes break at
// word or character boundaries; Clip and the truncating modes wrap by words too and
// treat only the last line that fits: cut off, or with an ellipsis at its head, middle
// or tail.
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Where text may go: a width (lines wrap there), a height (whole lines only) and a
// number of lines (0: no limit).
struct TextConstraints {
    double width = 0;  // 0 or less: one line per paragraph, no wrapping
    double height = 0; // 0 or less: no limit
    int numberOfLines = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
};

// How text is drawn into a rectangle: from its top, aligned within its width.
struct TextStyle {
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int numberOfLines = 0;
    std::optional<Color> shadowColor;
    Size shadowOffset;
};

} // namespace gfx
