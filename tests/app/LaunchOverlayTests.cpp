/*
 * Checks the picture that the application delegate lays over the first screen at start-up: which
 * image it takes, how it covers its host, when it fades and what happens when a second one is
 * shown. Most tests hand the delegate a bare view controller; the timing test goes through a real
 * launch. Time is moved with advance(), so the delays are exact and cost no waiting. Where an
 * overlay is expected to be gone, the main loop's pending work is run first, so that the end of
 * the fade has been handled.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "tests/app/AppFixture.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>

using app_testing::AppTest;

namespace {

class LaunchOverlayTest : public AppTest {
protected:
    // Looks at direct subviews and tells an overlay by its being an image view, so a host with
    // image views of its own would be counted wrongly.
    static size_t overlaysIn(const ui::View& view)
    {
        return std::count_if(view.subviews().begin(), view.subviews().end(),
            [](const auto& subview) { return std::dynamic_pointer_cast<ui::ImageView>(subview) != nullptr; });
    }
    // The alpha cannot tell this: it takes its final value as soon as the fade begins, while the
    // animation on the layer lives as long as the fade.
    static bool isFading(const ui::View& view) { return view.layer()->animationForKey("opacity") != nullptr; }
};

TEST_F(LaunchOverlayTest, ShowsTheLaunchImageOfTheScreenAndTheHostsOrientation)
{
    using foundation::InterfaceOrientation;
    struct Case {
        foundation::DeviceProfile device;
        InterfaceOrientation orientation;
        const char* image;
        gfx::Size size;
    };
    // The sizes are in points. On the tablet the two landscape cases swap width and height, 1024
    // by 768 instead of 768 by 1024, and both directions of each orientation share one image.
    const Case cases[] = {
        {foundation::DeviceProfile::iphone(), InterfaceOrientation::Portrait, "Default.png", {320, 480}},
        {foundation::DeviceProfile::iphone4inch(), InterfaceOrientation::Portrait, "Default-568h.png", {320, 568}},
        // A phone chooses by its screen alone.
        {foundation::DeviceProfile::iphone(), InterfaceOrientation::LandscapeRight, "Default.png", {320, 480}},
        {foundation::DeviceProfile::ipad(), InterfaceOrientation::Portrait, "Default-Portrait.png", {768, 1024}},
        {foundation::DeviceProfile::ipad(), InterfaceOrientation::PortraitUpsideDown, "Default-Portrait.png", {768, 1024}},
        {foundation::DeviceProfile::ipad(), InterfaceOrientation::LandscapeRight, "Default-Landscape.png", {1024, 768}},
        {foundation::DeviceProfile::ipad(), InterfaceOrientation::LandscapeLeft, "Default-Landscape.png", {1024, 768}},
    };
    for (const auto& c : cases) {
        // The device comes first, because both the delegate's choice and the expected image below
        // are looked up for the current one. All cases use the same delegate, so each call also
        // replaces the overlay of the case before.
        setDevice(c.device);
        auto host = std::make_shared<ui::ViewController>();
        host->setInterfaceOrientation(c.orientation);
        delegate()->initLoaderViewInController(host);

        auto overlay = delegate()->loaderImageView();
        ASSERT_TRUE(overlay) << c.image;
        ASSERT_TRUE(overlay->image()) << c.image;
        EXPECT_EQ(overlay->image(), gfx::Image::imageNamed(c.image)) << c.image;
        EXPECT_EQ(overlay->image()->size(), c.size) << c.image;
    }
}

TEST_F(LaunchOverlayTest, CoversTheHostViewAndKeepsTheImageOnItsBottomEdge)
{
    auto host = std::make_shared<ui::ViewController>();
    // Gives the host a subview already, so that finding the overlay last shows that it lies on
    // top.
    host->view()->addSubview(std::make_shared<ui::View>(gfx::Rect(0, 0, 10, 10)));
    // The origin is not zero on purpose: the overlay must fill the host's own coordinates, from 0
    // to 460, and an overlay that took over the host's frame would start at 20 and fail.
    host->view()->setFrame({0, 20, 320, 460});
    delegate()->initLoaderViewInController(host);

    auto overlay = delegate()->loaderImageView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(host->view()->subviews().back(), overlay);
    EXPECT_EQ(overlay->frame(), gfx::Rect(0, 0, 320, 460));
    EXPECT_EQ(overlay->autoresizingMask(), ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    EXPECT_EQ(overlay->contentMode(), ui::ContentMode::Bottom);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1.0);
}

TEST_F(LaunchOverlayTest, StaysOneAndAHalfSecondsThenFadesOverHalfASecondAndGoes)
{
    launch();
    auto overlay = delegate()->loaderImageView();
    ASSERT_TRUE(overlay);
    auto host = overlay->superview();
    ASSERT_TRUE(host);

    // Just short of the 1.5 seconds; the next step of 0.01 reaches them.
    advance(1.49);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1.0);
    EXPECT_FALSE(isFading(*overlay));

    advance(0.01);
    // The view's alpha is already 0 when the fade starts; what is on screen is the layer's
    // presentation, read below.
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0.0);
    ASSERT_TRUE(isFading(*overlay));
    EXPECT_DOUBLE_EQ(overlay->layer()->animationForKey("opacity")->duration(), 0.5);
    EXPECT_EQ(overlay->superview(), host);

    // Half of the fade's 0.5 seconds. The limits are wide so that the test does not depend on the
    // easing curve; a linear one would give 0.5.
    advance(0.25);
    double shown = overlay->layer()->presentation().opacity;
    EXPECT_GT(shown, 0.2);
    EXPECT_LT(shown, 0.8);
    EXPECT_EQ(overlay->superview(), host);

    // Two seconds after launch the fade is over. The test's own pointers keep the overlay and the
    // host alive, so both can still be examined after the removal.
    advance(0.25);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(delegate()->loaderImageView(), nullptr);
    EXPECT_EQ(overlaysIn(*host), 0u);
}

// An overlay left beneath a newer one would never be faded and would hide the screen for
// good: the newer one takes its place, and each gets its full time.
TEST_F(LaunchOverlayTest, ASecondOverlayReplacesTheFirstAndGetsItsOwnFullTime)
{
    auto host = std::make_shared<ui::ViewController>();
    delegate()->initLoaderViewInController(host);
    auto first = delegate()->loaderImageView();
    // The first overlay is due to fade at 1.5 seconds. The second is made at 1.0 and so is due at
    // 2.5.
    advance(1.0);
    delegate()->initLoaderViewInController(host);
    auto second = delegate()->loaderImageView();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(overlaysIn(*host->view()), 1u);

    // When the first one's time is up, the second one still shows.
    advance(0.5);
    EXPECT_DOUBLE_EQ(second->alpha(), 1.0);
    EXPECT_FALSE(isFading(*second));

    // Now at 2.5 seconds, the second overlay's own time; its fade ends at 3.0.
    advance(1.0);
    EXPECT_TRUE(isFading(*second));
    advance(0.5);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(overlaysIn(*host->view()), 0u);
}

TEST_F(LaunchOverlayTest, AnOverlayShownWhileTheLastOneFadesOutlivesThatFade)
{
    auto host = std::make_shared<ui::ViewController>();
    delegate()->initLoaderViewInController(host);
    auto first = delegate()->loaderImageView();
    // The first overlay fades from 1.5 to 2.0 seconds, so this is the middle of its fade. The
    // second one, made now, is due at 3.25.
    advance(1.75);
    ASSERT_TRUE(isFading(*first));

    delegate()->initLoaderViewInController(host);
    auto second = delegate()->loaderImageView();
    EXPECT_EQ(first->superview(), nullptr);
    // The first fade ends while the second overlay shows; it takes only its own view.
    advance(0.5);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(delegate()->loaderImageView(), second);
    EXPECT_EQ(second->superview(), host->view());
    EXPECT_DOUBLE_EQ(second->alpha(), 1.0);

    // Reaches 3.25 seconds, when the second overlay has had its full 1.5; half a second later it
    // is gone too.
    advance(1.0);
    EXPECT_TRUE(isFading(*second));
    advance(0.5);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(overlaysIn(*host->view()), 0u);
    EXPECT_EQ(delegate()->loaderImageView(), nullptr);
}

} // namespace
