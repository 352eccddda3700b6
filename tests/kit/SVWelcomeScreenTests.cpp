/*
 * Follows the welcome overlay from being shown over a host's view to being tapped away, including
 * shows and hides that overlap a running fade. The overlay is a shared instance that is given a
 * host first and then shown with a kind; hiding it fades it out, writes that kind's flag in the
 * user defaults, takes it off the host and lets the shared instance go. Time moves only when a
 * test advances the fixture's clock, so the tests can look at the start, the middle and the end of
 * a fade.
 */
#include "kit/SVWelcomeScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

using gfx::Rect;

namespace {

// A host screen standing in the key window below the status bar; no shared overlay
// before or after.
class WelcomeScreen : public kit_testing::KitFixture {
protected:
    WelcomeScreen()
    {
        // The shared instance outlives a single test, so it is dropped here and again in the
        // destructor; an overlay left behind would still point to another test's host.
        SVWelcomeScreen::resetDefaultScreenForTesting();
        window->addSubview(host->view());
    }
    ~WelcomeScreen() override { SVWelcomeScreen::resetDefaultScreenForTesting(); }

    std::shared_ptr<SVWelcomeScreen> shownOverHost(SVWelcomeScreenType type)
    {
        auto screen = SVWelcomeScreen::defaultScreen();
        // The host must be set before the overlay is shown, because the overlay is added to the
        // host's view. The layout pass afterwards gives it its frame.
        screen->setViewController(host);
        SVWelcomeScreen::showType(type);
        window->layoutIfNeeded();
        return screen;
    }

    double shownAlpha(const ui::View& view) const
    {
        // Reads the opacity as animated at the run loop's present time. The layer's own value
        // would not tell how far a fade has come.
        return view.layer()->presentationAt(foundation::RunLoop::main().now()).opacity;
    }

    static bool flag(const char* key) { return foundation::UserDefaults::standard().boolForKey(key); }

    static bool shows(const std::shared_ptr<SVWelcomeScreen>& screen, const char* name)
    {
        return showsPicture(screen->imageView()->image(), name);
    }

