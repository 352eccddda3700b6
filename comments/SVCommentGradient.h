#pragma once

#include <memory>

namespace ui {
class GradientLayer;
}

// The grey face that the comment field and its buttons share: white 0.7 at the bottom edge
// up to white 0.9 at the top, anchored at its top left corner.
std::shared_ptr<ui::GradientLayer> SVCommentGradient();
