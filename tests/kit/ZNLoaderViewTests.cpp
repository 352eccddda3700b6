/*
 * Checks the loader view, which shows a row of three dots that pulse in turn, down to key times,
 * sampled values and pixels. The view makes a row layer when its type becomes dots, the row places
 * the dot layers, and each dot runs its own repeating group of an opacity and a scale animation.
 * Diameter changes reach an existing row and are also kept for one made later, while a colour
 * reaches only a row that is already there. The clock is manual, so a test advances it and reads
 * the animated values at an exact moment in the cycle.
 */
#include "kit/ZNLoaderView.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/AnimationGroup.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Renderer.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using gfx::Color;
using gfx::Rect;

namespace {

class LoaderView : public testing_support::ManualClockFixture {
protected:
    static std::shared_ptr<ZNLoaderView> dotsLoader(Rect frame = {0, 0, 200, 60})
    {
        auto loader = std::make_shared<ZNLoaderView>(frame);
        // Setting the type makes the row; the layout pass gives the row its frame and so settles
        // where the dots go.
        loader->setLoaderType(ZNLoaderTypeDots);
        loader->layoutIfNeeded();
        return loader;
    }

    static std::shared_ptr<ZNDotsLoaderLayer> rowOf(const ZNLoaderView& loader)
    {
        std::shared_ptr<ZNDotsLoaderLayer> found;
        // Searches the sublayers by type and gives null when there is no row. It looks at all of
        // them and reports a second one, so each test that uses this also checks that the row is
        // not made twice.
        for (const auto& sublayer : loader.layer()->sublayers()) {
            if (auto row = std::dynamic_pointer_cast<ZNDotsLoaderLayer>(sublayer)) {
                EXPECT_FALSE(found) << "more than one row";
                found = row;
            }
        }
        return found;
    }

    static std::vector<std::shared_ptr<ZNSingleDotLoaderLayer>> dotsOf(const ZNLoaderView& loader)
    {
        auto row = rowOf(loader);
        // No row gives an empty list, which the callers' size checks then report.
        return row ? row->dotLayers() : std::vector<std::shared_ptr<ZNSingleDotLoaderLayer>> {};
    }

    static double shown(const ui::Layer& layer, std::string_view keyPath)
    {
        // Takes the value as animated at the present time, not the one set on the layer. The key
        // path must have a value and hold a number, since both are unwrapped without a check.
        return std::get<double>(*layer.presentation().value(keyPath));
    }
};

void expectColor(Color actual, Color expected, double tolerance = 0.02)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance) << actual.description();
    EXPECT_NEAR(actual.green, expected.green, tolerance) << actual.description();
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual.description();
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << actual.description();
}

// Gives the parts of a dot's pulse in the group's order, opacity before scale. A missing
// animation, or one that is not a group, gives an empty list, and a part that is not a key-frame
// animation gives a null entry, so callers check both.
std::vector<const ui::KeyframeAnimation*> pulseOf(const ZNSingleDotLoaderLayer& dot)
{
    std::vector<const ui::KeyframeAnimation*> parts;
    auto group = std::dynamic_pointer_cast<const ui::AnimationGroup>(
        dot.animationForKey(ZNSingleDotLoaderLayer::mainAnimationKey));
    if (!group)
        return parts;
    for (const auto& animation : group->animations())
        parts.push_back(dynamic_cast<const ui::KeyframeAnimation*>(animation.get()));
    return parts;
}

std::vector<double> numbers(const std::vector<ui::AnimationValue>& values)
{
    std::vector<double> result;
    for (const auto& value : values)
        result.push_back(std::get<double>(value));
    return result;
}

} // namespace

