#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class GradientLayer;
}

// A section header of the categories list on a pad: the theme's section gradient with a
// light line along its bottom. Without a gradient in the theme it is a flat translucent
// grey; a theme of one colour gives a flat fill of that colour. Main thread only.
class SVHeaderView : public ui::View {
public:
    explicit SVHeaderView(const gfx::Rect& frame);

    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return _gradientLayer; }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::GradientLayer> _gradientLayer;
};
