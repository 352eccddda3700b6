/*
 * Checks the view tree without a screen: the order of subviews and layers, the calls on moving,
 * autoresizing, layout passes, geometry, conversion between coordinate systems, hit testing and
 * the responder chain. Trees are built from plain views with small frames, and the expected
 * rectangles can be worked out by hand. Only the hit tests use the manual clock, because a running
 * animation changes their answer.
 */
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using gfx::Point;
using gfx::Rect;
using ui::View;

namespace {

std::shared_ptr<View> makeView(Rect frame)
{
    return std::make_shared<View>(frame);
}

// Rotations go through sines and cosines, so their results miss whole numbers by tiny amounts and
// exact comparison would fail. A failure prints the whole point, not just the coordinate that is
// off.
void expectNear(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << actual.x << "," << actual.y;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << actual.x << "," << actual.y;
}

// Counts layout passes and remembers the tree changes it hears of.
class RecordingView : public View {
public:
    using View::View;
    // Counts the passes that really ran, not the requests for them, which lets a test show that
    // several requests share one pass.
    int layouts = 0;
    std::vector<std::string> events;
    void layoutSubviews() override { ++layouts; }
    // A null argument means leaving, and it gets its own name so that the journal tells both
    // directions apart. The "did" calls take no argument and read the same either way.
    void willMoveToSuperview(View* view) override { events.push_back(view ? "willMoveToSuperview" : "willMoveToNoSuperview"); }
    void didMoveToSuperview() override { events.push_back("didMoveToSuperview"); }
    void willMoveToWindow(ui::Window* window) override { events.push_back(window ? "willMoveToWindow" : "willMoveToNoWindow"); }
    void didMoveToWindow() override { events.push_back("didMoveToWindow"); }
};

} // namespace

TEST(ViewTree, OrdersSubviewsAndTheirLayers)
{
    auto parent = makeView({0, 0, 100, 100});
    auto a = makeView({}), b = makeView({}), c = makeView({}), d = makeView({});
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubviewAtIndex(c, 1);
    parent->insertSubviewBelowSubview(d, a);
    // Step by step: a, b; then a, c, b with c at index 1; then d goes below a.
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{d, a, c, b}));
    parent->bringSubviewToFront(d);
    parent->sendSubviewToBack(b);
    parent->insertSubviewAboveSubview(a, c);
    // Views already in the tree are moved, not added twice: a, c, b, d after the first call, b, a,
    // c, d after the second, and then a moves above c.
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, c, a, d}));
    // The layers follow in the same order, also with a free sublayer among them.
    auto free = std::make_shared<ui::Layer>();
    // The free layer sits right above c's layer. When c goes to the front, its layer leaves and
    // the free one keeps its place between b and a.
    parent->layer()->insertSublayerAbove(free, c->layer().get());
    parent->bringSubviewToFront(c);
    std::vector<ui::Layer*> layers;
    for (const auto& layer : parent->layer()->sublayers())
        layers.push_back(layer.get());
    EXPECT_EQ(layers, (std::vector<ui::Layer*>{b->layer().get(), free.get(), a->layer().get(), d->layer().get(),
                          c->layer().get()}));

    a->removeFromSuperview();
    EXPECT_FALSE(a->superview());
    EXPECT_EQ(parent->subviews().size(), 3u);
    // A view never goes inside its own subtree.
    parent->addSubview(b);
    // The parent already holds b, so this would close a loop. The call is ignored and both views
    // keep their places.
    b->addSubview(parent);
    b->addSubview(b);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(b->subviews().empty());
}

TEST(ViewTree, TellsViewsOfTheirNewSuperviewAndWindow)
{
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
    auto container = makeView({0, 0, 100, 100});
    auto child = std::make_shared<RecordingView>(Rect(0, 0, 10, 10));
    container->addSubview(child);
    // The container is in no window yet, so the child hears only of its superview.
    EXPECT_EQ(child->events, (std::vector<std::string>{"willMoveToSuperview", "didMoveToSuperview"}));
    child->events.clear();
    window->addSubview(container);
    // The child's own superview has not changed, so it hears of the window alone, although it was
    // the container that moved.
    EXPECT_EQ(child->events, (std::vector<std::string>{"willMoveToWindow", "didMoveToWindow"}));
    EXPECT_EQ(child->window(), window);
    child->events.clear();
    container->removeFromSuperview();
    EXPECT_EQ(child->events, (std::vector<std::string>{"willMoveToNoWindow", "didMoveToWindow"}));
    EXPECT_FALSE(child->window());
}

TEST(ViewTree, FindsViewsByTag)
{
    auto root = makeView({});
    auto inner = makeView({});
    auto tagged = makeView({});
    tagged->setTag(7);
    inner->addSubview(tagged);
    root->addSubview(inner);
    // The tagged view sits two levels down, so the search goes deeper than the direct subviews. An
    // unknown tag gives null.
    EXPECT_EQ(root->viewWithTag(7), tagged);
    EXPECT_FALSE(root->viewWithTag(8));
    EXPECT_TRUE(tagged->isDescendantOfView(root.get()));
    EXPECT_FALSE(root->isDescendantOfView(tagged.get()));
}