TEST_F(LoaderView, NewLoaderDrawsNothingWhateverItsColour)
{
    auto loader = std::make_shared<ZNLoaderView>(Rect(0, 0, 200, 60));
    // The colour is set while there is no row. The view must not use it to paint anything itself,
    // so no fill may be recorded below.
    loader->setLoaderColor(Color(1, 0, 0));
    EXPECT_EQ(loader->loaderType(), ZNLoaderTypeDefault);
    EXPECT_EQ(loader->dotDiameter(), 30);

    gfx::RecordingContext context;
    ui::Renderer::drawLayer(*loader->layer(), context);
    EXPECT_TRUE(context.operations(gfx::RecordedOperation::Kind::Fill).empty()) << context.description();
    EXPECT_FALSE(rowOf(*loader));

    // Other types than the dots make nothing either.
    loader->setLoaderType(ZNLoaderTypeNone);
    loader->layoutIfNeeded();
    EXPECT_FALSE(rowOf(*loader));
}

TEST_F(LoaderView, DotsTypeMakesOneRowThatOutlivesLaterTypes)
{
    auto loader = dotsLoader();
    auto row = rowOf(*loader);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->animationDuration(), 1.0);

    // Setting the same type again, and leaving it and coming back, must all end with the row made
    // first and with no second sublayer.
    loader->setLoaderType(ZNLoaderTypeDots);
    loader->setLoaderType(ZNLoaderTypeDefault);
    loader->setLoaderType(ZNLoaderTypeDots);
    loader->layoutIfNeeded();
    EXPECT_EQ(rowOf(*loader), row);
    EXPECT_EQ(loader->layer()->sublayers().size(), 1u);

    loader->setLoaderType(ZNLoaderTypeDefault);
    EXPECT_EQ(loader->loaderType(), ZNLoaderTypeDefault);
    ASSERT_EQ(row->dotLayers().size(), 3u);
    // Moving to another type does not stop the row; its dots keep their running animation.
    for (const auto& dot : row->dotLayers()) {
        EXPECT_TRUE(dot->isAnimating());
        EXPECT_TRUE(dot->animationForKey(ZNSingleDotLoaderLayer::mainAnimationKey));
    }
}

// The row is placed in the view's bounds; the dots are centred in it, 1.7 diameters apart.
TEST_F(LoaderView, PlacesThreeDotsCentredInTheView)
{
    struct Case {
        Rect frame;
        double diameter;
        double x[3];
        double y;
    };
    // In the first case the dots are 1.7 × 30 = 51 points apart. The middle one sits at (200 - 30)
    // / 2 = 85, its neighbours at 85 - 51 = 34 and 85 + 51 = 136, and all at (60 - 30) / 2 = 15
    // from the top. The last case has an origin of 40, 300 that must not enter the sums, because
    // the row lies in the view's own coordinates.
    const Case cases[] = {
        {{0, 0, 200, 60}, 30, {34, 85, 136}, 15},
        {{0, 0, 320, 60}, 20, {116, 150, 184}, 20},
        {{40, 300, 200, 100}, 20, {56, 90, 124}, 40},
    };
    for (const auto& c : cases) {
        auto loader = dotsLoader(c.frame);
        loader->setDotDiameter(c.diameter);
        loader->layoutIfNeeded();
        auto row = rowOf(*loader);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->frame(), Rect(0, 0, c.frame.size.width, c.frame.size.height));
        auto dots = row->dotLayers();
        ASSERT_EQ(dots.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dots[i]->frame(), Rect(c.x[i], c.y, c.diameter, c.diameter)) << c.frame.description() << " dot " << i;
            // The circle is given in the dot's own coordinates, so it starts at 0, 0 wherever the
            // dot stands in the row.
            EXPECT_EQ(dots[i]->path(), gfx::Path::ellipseInRect(Rect(0, 0, c.diameter, c.diameter)));
            EXPECT_EQ(dots[i]->superlayer(), row);
        }
    }
}

