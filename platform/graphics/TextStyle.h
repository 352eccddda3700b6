#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

    // The most lines kept for lines of this height: the line count, and the whole lines
    // within the height (at least one); nothing when neither limits. A height of "any"
    // (the largest float) holds more lines than an int counts, so it is compared first.
    std::optional<int> lineLimit(double lineHeight) const
    {
        std::optional<int> limit;
        if (numberOfLines > 0)
            limit = numberOfLines;
        if (height > 0 && lineHeight > 0) {
            double fitting = std::max(1.0, std::floor(height / lineHeight + 1e-6));
            if (fitting < double(limit.value_or(std::numeric_limits<int>::max())))
                limit = int(fitting);
        }
        return limit;
    }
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