TEST(Autoresizing, NestedViewsFollowTheirSuperviews)
{
    // A 320 x 480 screen with a bar stretching across the top, a centred badge in it, a
    // panel stretching in both directions and a button pinned to its bottom right.
    auto root = makeView({0, 0, 320, 480});
    auto bar = makeView({0, 0, 320, 44});
    bar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    auto badge = makeView({110, 10, 100, 24});
    badge->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    bar->addSubview(badge);
    auto panel = makeView({10, 54, 300, 416});
    panel->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    auto button = makeView({250, 366, 40, 40});
    button->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleTopMargin);
    auto fixed = makeView({5, 5, 20, 20});
    panel->addSubview(button);
    panel->addSubview(fixed);
    root->addSubview(bar);
    root->addSubview(panel);

    // The screen becomes 160 wider and 160 lower, and the bar and the panel pass their own changes
    // on to their subviews.
    root->setFrame({0, 0, 480, 320});
    EXPECT_EQ(bar->frame(), Rect(0, 0, 480, 44));
    // The two flexible margins, 110 each, share the 160 equally: 110 + 80 = 190.
    EXPECT_EQ(badge->frame(), Rect(190, 10, 100, 24));
    EXPECT_EQ(panel->frame(), Rect(10, 54, 460, 256));
    // Only the left and top margins may give, so they take the panel's whole change: 250 + 160 =
    // 410 and 366 − 160 = 206.
    EXPECT_EQ(button->frame(), Rect(410, 206, 40, 40));
    // Without a mask a view keeps its origin and size.
    EXPECT_EQ(fixed->frame(), Rect(5, 5, 20, 20));

    // Several flexible parts share the change in proportion to their sizes.
    auto shared = makeView({0, 0, 100, 100});
    auto both = makeView({0, 0, 25, 100});
    both->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleRightMargin);
    shared->addSubview(both);
    shared->setBounds({0, 0, 200, 100});
    // The width of 25 and the right margin of 75 share the extra 100 as 25 to 75, so the width
    // grows to 50. Setting the bounds resizes subviews just as setting the frame does.
    EXPECT_EQ(both->frame(), Rect(0, 0, 50, 100));

    // A view that does not resize its subviews leaves them alone.
    panel->setAutoresizesSubviews(false);
    panel->setFrame({0, 0, 100, 100});
    // The button keeps its frame even though it now lies outside the shrunken panel.
    EXPECT_EQ(button->frame(), Rect(410, 206, 40, 40));
}

TEST(Layout, SizeChangesMarkForLayoutAndMovesDoNot)
{
    auto root = makeView({0, 0, 320, 480});
    auto view = std::make_shared<RecordingView>(Rect(0, 0, 100, 100));
    root->addSubview(view);
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    EXPECT_FALSE(view->needsLayout());

    // The same size at another place, set once through the frame and once through the centre.
    view->setFrame({50, 50, 100, 100});
    view->setCenter({10, 10});
    EXPECT_FALSE(view->needsLayout());
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);

    view->setFrame({0, 0, 120, 100});
    EXPECT_TRUE(view->needsLayout());
    // The size change has already marked the view; a second mark still leads to a single pass.
    view->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);

    view->setNeedsLayout();
    view->layoutIfNeeded();
    // The first call has cleared the mark, so this one does nothing.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 3);
}

TEST(Geometry, FrameBoundsAndCentreStayConsistent)
{
    auto view = makeView({10, 20, 100, 50});
    EXPECT_EQ(view->center(), Point(60, 45));
    EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
    // The centre stays at (60, 45), so the wider view grows to both sides: 60 − 100 = −40. The
    // bounds origin of 30 shifts the content and not the frame.
    view->setBounds({0, 30, 200, 50});
    EXPECT_EQ(view->frame(), Rect(-40, 20, 200, 50));
    // A transform turns the view about its centre; the frame is the box around it.
    view->setTransform(gfx::AffineTransform::makeScale(0.5, 0.5));
    // Half of 200 x 50 is 100 x 25, placed around (60, 45): 60 − 50 = 10 and 45 − 12.5 = 32.5.
    EXPECT_EQ(view->frame(), Rect(10, 32.5, 100, 25));
    EXPECT_EQ(view->center(), Point(60, 45));
    // Bad numbers are ignored.
    view->setFrame({NAN, 0, 10, 10});
    // A frame with NaN in it is dropped as a whole; not even its valid numbers are taken over.
    EXPECT_EQ(view->center(), Point(60, 45));
}