TEST_F(LoaderView, DiameterChangesMoveTheDotsAtOnceAndBadValuesAreIgnored)
{
    auto loader = dotsLoader();
    // NaN is neither above nor below zero, so a check for values of zero or less would let it in.
    // It has to be refused like the others.
    for (double bad : {0.0, -3.0, std::nan("")}) {
        loader->setDotDiameter(bad);
        EXPECT_EQ(loader->dotDiameter(), 30);
        EXPECT_EQ(rowOf(*loader)->dotDiameter(), 30);
    }
    // A refused value must not ask for layout either, as a layout would start the pulse over.
    EXPECT_FALSE(loader->needsLayout());

    loader->setDotDiameter(20);
    EXPECT_EQ(loader->dotDiameter(), 20);
    EXPECT_TRUE(loader->needsLayout());
    // The dots are read before another layout pass, so the new frames come from the setter itself:
    // the middle dot is at 90, the distance 1.7 × 20 = 34, and 90 - 34 = 56.
    auto dots = dotsOf(*loader);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0]->frame(), Rect(56, 20, 20, 20));
    EXPECT_EQ(dots[2]->frame(), Rect(124, 20, 20, 20));
}

// The view reports the diameter it was given, so a row made after the change draws it.
TEST_F(LoaderView, RowMadeAfterADiameterChangeTakesIt)
{
    auto loader = std::make_shared<ZNLoaderView>(Rect(0, 0, 320, 60));
    // There is no row yet to pass the diameter on to, so the view has to remember it until the
    // type is set. The first dot is then at (320 - 20) / 2 - 34 = 116.
    loader->setDotDiameter(20);
    loader->setLoaderType(ZNLoaderTypeDots);
    loader->layoutIfNeeded();
    auto dots = dotsOf(*loader);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0]->frame(), Rect(116, 20, 20, 20));
}

// Screens set the type, then the colour; the table's footer never sets a colour and shows
// the row's own black.
TEST_F(LoaderView, DotsTakeAColourGivenAfterTheTypeOnly)
{
    const Color grey = Color::grey(0.2, 1.0);
    struct Case {
        const char* name;
        bool colourFirst;
        Color expected;
    };
    const Case cases[] = {
        {"colour, then type", true, Color::black()},
        {"type, then colour", false, grey},
    };
    for (const auto& c : cases) {
        auto loader = std::make_shared<ZNLoaderView>(Rect(0, 0, 200, 60));
        if (c.colourFirst)
            loader->setLoaderColor(grey);
        loader->setLoaderType(ZNLoaderTypeDots);
        if (!c.colourFirst)
            loader->setLoaderColor(grey);
        loader->layoutIfNeeded();
        // The view reports the colour it was given in both orders; only the dots show whether it
        // reached the row.
        EXPECT_EQ(loader->loaderColor(), grey) << c.name;
        auto dots = dotsOf(*loader);
        ASSERT_EQ(dots.size(), 3u) << c.name;
        for (const auto& dot : dots)
            EXPECT_EQ(dot->fillColor(), c.expected) << c.name;
    }
}

