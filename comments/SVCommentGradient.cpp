/*
 * Builds the grey gradient as a new layer on each call, so that every caller can size and place
 * its own.
 */
#include "comments/SVCommentGradient.h"

#include "platform/ui/GradientLayer.h"

std::shared_ptr<ui::GradientLayer> SVCommentGradient()
{
    auto gradient = ui::GradientLayer::layer();
    gradient->setColors({gfx::Color::grey(0.7), gfx::Color::grey(0.8), gfx::Color::grey(0.85), gfx::Color::grey(0.9)});
    gradient->setStartPoint({0.5, 1});
    gradient->setEndPoint({0.5, 0});
    gradient->setAnchorPoint({0, 0});
    return gradient;
}
