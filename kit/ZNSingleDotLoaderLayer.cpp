/*
 * Draws a single loader dot and drives its endless pulse with one animation group held under a
 * fixed key. Layout rebuilds the circle from the layer's bounds, while starting and stopping only
 * change opacity and the group. _isAnimating ties the two together: starting does nothing while it
 * is set, and stopping does nothing while it is clear.
 */
#include "kit/ZNSingleDotLoaderLayer.h"

#include "platform/ui/AnimationGroup.h"
#include "platform/ui/KeyframeAnimation.h"

#include <limits>

namespace {

constexpr double restingOpacity = 0.2;
constexpr double peakOpacity = 0.6;
constexpr double restingScale = 0.6;
constexpr double peakScale = 1.0;

// Values and key times pair up by index, so both lists must have the same length.
std::shared_ptr<ui::KeyframeAnimation> pulse(const char* keyPath, std::vector<ui::AnimationValue> values,
    std::vector<double> keyTimes, double duration)
{
    auto animation = ui::KeyframeAnimation::animationWithKeyPath(keyPath);
    animation->setValues(std::move(values));
    animation->setKeyTimes(std::move(keyTimes));
    animation->setDuration(duration);
    animation->setRepeatCount(std::numeric_limits<double>::infinity());
    return animation;
}

} // namespace

ZNSingleDotLoaderLayer::ZNSingleDotLoaderLayer()
{
    setAnimationDuration(0.5);
    _startTime = 0;
    // Read back after setAnimationDuration, so the default stop time is the end of the 0.5 second
    // cycle.
    _stopTime = animationDuration();
    setBackgroundColor(gfx::Color::clear());
    setOpacity(0);
    setFillColor(gfx::Color::grey(0.2, 1.0));
}

void ZNSingleDotLoaderLayer::layoutSublayers()
{
    ZNLoaderLayer::layoutSublayers();
    setPath(createSingleDotPath());
}

gfx::Path ZNSingleDotLoaderLayer::createSingleDotPath() const
{
    const gfx::Size size = bounds().size;
    // With a width of 20 and a height of 60 the circle's box starts at y = 20, leaving 20 above
    // and below.
    return gfx::Path::ellipseInRect(gfx::Rect(0, (size.height - size.width) / 2, size.width, size.width));
}

void ZNSingleDotLoaderLayer::startAnimating()
{
    // Without this a running dot would ignore the call, because startAnimatingWithOffset returns
    // early while _isAnimating is set.
    stopAnimating();
    startAnimatingWithOffset(0);
}

void ZNSingleDotLoaderLayer::startAnimatingWithOffset(double)
{
    const double d = animationDuration();
    // Key times are fractions of the duration: without a positive one there is no cycle
    // to place them in, and the dot stays at rest.
    if (_isAnimating || !(d > 0))
        return;
    _isAnimating = true;
    setOpacity(1);

    const double s = _startTime;
    const double e = _stopTime;
    std::vector<double> keyTimes {0};
    std::vector<ui::AnimationValue> opacities {restingOpacity};
    std::vector<ui::AnimationValue> scales {restingScale};
    // A second resting key holds the dot still until the start time: 0.1 in a cycle of 0.5 puts it
    // at 0.2. A start time of 0 needs none, as the key at 0 already stands there.
    if (s > 0) {
        keyTimes.push_back(s / d);
        opacities.push_back(restingOpacity);
        scales.push_back(restingScale);
    }
    keyTimes.push_back(e / d);
    opacities.push_back(peakOpacity);
    scales.push_back(peakScale);
    keyTimes.push_back((e / d + e - s) / d);
    opacities.push_back(restingOpacity);
    scales.push_back(restingScale);

    auto group = ui::AnimationGroup::animation();
    // Both animations take the same key times, which keeps brightness and size in step.
    group->setAnimations({pulse("opacity", opacities, keyTimes, d), pulse("transform.scale", scales, keyTimes, d)});
    group->setDuration(d);
    group->setAutoreverses(false);
    group->setRepeatCount(std::numeric_limits<double>::infinity());
    addAnimation(group, mainAnimationKey);
}

void ZNSingleDotLoaderLayer::stopAnimating()
{
    if (!_isAnimating)
        return;
    _isAnimating = false;
    setOpacity(0);
    removeAnimation(mainAnimationKey);
}

gfx::Color ZNSingleDotLoaderLayer::createColorFromRed(int red, int green, int blue, int alpha)
{
    return gfx::Color(red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0);
}