// One cycle of a second, a quarter for each dot: each rests, peaks at its stop time and is
// back at rest a quarter later, holding that until the cycle starts again.
TEST_F(LoaderView, DotsPulseOneAfterTheOtherOnKeyFrames)
{
    auto loader = dotsLoader();
    auto dots = dotsOf(*loader);
    ASSERT_EQ(dots.size(), 3u);

    // Each dot's key times are 0, its start, its stop and a quarter after its stop. The first dot
    // starts at 0, so the two leading entries fall together and three remain. The second returns
    // to rest at 0.75 and holds that to the end of the cycle, and the third reaches rest exactly
    // at 1.0.
    const std::vector<double> keyTimes[3] = {{0, 0.25, 0.5}, {0, 0.25, 0.5, 0.75}, {0, 0.5, 0.75, 1.0}};
    const std::vector<double> opacities[3] = {{0.2, 0.6, 0.2}, {0.2, 0.2, 0.6, 0.2}, {0.2, 0.2, 0.6, 0.2}};
    const std::vector<double> scales[3] = {{0.6, 1.0, 0.6}, {0.6, 0.6, 1.0, 0.6}, {0.6, 0.6, 1.0, 0.6}};
    for (int i = 0; i < 3; ++i) {
        // Dot i starts at i quarters of the cycle and peaks a quarter later, which is where the
        // next one starts. One dot's fall therefore overlaps the next one's rise.
        EXPECT_DOUBLE_EQ(dots[i]->startTime(), 0.25 * i);
        EXPECT_DOUBLE_EQ(dots[i]->stopTime(), 0.25 * (i + 1));
        auto group = dots[i]->animationForKey(ZNSingleDotLoaderLayer::mainAnimationKey);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->duration(), 1.0);
        EXPECT_TRUE(std::isinf(group->repeatCount()));
        EXPECT_FALSE(group->autoreverses());
        auto parts = pulseOf(*dots[i]);
        ASSERT_EQ(parts.size(), 2u);
        // A null entry means a part was not a key-frame animation; the lines below go through
        // these pointers.
        ASSERT_TRUE(parts[0] && parts[1]);
        EXPECT_EQ(parts[0]->keyPath(), "opacity");
        EXPECT_EQ(parts[1]->keyPath(), "transform.scale");
        for (const auto* part : parts) {
            EXPECT_EQ(part->duration(), 1.0);
            EXPECT_TRUE(std::isinf(part->repeatCount()));
            ASSERT_EQ(part->keyTimes().size(), keyTimes[i].size()) << "dot " << i;
            for (size_t k = 0; k < keyTimes[i].size(); ++k)
                EXPECT_NEAR(part->keyTimes()[k], keyTimes[i][k], 1e-12) << "dot " << i;
        }
        EXPECT_EQ(numbers(parts[0]->values()), opacities[i]) << "dot " << i;
        EXPECT_EQ(numbers(parts[1]->values()), scales[i]) << "dot " << i;
    }

    struct Sample {
        double time;
        double opacity[3];
        double scale[3];
    };
    // Values run straight between key frames. At 0.125 the first dot is halfway up, with opacity
    // (0.2 + 0.6) / 2 = 0.4 and scale (0.6 + 1.0) / 2 = 0.8. At 0.375 it is halfway down while the
    // second is halfway up, so both show 0.4. The sample at 10.375 is ten whole cycles later and
    // must equal the one at 0.375.
    const Sample samples[] = {
        {0, {0.2, 0.2, 0.2}, {0.6, 0.6, 0.6}},
        {0.125, {0.4, 0.2, 0.2}, {0.8, 0.6, 0.6}},
        {0.25, {0.6, 0.2, 0.2}, {1.0, 0.6, 0.6}},
        {0.375, {0.4, 0.4, 0.2}, {0.8, 0.8, 0.6}},
        {0.5, {0.2, 0.6, 0.2}, {0.6, 1.0, 0.6}},
        {0.625, {0.2, 0.4, 0.4}, {0.6, 0.8, 0.8}},
        {0.75, {0.2, 0.2, 0.6}, {0.6, 0.6, 1.0}},
        {0.875, {0.2, 0.2, 0.4}, {0.6, 0.6, 0.8}},
        {1.25, {0.6, 0.2, 0.2}, {1.0, 0.6, 0.6}},
        {10.375, {0.4, 0.4, 0.2}, {0.8, 0.8, 0.6}},
    };
    double now = 0;
    for (const auto& sample : samples) {
        // The samples hold absolute times while the clock moves by steps, so the difference to the
        // previous sample is passed.
        advance(sample.time - now);
        now = sample.time;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(shown(*dots[i], "opacity"), sample.opacity[i], 1e-6) << "t " << sample.time << " dot " << i;
            EXPECT_NEAR(shown(*dots[i], "transform.scale"), sample.scale[i], 1e-6) << "t " << sample.time << " dot " << i;
            // The layer's own opacity stays at 1; only the animated value pulses.
            EXPECT_EQ(dots[i]->opacity(), 1);
        }
    }
}