TEST(Conversion, FollowsBoundsOffsetsAndTransforms)
{
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
    auto scroller = makeView({10, 20, 200, 300});
    scroller->setBounds({0, 100, 200, 300}); // scrolled down by 100
    auto item = makeView({5, 150, 50, 40});
    scroller->addSubview(item);
    auto turned = makeView({100, 100, 40, 20});
    turned->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
    window->addSubview(scroller);
    window->addSubview(turned);

    // Down the y axis: 150 in the scroller, less the bounds origin of 100, plus the frame origin
    // of 20, gives 70. Across it is 5 + 10 = 15.
    EXPECT_EQ(item->convertPointToView({0, 0}, window.get()), Point(15, 70));
    // A null view stands for the window's coordinates.
    EXPECT_EQ(item->convertPointToView({0, 0}, nullptr), Point(15, 70));
    EXPECT_EQ(scroller->convertPointFromView({15, 70}, nullptr), Point(5, 150));
    EXPECT_EQ(item->convertRectToView({0, 0, 50, 40}, scroller.get()), Rect(5, 150, 50, 40));

    // The turned view's top left corner (0, 0) lies at its centre (120, 110) plus the
    // quarter turn of (−20, −10).
    expectNear(turned->convertPointToView({0, 0}, window.get()), Point(130, 90));
    expectNear(turned->convertPointFromView({130, 90}, window.get()), Point(0, 0));
    Rect box = turned->convertRectToView(turned->bounds(), window.get());
    // A quarter turn swaps the sides of the 40 x 20 view.
    EXPECT_NEAR(box.width(), 20, 1e-9);
    EXPECT_NEAR(box.height(), 40, 1e-9);

    // Between two views of the tree, through their common top.
    expectNear(item->convertPointToView({0, 0}, turned.get()), turned->convertPointFromView({15, 70}, window.get()));
}

// On the manual clock an animation stays running until a test advances the time, so the tests can
// look at it midway.
class HitTesting : public testing_support::ManualClockFixture {};

TEST_F(HitTesting, PassesOverHiddenTransparentAndDeafViews)
{
    auto root = makeView({0, 0, 100, 100});
    auto back = makeView({0, 0, 100, 100});
    auto front = makeView({0, 0, 50, 50});
    auto child = makeView({10, 10, 20, 20});
    front->addSubview(child);
    root->addSubview(back);
    root->addSubview(front);

    // The deepest view under the point answers, and among siblings the one in front. A point
    // outside the root gives null.
    EXPECT_EQ(root->hitTest({15, 15}, nullptr), child);
    EXPECT_EQ(root->hitTest({40, 40}, nullptr), front);
    EXPECT_EQ(root->hitTest({80, 80}, nullptr), back);
    EXPECT_EQ(root->hitTest({150, 80}, nullptr), nullptr);

    // Each case switches one property of the front view on and off again. Switching back must
    // bring the child's answer back, so no case depends on the one before.
    struct Case { const char* name; std::function<void(bool)> set; };
    const Case cases[] = {
        {"hidden", [&](bool on) { front->setHidden(on); }},
        {"transparent", [&](bool on) { front->setAlpha(on ? 0.005 : 1); }},
        {"no interaction", [&](bool on) { front->setUserInteractionEnabled(!on); }},
    };
    for (const auto& c : cases) {
        c.set(true);
        // The front view and its subview are passed over; the view behind answers.
        EXPECT_EQ(root->hitTest({15, 15}, nullptr), back) << c.name;
        c.set(false);
        EXPECT_EQ(root->hitTest({15, 15}, nullptr), child) << c.name;
    }
    // Nearly transparent is still visible enough to touch.
    front->setAlpha(0.02);
    EXPECT_EQ(root->hitTest({15, 15}, nullptr), child);
}

TEST_F(HitTesting, AnimatedViewsTakeTouchesOnlyWhenAllowed)
{
    auto root = makeView({0, 0, 100, 100});
    auto moving = makeView({0, 0, 50, 50});
    root->addSubview(moving);
    // The alpha ends at 0.5, well above what counts as transparent, so only the running animation
    // can keep the touch away.
    View::animateWithDuration(0.5, [&] { moving->setAlpha(0.5); });
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), root);
    advance(0.5);
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), moving);

    View::animateWithDuration(0.5, 0, ui::ViewAnimationOptionAllowUserInteraction, [&] { moving->setAlpha(1); }, nullptr);
    // Checked without advancing the clock, so the animation has just begun and the option alone
    // lets the touch through.
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), moving);
}

TEST(Responder, ChainGoesThroughTheControllerThenTheSuperview)
{
    struct Controller : ui::Responder {};
    auto controller = std::make_shared<Controller>();
    auto root = makeView({});
    auto view = makeView({});
    root->addSubview(view);
    EXPECT_EQ(view->nextResponder(), root);
    view->setViewDelegate(controller);
    EXPECT_EQ(view->nextResponder(), controller);
    // This was the last shared reference. The view does not keep its delegate alive, and the chain
    // falls back to the superview.
    controller.reset();
    EXPECT_EQ(view->nextResponder(), root);
}
