/*
 * Reads and writes a layer's animatable values by key path, and works out where the layer lands in
 * its superlayer. value and setValue know the same key paths, so what was read can be written back
 * under its key. Scale and rotation are not stored: they are derived from the transform on reading
 * and worked back into it on writing. The frame is likewise computed afresh on each call.
 */
#include "platform/ui/LayerProperties.h"

#include <cmath>

namespace ui {

namespace {

double uniformScale(const gfx::AffineTransform& t)
{
    // The determinant is the factor by which areas grow, so its root is the scale of lengths: a =
    // 2 and d = 8 give 4. The absolute value keeps a mirrored matrix from giving NaN.
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

double rotationAngle(const gfx::AffineTransform& t)
{
    return std::atan2(t.b, t.a);
}

template <typename T>
const T* as(const AnimationValue& value)
{
    return std::get_if<T>(&value);
}

} // namespace

std::optional<AnimationValue> LayerProperties::value(std::string_view keyPath) const
{
    if (keyPath == "opacity")
        return opacity;
    if (keyPath == "position")
        return position;
    if (keyPath == "position.x")
        return position.x;
    if (keyPath == "position.y")
        return position.y;
    if (keyPath == "bounds")
        return bounds;
    if (keyPath == "bounds.size")
        return bounds.size;
    if (keyPath == "transform")
        return transform;
    if (keyPath == "transform.scale")
        return uniformScale(transform);
    if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z")
        return rotationAngle(transform);
    // No background reads as clear, which leaves an empty result to mean an unknown key path.
    if (keyPath == "backgroundColor")
        return backgroundColor.value_or(gfx::Color::clear());
    return std::nullopt;
}

bool LayerProperties::setValue(std::string_view keyPath, const AnimationValue& value)
{
    if (keyPath == "opacity") {
        if (auto* number = as<double>(value))
            return opacity = *number, true;
    } else if (keyPath == "position") {
        if (auto* point = as<gfx::Point>(value))
            return position = *point, true;
    } else if (keyPath == "position.x") {
        if (auto* number = as<double>(value))
            return position.x = *number, true;
    } else if (keyPath == "position.y") {
        if (auto* number = as<double>(value))
            return position.y = *number, true;
    } else if (keyPath == "bounds") {
        if (auto* rect = as<gfx::Rect>(value))
            return bounds = *rect, true;
    } else if (keyPath == "bounds.size") {
        if (auto* size = as<gfx::Size>(value))
            return bounds.size = *size, true;
    } else if (keyPath == "transform") {
        if (auto* matrix = as<gfx::AffineTransform>(value))
            return transform = *matrix, true;
    } else if (keyPath == "transform.scale") {
        if (auto* scale = as<double>(value)) {
            double current = uniformScale(transform);
            // The transform is scaled by the ratio of the new scale to the present one, so going
            // from 2 to 3 applies 1.5. A collapsed matrix has no scale to divide by; it is
            // replaced, and its rotation and translation are lost.
            if (current > 1e-12)
                transform = transform.scaled(*scale / current, *scale / current);
            else
                transform = gfx::AffineTransform::makeScale(*scale, *scale);
            return true;
        }
    } else if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z") {
        if (auto* angle = as<double>(value))
            return transform = transform.rotated(*angle - rotationAngle(transform)), true;
    } else if (keyPath == "backgroundColor") {
        if (auto* color = as<gfx::Color>(value))
            return backgroundColor = *color, true;
    }
    return false;
}

gfx::AffineTransform LayerProperties::transformToSuperlayer() const
{
    // The anchor goes to the origin first, so that the transform turns and scales about it, and
    // then to the position. Bounds of 100 by 50 at the origin, with a centred anchor, position
    // (200, 100) and no transform, give a frame starting at (150, 75).
    double anchorX = bounds.origin.x + anchorPoint.x * bounds.size.width;
    double anchorY = bounds.origin.y + anchorPoint.y * bounds.size.height;
    return gfx::AffineTransform::makeTranslation(-anchorX, -anchorY)
        .concat(transform)
        .concat(gfx::AffineTransform::makeTranslation(position.x, position.y));
}

gfx::Rect LayerProperties::frame() const
{
    return transformToSuperlayer().apply(bounds);
}

} // namespace ui