// Each pass through the dots' set-up (a layout, a diameter or a colour) starts their pulse
// again from the beginning of a cycle.
TEST_F(LoaderView, LayoutDiameterAndColourChangesRestartThePulse)
{
    // The new frame takes effect in a layout pass, so that change runs one. The diameter and
    // colour setters restart the pulse on their own.
    const std::function<void(ZNLoaderView&)> changes[] = {
        [](ZNLoaderView& loader) {
            loader.setFrame({0, 0, 240, 60});
            loader.layoutIfNeeded();
        },
        [](ZNLoaderView& loader) { loader.setDotDiameter(24); },
        [](ZNLoaderView& loader) { loader.setLoaderColor(Color(0, 0, 1)); },
    };
    for (const auto& change : changes) {
        // Each change gets a new loader, so its clock position within the cycle is 0 and a quarter
        // second later the first dot is at its peak of 0.6.
        auto loader = dotsLoader();
        auto first = dotsOf(*loader).front();
        advance(0.25);
        EXPECT_NEAR(shown(*first, "opacity"), 0.6, 1e-6);
        change(*loader);
        // The dot is still the same layer, so the fall back to 0.2 comes from a restarted
        // animation and not from a newly made dot.
        EXPECT_EQ(dotsOf(*loader).front(), first);
        // The clock has not moved since the peak was read, so only a restart can explain the
        // resting value.
        EXPECT_NEAR(shown(*first, "opacity"), 0.2, 1e-6);
        advance(0.25);
        EXPECT_NEAR(shown(*first, "opacity"), 0.6, 1e-6);
    }
}

// The row's own start and stop do nothing: the dots pulse whatever the view's flag says.
TEST_F(LoaderView, StartAndStopOnlyMoveTheViewsFlag)
{
    auto loader = dotsLoader();
    auto row = rowOf(*loader);
    EXPECT_FALSE(loader->isAnimating());

    loader->startAnimating();
    EXPECT_TRUE(loader->isAnimating());
    // The 3 is a marker. A start that does its work sets the row's duration to 1.0, so finding 3
    // after the second start proves that it returned early.
    row->setAnimationDuration(3);
    loader->startAnimating();
    EXPECT_EQ(row->animationDuration(), 3) << "a second start did something";

    loader->stopAnimating();
    EXPECT_FALSE(loader->isAnimating());
    for (const auto& dot : row->dotLayers())
        EXPECT_TRUE(dot->isAnimating());

    loader->startAnimating();
    EXPECT_TRUE(loader->isAnimating());
    // After a stop the next start does its work again and overwrites the marker.
    EXPECT_EQ(row->animationDuration(), 1.0);
    // The dots keep the cycle they were made with.
    loader->setFrame({0, 0, 300, 60});
    loader->layoutIfNeeded();
    for (const auto& dot : row->dotLayers())
        EXPECT_EQ(dot->animationDuration(), 1.0);

    // Without a row the flag still moves.
    auto empty = std::make_shared<ZNLoaderView>();
    // With no type set there is no row to start, so start and stop must cope with its absence.
    empty->startAnimating();
    EXPECT_TRUE(empty->isAnimating());
    empty->stopAnimating();
    EXPECT_FALSE(empty->isAnimating());
}

TEST_F(LoaderView, SingleDotRestsInvisibleUntilStartedAndAfterStopping)
{
    auto dot = std::make_shared<ZNSingleDotLoaderLayer>();
    EXPECT_EQ(dot->animationDuration(), 0.5);
    EXPECT_EQ(dot->startTime(), 0);
    EXPECT_EQ(dot->stopTime(), 0.5);
    EXPECT_EQ(dot->opacity(), 0);
    EXPECT_EQ(dot->backgroundColor(), Color::clear());
    EXPECT_EQ(dot->fillColor(), Color::grey(0.2, 1.0));
    EXPECT_FALSE(dot->isAnimating());
    EXPECT_TRUE(dot->animationKeys().empty());

    // Stopping a dot that was never started has to be harmless and leave it invisible.
    dot->stopAnimating();
    EXPECT_EQ(dot->opacity(), 0);

    dot->setAnimationDuration(1);
    // Within a cycle of one second the pulse rises from 0.25, peaks at 0.5 and is back at rest at
    // 0.75.
    dot->setStartTime(0.25);
    dot->setStopTime(0.5);
    dot->startAnimating();
    EXPECT_TRUE(dot->isAnimating());
    // The dot is hidden by its own opacity of 0 until it starts; from then on the layer is opaque
    // and the animation alone dims it.
    EXPECT_EQ(dot->opacity(), 1);
    EXPECT_EQ(dot->animationKeys(), std::vector<std::string> {"main_animation_group"});

    // A second start with an offset leaves the running pulse alone.
    advance(0.5);
    // Half a second after the start the dot is at its stop time, so 0.6 is the untouched pulse. A
    // restart would have moved it off the peak.
    dot->startAnimatingWithOffset(0.3);
    EXPECT_NEAR(shown(*dot, "opacity"), 0.6, 1e-6);
    // A plain start begins a new cycle.
    dot->startAnimating();
    EXPECT_NEAR(shown(*dot, "opacity"), 0.2, 1e-6);

    dot->stopAnimating();
    EXPECT_FALSE(dot->isAnimating());
    EXPECT_EQ(dot->opacity(), 0);
    EXPECT_TRUE(dot->animationKeys().empty());
    // With the animation gone the animated value falls back to the layer's own, which stopping has
    // set to 0.
    EXPECT_EQ(shown(*dot, "opacity"), 0);

    // Without a cycle to place key times in, the dot stays at rest.
    dot->setAnimationDuration(0);
    dot->startAnimating();
    // Key times are fractions of the cycle, and a cycle of zero length has none. The start is
    // refused as a whole, so the flag stays false too.
    EXPECT_FALSE(dot->isAnimating());
    EXPECT_TRUE(dot->animationKeys().empty());
}