    std::shared_ptr<ui::ViewController> host = std::make_shared<ui::ViewController>();
};

TEST_F(WelcomeScreen, FadesInOverTheHostsViewAtItsBoundsWithThePictureOfItsKind)
{
    auto screen = shownOverHost(SVWelcomeScreenTypeMain);
    // The window is 480 points high and the status bar takes 20, which leaves 460 for the host.
    // The overlay, placed in the host's own coordinates, starts at 0 and not at 20.
    EXPECT_EQ(host->view()->frame(), Rect(0, 20, 320, 460));
    EXPECT_EQ(screen->superview(), host->view());
    EXPECT_EQ(host->view()->subviews().back(), screen);
    EXPECT_EQ(screen->frame(), Rect(0, 0, 320, 460)) << "the host's bounds, not its frame";
    EXPECT_EQ(screen->imageView()->frame(), Rect(0, 0, 320, 460));
    EXPECT_EQ(screen->imageView()->contentMode(), ui::ContentMode::Center);
    EXPECT_EQ(screen->backgroundColor(), gfx::Color::grey(0, 0.6));
    EXPECT_TRUE(shows(screen, "SVMainWelcomeScreen_iPhone.png"));
    EXPECT_DOUBLE_EQ(shownAlpha(*screen), 0);
    advance(SVWelcomeScreen::fadeDuration);
    EXPECT_DOUBLE_EQ(shownAlpha(*screen), 1);
}

TEST_F(WelcomeScreen, ATapFadesItOutWritesTheKindsFlagAndLetsTheSharedInstanceGo)
{
    struct Case {
        SVWelcomeScreenType type;
        const char* flagWritten;
        const char* picture;
    };
    // The kind without a flag comes first because its check wants both flags unset; the two cases
    // after it write them, and they stay written.
    const Case cases[] = {
        {SVWelcomeScreenType(2), nullptr, nullptr},
        {SVWelcomeScreenTypeMain, "SVMainWelcomeScreen", "SVMainWelcomeScreen_iPhone.png"},
        {SVWelcomeScreenTypeArticle, "SVArticleWelcomeScreen", "SVArticleWelcomeScreen_iPhone.png"},
    };
    for (const auto& c : cases) {
        // Only a weak reference is kept, since a shared one in the test would itself keep the
        // overlay alive and hide whether it is let go.
        std::weak_ptr<SVWelcomeScreen> screen = shownOverHost(c.type);
        advance(SVWelcomeScreen::fadeDuration);
        ASSERT_FALSE(screen.expired());
        if (c.picture)
            EXPECT_TRUE(shows(screen.lock(), c.picture)) << c.type;
        else
            EXPECT_EQ(screen.lock()->imageView()->image(), nullptr) << "the veil alone";

        EXPECT_TRUE(ui::testing::tap(screen.lock()));
        EXPECT_FALSE(screen.expired()) << "kept alive while it fades";
        advance(SVWelcomeScreen::fadeDuration);
        EXPECT_TRUE(screen.expired()) << c.type;
        // Being off the host's view matters for the next round, which shows a new instance over
        // the same host.
        EXPECT_EQ(host->view()->subviews().size(), 0u);
        if (c.flagWritten) {
            EXPECT_TRUE(flag(c.flagWritten)) << c.type;
        } else {
            EXPECT_FALSE(flag("SVMainWelcomeScreen") || flag("SVArticleWelcomeScreen")) << "no flag of its own";
        }
    }

    // A dismissed kind stays away, also after a restart; before a new defaultScreen no
    // kind shows.
    SVWelcomeScreen::showType(SVWelcomeScreenType(2));
    EXPECT_TRUE(host->view()->subviews().empty());
    // The flags are written out before the restart, so that what follows relies on the stored
    // values.
    foundation::UserDefaults::standard().synchronize();
    restartManager();
    shownOverHost(SVWelcomeScreenTypeMain);
    shownOverHost(SVWelcomeScreenTypeArticle);
    EXPECT_TRUE(host->view()->subviews().empty());
}

TEST_F(WelcomeScreen, ShowingItAgainFadesItInAgainAndOneTapStillHidesIt)
{
    auto screen = shownOverHost(SVWelcomeScreenTypeMain);
    advance(SVWelcomeScreen::fadeDuration);
    // A view added later covers the overlay; showing it again has to bring it back to the front.
    host->view()->addSubview(std::make_shared<ui::View>(Rect(0, 0, 10, 10)));
    SVWelcomeScreen::showType(SVWelcomeScreenTypeMain);
    EXPECT_EQ(host->view()->subviews().back(), screen) << "on top again";
    // The second showing starts its fade from 0 although the overlay was already fully visible.
    EXPECT_DOUBLE_EQ(shownAlpha(*screen), 0);
    // Two showings leave two gesture recognizers on the overlay. The single tap below must
    // nevertheless end in one clean removal.
    EXPECT_EQ(screen->gestureRecognizers().size(), 2u);
    advance(SVWelcomeScreen::fadeDuration);

    EXPECT_TRUE(ui::testing::tap(screen));
    advance(SVWelcomeScreen::fadeDuration);
    EXPECT_EQ(screen->superview(), nullptr);
    EXPECT_NE(SVWelcomeScreen::defaultScreen(), screen);
}

TEST_F(WelcomeScreen, ASecondHideWhileItFadesChangesNothing)
{
    auto screen = shownOverHost(SVWelcomeScreenTypeMain);
    advance(SVWelcomeScreen::fadeDuration);
    screen->hide();
    advance(SVWelcomeScreen::fadeDuration / 2);
    // Comes halfway through the first fade. The overlay must still be gone after the remaining
    // half, so the second hide neither cuts the fade short nor starts it over.
    screen->hide();
    EXPECT_EQ(screen->superview(), host->view());
    advance(SVWelcomeScreen::fadeDuration / 2);
    EXPECT_EQ(screen->superview(), nullptr);
    auto next = SVWelcomeScreen::defaultScreen();
    EXPECT_NE(next, screen);
    // Waits a full fade longer, so that anything the second hide might have left to finish has had
    // its time before the new shared instance is checked.
    advance(SVWelcomeScreen::fadeDuration);
    EXPECT_EQ(SVWelcomeScreen::defaultScreen(), next) << "the late hide left the new instance alone";
}

TEST_F(WelcomeScreen, AnOwnInstanceThatHidesLeavesTheSharedOneInPlace)
{
    auto shared = SVWelcomeScreen::defaultScreen();
    // This instance is made directly and is not the one defaultScreen hands out. Hiding it writes
    // its kind's flag all the same, but the shared one must stay.
    auto own = SVWelcomeScreen::initWithType(SVWelcomeScreenTypeArticle);
    EXPECT_EQ(own->type(), SVWelcomeScreenTypeArticle);
    host->view()->addSubview(own);
    own->hide();
    advance(SVWelcomeScreen::fadeDuration);
    EXPECT_EQ(own->superview(), nullptr);
    EXPECT_EQ(SVWelcomeScreen::defaultScreen(), shared);
    EXPECT_TRUE(flag("SVArticleWelcomeScreen"));
}

// The dismissal's fade-out is replaced by the show's fade-in, which ends it: the overlay
// goes and the next defaultScreen makes a new one.
TEST_F(WelcomeScreen, AShowDuringTheFadeOutEndsWithTheOverlayRemoved)
{
    auto screen = shownOverHost(SVWelcomeScreenTypeArticle);
    advance(SVWelcomeScreen::fadeDuration);
    EXPECT_TRUE(ui::testing::tap(screen));
    // Stops in the middle of the fade-out, while the overlay is still on the host's view.
    advance(0.1);
    SVWelcomeScreen::showType(SVWelcomeScreenTypeMain);
    advance(SVWelcomeScreen::fadeDuration);
    EXPECT_EQ(screen->superview(), nullptr);
    EXPECT_NE(SVWelcomeScreen::defaultScreen(), screen);
    // The tap came while the article kind was showing, so the main kind does not count as
    // dismissed.
    EXPECT_FALSE(flag("SVMainWelcomeScreen"));
}

// An article screen makes itself the host each time it is built, also when its kind was
// dismissed long ago and nothing shows; once it has gone, the kept instance has no host.
TEST_F(WelcomeScreen, AHostThatHasGoneReadsAsNone)
{
    // Set beforehand, as if the article kind had been dismissed earlier, so that showing it only
    // leaves the host behind.
    foundation::UserDefaults::standard().setBool(true, "SVArticleWelcomeScreen");
    auto screen = SVWelcomeScreen::defaultScreen();
    {
        auto article = std::make_shared<ui::ViewController>();
        window->addSubview(article->view());
        screen->setViewController(article);
        SVWelcomeScreen::showType(SVWelcomeScreenTypeArticle);
        EXPECT_EQ(screen->superview(), nullptr);
        // The window holds the view as well, so it is taken out before the block ends and the
        // controller goes. The overlay must not keep its host alive.
        article->view()->removeFromSuperview();
    }
    EXPECT_EQ(screen->viewController(), nullptr);
    screen->setFrame({0, 0, 100, 100});
    screen->layoutSubviews();
    // With no host there are no bounds to fill, so layout shrinks the overlay from 100 by 100 to
    // nothing.
    EXPECT_EQ(screen->frame(), Rect(0, 0, 0, 0));
    // The main kind has no flag yet, so here it is the missing host, and not an earlier dismissal,
    // that keeps the overlay out.
    SVWelcomeScreen::showType(SVWelcomeScreenTypeMain);
    EXPECT_EQ(screen->superview(), nullptr) << "added nowhere";
}

TEST_F(WelcomeScreen, OnAPadThePictureFollowsTheHostsOrientation)
{
    setDevice(foundation::DeviceProfile::ipad());
    window->setFrame({0, 0, 768, 1024});
    // The host's view is taken out and added again so that it is placed anew in the larger window:
    // 1024 - 20 = 1004 points high.
    host->view()->removeFromSuperview();
    window->addSubview(host->view());
    auto screen = shownOverHost(SVWelcomeScreenTypeMain);
    EXPECT_EQ(screen->frame(), Rect(0, 0, 768, 1004));
    EXPECT_TRUE(shows(screen, "SVMainWelcomeScreen_iPad.png"));

    host->setInterfaceOrientation(foundation::InterfaceOrientation::LandscapeLeft);
    host->view()->setFrame({0, 20, 1024, 748});
    // Orientation and size are changed on the host only; the overlay picks both up in its own
    // layout, where it also chooses the picture.
    screen->layoutSubviews();
    EXPECT_TRUE(shows(screen, "SVMainWelcomeLandscapeScreen_iPad.png"));
    EXPECT_EQ(screen->frame(), Rect(0, 0, 1024, 748));

    // A new kind changes the picture in the next layout as well, and keeps to the landscape
    // version.
    screen->setType(SVWelcomeScreenTypeArticle);
    screen->layoutSubviews();
    EXPECT_TRUE(shows(screen, "SVArticleWelcomeLandscapeScreen_iPad.png"));
}

} // namespace
