/*
 * Checks how view and layer animations behave over time, using a clock that moves only when a test
 * calls advance(). A change sets the model value at once, while the layer's presentation gives the
 * value shown at the current instant, and the tests compare the two. Completions are delivered on
 * a turn of the loop, so advance(0) is used to collect them without moving time. View blocks come
 * first, then explicit basic, keyframe and group animations, then transactions.
 */
#include "platform/ui/AnimationGroup.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <limits>

using gfx::Point;
using gfx::Rect;
using ui::View;

namespace {

class Animations : public testing_support::ManualClockFixture {
protected:
    std::shared_ptr<View> view = std::make_shared<View>(Rect(0, 0, 100, 100));

    // Reads the presentation, not the model: during an animation view->alpha() already gives the
    // target.
    double shownAlpha() const { return view->layer()->presentation().opacity; }
    Rect shownFrame() const { return view->layer()->presentation().frame(); }

    // Completion calls as (finished) values, in order.
    std::vector<bool> completions;
    // Each call makes a new recorder that appends to the same vector, so the order across several
    // animations is kept.
    std::function<void(bool)> recordCompletion()
    {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

// Times on the clock are seconds since 1970: differences carry about 1e-7 s of rounding.
void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-4) << actual.description();
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-4) << actual.description();
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4) << actual.description();
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4) << actual.description();
}

void expectNear(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
}

// For key paths with a scalar value only: std::get throws if the value holds another type.
double shown(const std::shared_ptr<ui::Layer>& layer, std::string_view keyPath)
{
    return std::get<double>(*layer->presentation().value(keyPath));
}

} // namespace

TEST_F(Animations, ModelChangesAtOnceAndTheShownValueMovesOnTheClock)
{
    // The first number is the duration and the second the delay.
    View::animateWithDuration(1, 0, ui::ViewAnimationOptionCurveLinear, [&] {
        view->setAlpha(0);
        view->setFrame({100, 0, 200, 100});
    }, recordCompletion());
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), Rect(100, 0, 200, 100));
    EXPECT_NEAR(shownAlpha(), 1, 1e-6);
    expectNear(shownFrame(), Rect(0, 0, 100, 100));

    advance(0.25);
    EXPECT_NEAR(shownAlpha(), 0.75, 1e-6);
    // A quarter of the way: x goes from 0 to 100 and shows 25, the width goes from 100 to 200 and
    // shows 125.
    expectNear(shownFrame(), Rect(25, 0, 125, 100));
    advance(0.5);
    EXPECT_NEAR(shownAlpha(), 0.25, 1e-6);
    EXPECT_TRUE(completions.empty());
    advance(0.25);
    EXPECT_NEAR(shownAlpha(), 0, 1e-6);
    EXPECT_EQ(completions, std::vector<bool>{true});
    // Long past the end, to show that the completion is not called a second time.
    advance(5);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(Animations, CurvesShapeThePace)
{
    // This overload takes no options and so uses the default curve.
    View::animateWithDuration(1, [&] { view->setAlpha(0); });
    advance(0.25);
    // Ease in and out: slower than linear at first, symmetric about the middle.
    double early = 1 - shownAlpha();
    // A linear pace would have lost exactly 0.25 by now. The lower bound makes sure that the
    // animation has started to move.
    EXPECT_GT(early, 0.05);
    EXPECT_LT(early, 0.25);
    advance(0.25);
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-6);
    advance(0.25);
    // By symmetry, what is left at 0.75 s equals what was lost at 0.25 s.
    EXPECT_NEAR(shownAlpha(), early, 1e-6);
}

TEST_F(Animations, DelayShowsTheOldValueUntilTheAnimationBegins)
{
    View::animateWithDuration(0.5, 1, ui::ViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, recordCompletion());
    advance(0.9);
    EXPECT_NEAR(shownAlpha(), 1, 1e-6);
    // Now at 1.25 s: the delay used up 1 s, and 0.25 s of the 0.5 s duration gives half.
    advance(0.35);
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-6);
    advance(0.25);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(Animations, ReplacedAnimationCompletesAtOnceNotFinished)
{
    View::animateWithDuration(1, 0, ui::ViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, recordCompletion());
    advance(0.5);
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-6);

    // Without begin-from-current-state the new animation starts from the old target.
    View::animateWithDuration(1, 0, ui::ViewAnimationOptionCurveLinear, [&] { view->setAlpha(1); },
        [this](bool finished) { completions.push_back(finished); });
    // The model was already 0 when the second block ran, so the shown value jumps from 0.5 to 0
    // before it rises.
    EXPECT_NEAR(shownAlpha(), 0, 1e-6);
    advance(0);
    // Only the replaced animation has reported by now, with false; its successor still has a
    // second to run.
    EXPECT_EQ(completions, std::vector<bool>{false});
    advance(1);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
}