TEST_F(LoaderView, SingleDotIsACircleAsWideAsTheLayer)
{
    auto dot = std::make_shared<ZNSingleDotLoaderLayer>();
    dot->setFrame({5, 5, 20, 40});
    dot->layoutIfNeeded();
    // The circle takes the layer's width of 20 as its diameter and is centred in the height of 40,
    // (40 - 20) / 2 = 10 points from the top.
    EXPECT_EQ(dot->path(), gfx::Path::ellipseInRect(Rect(0, 10, 20, 20)));
    EXPECT_EQ(dot->createSingleDotPath(), *dot->path());

    // The parts are given from 0 to 255 and divided down to 0 to 1, so 51 becomes 51 / 255 = 0.2.
    // Alpha is scaled in the same way.
    EXPECT_EQ(ZNSingleDotLoaderLayer::createColorFromRed(255, 0, 51, 255), Color(1, 0, 0.2, 1));
    EXPECT_EQ(ZNSingleDotLoaderLayer::createColorFromRed(0, 0, 0, 0), Color(0, 0, 0, 0));
}

// A quarter into the cycle the first dot is at full size and 0.6 opaque; the others rest at
// 0.6 of their size and 0.2 opaque.
TEST_F(LoaderView, RendersTheDotsAsTheyPulse)
{
    auto loader = dotsLoader();
    // The colour comes after the type, so it reaches the dots. It also restarts the pulse, which
    // puts the 0.25 below exactly on the first dot's peak.
    loader->setLoaderColor(Color(1, 0, 0));
    advance(0.25);
    auto image = ui::Renderer::render(*loader, 1);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 200);

    // Dot centres at x = 49, 100 and 151, y = 30.
    expectColor(image->pixelAt(49, 30), Color(1, 0, 0, 0.6));
    // This point is 12 points right of the first dot's centre, inside its full radius of 15.
    expectColor(image->pixelAt(61, 30), Color(1, 0, 0, 0.6));
    expectColor(image->pixelAt(100, 30), Color(1, 0, 0, 0.2));
    // Also 12 points from a centre, but a resting dot has a radius of only 0.6 × 15 = 9, so
    // nothing may be drawn here. The next check does the same for the third dot, 10 points above
    // its centre.
    EXPECT_EQ(image->pixelAt(112, 30).alpha, 0) << "a resting dot is drawn at full size";
    EXPECT_EQ(image->pixelAt(151, 20).alpha, 0);
    EXPECT_EQ(image->pixelAt(5, 5).alpha, 0);
    // Lies in the gap between the dots: the first one ends at 49 + 15 = 64, and the second,
    // resting, begins at 100 - 9 = 91.
    EXPECT_EQ(image->pixelAt(75, 30).alpha, 0);
}