TEST_F(Animations, BeginFromCurrentStateStartsFromTheShownValue)
{
    // The centre starts at (50, 50), so halfway to (150, 50) is (100, 50).
    View::animateWithDuration(1, 0, ui::ViewAnimationOptionCurveLinear, [&] { view->setCenter({150, 50}); }, nullptr);
    advance(0.5);
    expectNear(view->layer()->presentation().position, Point(100, 50));
    View::animateWithDuration(1, 0, ui::ViewAnimationOptionCurveLinear | ui::ViewAnimationOptionBeginFromCurrentState,
        [&] { view->setCenter({0, 50}); }, recordCompletion());
    expectNear(view->layer()->presentation().position, Point(100, 50));
    advance(0.5);
    // Halfway from the shown 100 to 0. Starting from the old target of 150 would have given 75.
    expectNear(view->layer()->presentation().position, Point(50, 50));
    advance(0.5);
    // The first block passed no completion, so the single entry belongs to the second.
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(Animations, BlockCompletesOnceForAllItsChanges)
{
    auto other = std::make_shared<View>(Rect(0, 0, 10, 10));
    View::animateWithDuration(1, [&] {
        view->setAlpha(0.5);
        view->setAlpha(0.2); // the same property twice in one block
        other->setBackgroundColor(gfx::Color(1, 0, 0));
        other->setTransform(gfx::AffineTransform::makeScale(2, 2));
    }, recordCompletion());
    advance(0);
    EXPECT_TRUE(completions.empty());
    // The second alpha change supersedes the first within the block, yet that must not make the
    // block report false.
    advance(1);
    EXPECT_EQ(completions, std::vector<bool>{true});

    // One property of the block removed early: the block reports not finished, once.
    completions.clear();
    View::animateWithDuration(1, [&] {
        view->setAlpha(1);
        other->setAlpha(0);
    }, recordCompletion());
    advance(0.5);
    // Removes the fade of one view only; the other view's fade runs on to its end.
    other->layer()->removeAllAnimations();
    advance(0);
    // The block waits for its last animation before it reports, even though the outcome is already
    // settled.
    EXPECT_TRUE(completions.empty());
    advance(0.5);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(Animations, BlocksThatChangeNothingCompleteOnTheNextTurn)
{
    // Setting the present value leaves nothing to animate, and the next block has no duration.
    // Both still owe a completion, which comes on a later turn and not inside the call.
    View::animateWithDuration(1, [&] { view->setAlpha(view->alpha()); }, recordCompletion());
    View::animateWithDuration(0, [&] { view->setAlpha(0.3); }, recordCompletion());
    EXPECT_EQ(view->alpha(), 0.3);
    EXPECT_NEAR(shownAlpha(), 0.3, 1e-6);
    EXPECT_TRUE(completions.empty());
    advance(0);
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST_F(Animations, ALayerThatGoesStopsItsAnimations)
{
    View::animateWithDuration(1, [&] { view->setAlpha(0); }, recordCompletion());
    // Drops the fixture's reference while the fade is running; the pending completion must still
    // arrive, with false.
    view.reset();
    advance(0);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(Animations, RepeatAndAutoreverse)
{
    auto layer = view->layer();
    auto pulse = ui::BasicAnimation::animationWithKeyPath("opacity");
    pulse->setFromValue(0.0);
    pulse->setToValue(1.0);
    pulse->setDuration(1);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(2);
    bool stopped = false;
    // Stores the finished flag itself, so true means that the animation ended by its own count and
    // was not cut short.
    pulse->setCompletion([&](bool finished) { stopped = finished; });
    layer->addAnimation(pulse, "pulse");
    struct Sample { double after; double opacity; };
    // The first number is the step since the previous sample, giving times of 0.25, 1, 1.5, 2.25
    // and 3.5 s. A cycle lasts 2 s, up and then down: 1.5 s is halfway down, 2.25 s a quarter up
    // in the second cycle, and 3.5 s halfway down again.
    const Sample samples[] = {{0.25, 0.25}, {0.75, 1.0}, {0.5, 0.5}, {0.75, 0.25}, {1.25, 0.5}};
    for (const auto& sample : samples) {
        advance(sample.after);
        EXPECT_NEAR(shown(layer, "opacity"), sample.opacity, 1e-6);
    }
    EXPECT_FALSE(stopped);
    advance(0.5); // 4 s: two forth-and-back cycles
    EXPECT_TRUE(stopped);
    EXPECT_NEAR(shown(layer, "opacity"), 1, 1e-6); // the model again
}

TEST_F(Animations, KeyframesInterpolateBetweenKeyTimesAndHoldTheLastValue)
{
    // One dot of the loader: rests, peaks at half the cycle, rests again by 3/4.
    auto layer = std::make_shared<ui::Layer>();
    auto opacity = ui::KeyframeAnimation::animationWithKeyPath("opacity");
    // Values and key times pair up by position. At 0.375, midway between keys 0.25 and 0.5,
    // opacity is midway between 0.2 and 0.6, that is 0.4.
    opacity->setValues({0.2, 0.2, 0.6, 0.2});
    opacity->setKeyTimes({0, 0.25, 0.5, 0.75});
    opacity->setDuration(1);
    opacity->setRepeatCount(std::numeric_limits<double>::infinity());
    auto scale = ui::KeyframeAnimation::animationWithKeyPath("transform.scale");
    scale->setValues({0.6, 0.6, 1.0, 0.6});
    scale->setKeyTimes({0, 0.25, 0.5, 0.75});
    scale->setDuration(1);
    scale->setRepeatCount(std::numeric_limits<double>::infinity());
    auto group = ui::AnimationGroup::animation();
    group->setAnimations({opacity, scale});
    group->setDuration(1);
    group->setRepeatCount(std::numeric_limits<double>::infinity());
    // finished starts as true, so the false expected at the end can only come from the completion.
    bool stopped = false, finished = true;
    group->setCompletion([&](bool f) { stopped = true; finished = f; });
    layer->addAnimation(group, "main_animation_group");

    struct Sample { double time; double opacity; double scale; };
    // Times here are absolute and must ascend. 0.8 and 0.95 lie after the last key and hold its
    // value; 1.375 and 10.5 fall at 0.375 and 0.5 of later cycles.
    const Sample samples[] = {
        {0.1, 0.2, 0.6}, {0.375, 0.4, 0.8}, {0.5, 0.6, 1.0}, {0.625, 0.4, 0.8},
        {0.8, 0.2, 0.6}, {0.95, 0.2, 0.6}, {1.375, 0.4, 0.8}, {10.5, 0.6, 1.0},
    };
    double now = 0;
    for (const auto& sample : samples) {
        // advance() takes a step, so the absolute time is turned into the difference from the
        // previous sample.
        advance(sample.time - now);
        now = sample.time;
        EXPECT_NEAR(shown(layer, "opacity"), sample.opacity, 1e-6) << sample.time;
        EXPECT_NEAR(shown(layer, "transform.scale"), sample.scale, 1e-6) << sample.time;
    }
    // The model never changed, and an endless group stops only when removed.
    EXPECT_EQ(layer->opacity(), 1);
    EXPECT_FALSE(stopped);
    // Uses the key under which the group was added, which takes the opacity and the scale away
    // together.
    layer->removeAnimation("main_animation_group");
    advance(0);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(finished);
    EXPECT_NEAR(shown(layer, "opacity"), 1, 1e-6);
}

TEST_F(Animations, KeptAnimationsStayAfterTheirEnd)
{
    auto layer = std::make_shared<ui::Layer>();
    auto fade = ui::BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(0.7);
    // Keeps the animation attached under its key after it ends, until it is removed explicitly.
    fade->setRemovedOnCompletion(false);
    int stops = 0;
    fade->setCompletion([&](bool) { ++stops; });
    layer->addAnimation(fade, "fadein");
    advance(0.35);
    EXPECT_NEAR(shown(layer, "opacity"), 0.5, 1e-6);
    advance(1);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fadein"});
    // Still listed but no longer running: code that asks whether anything moves must not go by the
    // keys alone.
    EXPECT_FALSE(layer->hasRunningAnimations());
    layer->removeAnimation("fadein");
    advance(0);
    // One stop in all, although the animation first ran out and was then removed.
    EXPECT_EQ(stops, 1);
}

TEST_F(Animations, TransactionsAnimateFreeLayersOnly)
{
    auto shadowLayer = std::make_shared<ui::Layer>();
    shadowLayer->setFrame({0, 220, 320, 15});
    // A sublayer without a view of its own. Inside the transaction its change is animated, while
    // that of the view's layer is not.
    view->layer()->addSublayer(shadowLayer);

    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(0.4);
    shadowLayer->setFrame({0, 280, 320, 15});
    view->setAlpha(0.5);
    ui::Transaction::commit();
    EXPECT_EQ(shadowLayer->frame(), Rect(0, 280, 320, 15));
    // The view's alpha shows its new value at once, despite the transaction's duration.
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-6);
    advance(0.2);
    // Half of 0.4 s has passed, so y is halfway from 220 to 280.
    expectNear(shadowLayer->presentation().frame(), Rect(0, 250, 320, 15));
    advance(0.2);
    expectNear(shadowLayer->presentation().frame(), Rect(0, 280, 320, 15));

    // With actions disabled, and outside a transaction, changes show at once.
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(0.4);
    // Overrides the duration set just before, so the opacity does not fade.
    ui::Transaction::setDisableActions(true);
    shadowLayer->setOpacity(0);
    ui::Transaction::commit();
    EXPECT_NEAR(shown(shadowLayer, "opacity"), 0, 1e-6);
    shadowLayer->setOpacity(1);
    EXPECT_NEAR(shown(shadowLayer, "opacity"), 1, 1e-6);
}
