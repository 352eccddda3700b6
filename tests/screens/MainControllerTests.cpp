/*
 * Runs the iPad's root screen, where categories, article list and article are panels of one stack
 * below a toolbar, and checks where the panels stand after a launch, a tap, a rotation, a web page
 * or a change of the banner. Tests that need the running application call launchRoot, which stores
 * the root that the fixture's helpers read; others make a root from its nib and hold it
 * themselves. Positions are read from the wrapper views the stack puts around its panels. Time is
 * moved on first, so that the animations have ended by then.
 */
#include "screens/MainController.h"

#include "comments/SVCommentsController.h"
#include "core/KestravaManager.h"
#include "kit/SVWelcomeScreen.h"
#include "kit/ZNPopoverController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceRotation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "platform/web/TestKit.h"
#include "screens/ArticleController.h"
#include "screens/CategoriesController.h"
#include "screens/SettingsController.h"
#include "screens/WebController.h"
#include "service/SVHTMLBannerView.h"
#include "store/Article.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

using namespace screens_testing;
using foundation::InterfaceOrientation;
using testing_support::Reply;

namespace {

// The panels get what the toolbar leaves: 1004 - 48 = 956 points in portrait and 748 - 48 = 700 in
// landscape.
constexpr double toolbarHeight = 48;
// The root view below the status bar.
constexpr double portraitHeight = 1004;
constexpr double landscapeHeight = 748;

// Whether the view shows the bundle's picture of that name (named pictures are shared).
bool showsPicture(const std::shared_ptr<gfx::Image>& image, const char* name)
{
    auto picture = gfx::Image::imageNamed(name);
    // A picture missing on either side counts as a mismatch, so a name that is not in the bundle
    // cannot pass.
    return image && picture && &image->buffer() == &picture->buffer();
}

// The running reader on an iPad, its root shown in the window, its list holding five posts.
class MainControllerTest : public ListTest {
protected:
    // Device, defaults and the scripted reply are set in the constructor because they have to
    // stand before the launch. The reply's total of 5 equals the posts it holds, so there is no
    // further page to ask for.
    MainControllerTest()
    {
        setDevice(foundation::DeviceProfile::ipad());
        foundation::UserDefaults::standard().setBool(true, "SVArticleWelcomeScreen");
        scriptPosts({Reply::text(postsReply(numberedPosts(1, 5), 5))});
    }

    // Banners of the bundle's static HTML files in the configuration, or none.
    void configureHTMLBanner(bool on)
    {
        // The tests switch both settings together and do so before a root is made, since the root
        // decides while it is built whether it gets a banner view.
        setConfiguration({"Banners"}, foundation::Value(on));
        setConfiguration({"ArticleHTMLBanners"}, foundation::Value(on));
    }

    // Gives null when there is no root or the first listing does not arrive, so an ASSERT_TRUE
    // around the call ends the test. After it the first article has been handed over and the
    // launch animations are done.
    std::shared_ptr<MainController> launchRoot()
    {
        launch();
        root = delegate()->mainController();
        if (!root || !waitForListing(root->articleListController()))
            return nullptr;
        settle();
        return root;
    }

    std::shared_ptr<ui::StackedPanelsController> stack() const { return root->mainStack(); }
    // A panel that is not in the stack has no wrapper and gives an empty rectangle.
    gfx::Rect wrapperFrame(const ui::ViewController& panel) const
    {
        auto wrapper = stack()->wrapperOfPanel(panel);
        return wrapper ? wrapper->frame() : gfx::Rect();
    }
    // This helper and the next dereference the stored root without a check, so the root must be
    // set before they are used.
    const ArticleController& articlePanel() const { return *root->currentArticleController(); }
    const FirstViewController& listPanel() const { return *root->articleListController(); }

    // The rotation is animated over 0.3 seconds; the second that passes afterwards lets it and the
    // panels' own moves end.
    void rotate(InterfaceOrientation orientation)
    {
        ui::rotateInterface(*delegate()->window(), orientation, 0.3);
        advance(1.0);
    }

    // Reads the listing as it stands at the call, newest post first. An index past its end throws;
    // the scripted reply allows 0 to 4.
    std::shared_ptr<Article> post(size_t index) const { return listPanel().listing().posts().at(index); }

    std::shared_ptr<MainController> root;
};

// The categories are the stack's root panel and so do not count among its panels, which hold the
// list and then the article, from bottom to top.
TEST_F(MainControllerTest, BuildsThePanelsAndTheirStackUnderTheToolbar)
{
    ASSERT_TRUE(launchRoot());
    ASSERT_TRUE(stack());
    EXPECT_EQ(stack()->rootPanel(), root->categoriesController());
    ASSERT_EQ(stack()->panels().size(), 2u);
    EXPECT_EQ(stack()->panels()[0], root->articleListController());
    EXPECT_EQ(stack()->panels()[1], root->currentArticleController());
    // 270 is the width of the categories: a panel resting there leaves them in full view, and the
    // other inset of 0 lets a panel cover them completely.
    EXPECT_EQ(stack()->largeLeftInset(), 270);
    EXPECT_EQ(stack()->leftInset(), 0);
    EXPECT_EQ(stack()->delegate(), root);
    EXPECT_EQ(stack()->parentViewController(), root);

    // The panels know each other as the list's screens expect.
    EXPECT_EQ(listPanel().mainController(), root);
    EXPECT_EQ(root->categoriesController()->articleListController(), root->articleListController());
    EXPECT_EQ(articlePanel().firstViewController(), root->articleListController());

    // The stack lies just below the toolbar and ends at the bottom of the screen.
    auto rootView = root->view();
    const auto& subviews = rootView->subviews();
    // Gives a view's place among the root's subviews. Later subviews are drawn over earlier ones,
    // so the toolbar coming right after the stack means that it lies directly above it.
    auto at = [&](const std::shared_ptr<ui::View>& view) { return std::find(subviews.begin(), subviews.end(), view) - subviews.begin(); };
    EXPECT_EQ(at(stack()->view()) + 1, at(root->_toolbar));
    EXPECT_EQ(root->_toolbar->frame(), gfx::Rect(0, 0, 768, toolbarHeight));
    EXPECT_EQ(stack()->view()->frame(), gfx::Rect(0, toolbarHeight, 768, portraitHeight - toolbarHeight));
    // Without autoresizing the stack does not stretch along with the root view, so its frame has
    // to be set anew for each orientation.
    EXPECT_EQ(stack()->view()->autoresizingMask(), ui::ViewAutoresizingNone);
    EXPECT_FALSE(root->topHTMLBannerView());

    // The toolbar's buttons lie inside it.
    for (const auto& button : {root->_settingsButton, root->_reloadButton, root->_articleListButton}) {
        ASSERT_TRUE(button);
        EXPECT_EQ(button->superview(), root->_toolbar);
        EXPECT_TRUE(gfx::Rect(0, 0, 768, toolbarHeight).contains(button->frame()));
    }
}

TEST_F(MainControllerTest, SizesThePanelsWithTheirShadows)
{
    ASSERT_TRUE(launchRoot());
    const double height = portraitHeight - toolbarHeight;
    struct Case {
        // A borrowed pointer; the root owns the panels and outlives the table.
        const ui::ViewController* panel;
        double width;
        double shadowOpacity;
        gfx::Size shadowOffset;
        double shadowRadius;
    };
    const Case cases[] = {
        {root->categoriesController().get(), 270, 0, {0, -3}, 3},
        {root->articleListController().get(), 320, 1, {-8, 0}, 10},
        {root->currentArticleController().get(), 768, 1, {-5, 0}, 5},
    };
    for (const auto& c : cases) {
        auto wrapper = stack()->wrapperOfPanel(*c.panel);
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(wrapper->frame().size, gfx::Size(c.width, height)) << c.width;
        const auto& layer = *wrapper->layer();
        EXPECT_EQ(layer.shadowOpacity(), c.shadowOpacity) << c.width;
        // The categories cast no shadow, so the offset and radius in their row of the table are
        // not compared.
        if (c.shadowOpacity == 0)
            continue;
        EXPECT_EQ(layer.shadowOffset(), c.shadowOffset) << c.width;
        EXPECT_EQ(layer.shadowRadius(), c.shadowRadius) << c.width;
        // The shadow is drawn from an explicit path, which has to match the wrapper's size or the
        // shadow would not fit the panel.
        ASSERT_TRUE(layer.shadowPath());
        EXPECT_EQ(layer.shadowPath()->boundingBox(), gfx::Rect(0, 0, c.width, height)) << c.width;
    }
}

TEST_F(MainControllerTest, TheFirstArticleFillsThePanelWithoutMovingItAndLaterOnesComeForward)
{
    ASSERT_TRUE(launchRoot());
    // The list's hand-off has run during the launch: the newest article is in the panel,
    // and the list is still in view at its place beside the categories.
    EXPECT_FALSE(root->firstTimeLoaded());
    ASSERT_TRUE(articlePanel().article());
    EXPECT_EQ(articlePanel().article()->postID(), post(0)->postID());
    EXPECT_EQ(wrapperFrame(listPanel()).origin.x, 270);
    // The article starts where the list ends, at 270 + 320 = 590, so 178 of the 768 points show
    // it.
    EXPECT_EQ(wrapperFrame(articlePanel()).origin.x, 590);

    // From the second article on the panel slides over to the left edge and covers the list.
    root->addArticleToArticlesStack(post(2));
    advance(1.0);
    EXPECT_EQ(articlePanel().article(), post(2));
    EXPECT_EQ(wrapperFrame(articlePanel()).origin.x, 0);
}

TEST_F(MainControllerTest, TheLaunchBringsTheListForwardUnderTheLaunchOverlay)
{
    // Calls launch directly because launchRoot waits until everything has settled, and by then the
    // overlay would be gone.
    launch();
    root = delegate()->mainController();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->firstTimeLoaded());
    auto overlay = delegate()->loaderImageView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), delegate()->navigationController()->view());
    advance(1.0);
    EXPECT_EQ(wrapperFrame(listPanel()).origin.x, 270);

    // Once an article has been shown, appearing again asks for no overlay.
    ASSERT_TRUE(waitForListing(root->articleListController()));
    // Gives the overlay time to go after the first listing has come in.
    advance(3.0);
    ASSERT_FALSE(delegate()->loaderImageView());
    // Calls the appearance method by hand, as a return to this screen would. A flag still set from
    // the launch would bring the overlay back.
    root->viewWillAppear(false);
    EXPECT_FALSE(delegate()->loaderImageView());
}

TEST_F(MainControllerTest, RotationBringsAPanelForwardAndSizesThePanelsForTheOrientation)
{
    ASSERT_TRUE(launchRoot());
    struct Case {
        InterfaceOrientation orientation;
        double width;
        double listWidth;
        double articleWidth;
        // Where the list and the article panel stand afterwards.
        double listX;
        double articleX;
        const char* background;
    };
    // The cases run one after another, each turning from the one before. In landscape the list
    // stands beside the categories and the article begins at 270 + 300 = 570; in portrait both
    // panels go to the left edge, with the article on top.
    const Case cases[] = {
        {InterfaceOrientation::LandscapeLeft, 1024, 300, 720, 270, 570, "SVBackgroundLand_iPad.jpg"},
        {InterfaceOrientation::PortraitUpsideDown, 768, 320, 768, 0, 0, "SVBackground_iPad.jpg"},
        {InterfaceOrientation::LandscapeRight, 1024, 300, 720, 270, 570, "SVBackgroundLand_iPad.jpg"},
        {InterfaceOrientation::Portrait, 768, 320, 768, 0, 0, "SVBackground_iPad.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        rotate(c.orientation);
        ASSERT_EQ(root->interfaceOrientation(), c.orientation);
        const double height = (c.width == 768 ? portraitHeight : landscapeHeight) - toolbarHeight;
        EXPECT_EQ(root->_toolbar->frame(), gfx::Rect(0, 0, c.width, toolbarHeight));
        EXPECT_EQ(stack()->view()->frame(), gfx::Rect(0, toolbarHeight, c.width, height));
        EXPECT_EQ(wrapperFrame(listPanel()).size, gfx::Size(c.listWidth, height));
        EXPECT_EQ(wrapperFrame(articlePanel()).size, gfx::Size(c.articleWidth, height));
        // The second value is 290 for a list 300 wide and 270 for one 320 wide, so the table's own
        // 270 or 0 is what is expected in each case.
        EXPECT_EQ(wrapperFrame(listPanel()).origin.x, std::min(c.listX, 320.0 - c.listWidth + 270));
        EXPECT_EQ(wrapperFrame(articlePanel()).origin.x, c.articleX);
        EXPECT_TRUE(showsPicture(root->_backgroundImageView->image(), c.background));
        // The article panel hears the rotation from the stack and takes its new size.
        EXPECT_EQ(articlePanel().interfaceOrientation(), c.orientation);
    }
}

TEST_F(MainControllerTest, TheToolbarReloadsAndShowsTheList)
{
    ASSERT_TRUE(launchRoot());
    // Brings the article over the list first, so that the list's return to 270 can be put down to
    // the button.
    root->addArticleToArticlesStack(post(1));
    advance(1.0);
    ASSERT_EQ(wrapperFrame(articlePanel()).origin.x, 0);

    // The launch has already made requests, so the reload is counted from here.
    const size_t before = postsRequests();
    ASSERT_TRUE(ui::testing::tap(root->_reloadButton));
    // The request reaches the site on the network's own thread.
    EXPECT_TRUE(waitFor([&] { return postsRequests() == before + 1 && !listPanel().requestingArticles(); }));
    advance(1.0);
    EXPECT_EQ(wrapperFrame(listPanel()).origin.x, 270);

    // Covers the list again, since the reload has just uncovered it.
    root->addArticleToArticlesStack(post(1));
    advance(1.0);
    ASSERT_TRUE(ui::testing::tap(root->_articleListButton));
    advance(1.0);
    EXPECT_EQ(wrapperFrame(listPanel()).origin.x, 270);

    // In landscape the list button uncovers the categories.
    rotate(InterfaceOrientation::LandscapeLeft);
    root->addArticleToArticlesStack(post(1));
    advance(1.0);
    // Only checks that the list covers part of the categories; otherwise the tap below would have
    // nothing to uncover.
    ASSERT_LT(wrapperFrame(listPanel()).origin.x, 270);
    ASSERT_TRUE(ui::testing::tap(root->_articleListButton));
    advance(1.0);
    EXPECT_EQ(wrapperFrame(listPanel()).origin.x, 270);
    EXPECT_EQ(wrapperFrame(articlePanel()).origin.x, 570);
}

TEST_F(MainControllerTest, AWebPagePanelStaysOnTopUntilClosedOrTheNextArticle)
{
    ASSERT_TRUE(launchRoot());
    auto first = foundation::URL::URLWithString(server().url("/page-one"));
    auto second = foundation::URL::URLWithString(server().url("/page-two"));
    ASSERT_TRUE(first && second);

    root->openWebURL(*first);
    advance(1.0);
    // Holding on to the first page keeps its address in use, so the later comparison with its
    // successor cannot match by chance.
    auto page = root->webController();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), first);
    ASSERT_EQ(stack()->panels().size(), 3u);
    EXPECT_EQ(stack()->panels()[2], page);
    // The page is 8 points narrower than the screen in portrait.
    EXPECT_EQ(wrapperFrame(*page).size, gfx::Size(760, portraitHeight - toolbarHeight));
    EXPECT_EQ(stack()->wrapperOfPanel(*page)->layer()->shadowOffset(), gfx::Size(-5, 0));

    // Another page takes the place of the first.
    root->openWebURL(*second);
    advance(1.0);
    ASSERT_EQ(stack()->panels().size(), 3u);
    EXPECT_NE(stack()->panels()[2], page);
    EXPECT_EQ(root->webController()->url(), second);

    // The page's close control takes the panel away.
    auto toolbar = root->webController()->toolbar();
    ASSERT_TRUE(toolbar && !toolbar->items().empty());
    // The close control is the first item of the page's toolbar.
    ASSERT_TRUE(ui::testing::tap(toolbar->viewForItem(*toolbar->items().front())));
    advance(1.0);
    EXPECT_FALSE(root->webController());
    EXPECT_EQ(stack()->panels().size(), 2u);

    // Opens a page once more, this time to show that the next article removes it without the close
    // control.
    root->openWebURL(*first);
    advance(1.0);
    ASSERT_EQ(stack()->panels().size(), 3u);
    root->addArticleToArticlesStack(post(3));
    advance(1.0);
    EXPECT_FALSE(root->webController());
    EXPECT_EQ(stack()->panels().size(), 2u);
    EXPECT_EQ(articlePanel().article(), post(3));
    EXPECT_EQ(wrapperFrame(articlePanel()).origin.x, 0);
}

TEST_F(MainControllerTest, TheSettingsPopoverPointsUpFromItsButtonUntilItsOwnDismissal)
{
    ASSERT_TRUE(launchRoot());
    ASSERT_TRUE(ui::testing::tap(root->_settingsButton));
    advance(1.0);
    auto popover = root->popoverSettingsController();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isPresented());
    EXPECT_EQ(popover->contentSize(), gfx::Size(320, 500));
    EXPECT_EQ(popover->arrowDirection(), unsigned(ZNPopoverArrowDirectionUp));
    EXPECT_EQ(popover->delegate(), root);
    auto settings = std::dynamic_pointer_cast<SettingsController>(popover->viewController());
    ASSERT_TRUE(settings);
    // The settings get the list as their root controller, not the main controller that opened
    // them.
    EXPECT_EQ(settings->rootController(), root->articleListController());
    EXPECT_EQ(settings->tableView()->style(), ui::TableViewStyle::Grouped);

    // Another popover's report changes nothing.
    auto other = ZNPopoverController::initWithViewController(std::make_shared<ui::ViewController>());
    // The root compares the reporting popover with its own; without that, a stranger's report
    // would make it drop a popover still on screen.
    root->popoverControllerDidDismissPopover(*other);
    EXPECT_EQ(root->popoverSettingsController(), popover);

    // The root lets its popover go when the dismissal is reported to it. The local pointer keeps
    // the object alive, so the test can still see that its view has left the window.
    popover->dismissPopoverAnimated(true);
    advance(1.0);
    EXPECT_FALSE(root->popoverSettingsController());
    EXPECT_FALSE(popover->view()->window());
}

TEST_F(MainControllerTest, DraggingTheArticlePanelTakesTheKeyboardFromTheCommentField)
{
    ASSERT_TRUE(launchRoot());
    auto article = root->currentArticleController();
    root->addArticleToArticlesStack(post(1));
    advance(1.0);
    // Opening the comments brings up the keyboard, which the rest of the test depends on.
    ASSERT_TRUE(ui::testing::tap(article->commentsButton()));
    advance(1.0);
    ASSERT_TRUE(article->commentsController());
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());

    // Reports a move of the list panel straight to the root: the keyboard goes only for the
    // article panel.
    root->stackedPanelsDidPanPanel(*stack(), *root->articleListController(), 40);
    advance(1.0);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());

    // The reader drags the article panel aside.
    ui::testing::drag(stack()->wrapperOfPanel(*article), {200, 0});
    advance(1.0);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

// Nothing the root hands out holds it: once its owner lets go, it goes with its panels.
TEST_F(MainControllerTest, TheRootAndItsPanelsGoWhenReleased)
{
    configureHTMLBanner(true);
    // Made without launching the application, so that this pointer is the root's only owner and
    // its reset can release it.
    auto made = MainController::initWithNibName("MainController_iPad");
    ASSERT_TRUE(waitForListing(made->articleListController()));
    made->openWebURL(*foundation::URL::URLWithString(server().url("/page")));
    advance(1.0);
    // Without a banner the weak pointer below would be expired from the start and prove nothing.
    ASSERT_TRUE(made->topHTMLBannerView());
    // Weak pointers, as strong ones would themselves keep alive what is expected to go.
    const std::weak_ptr<ui::ViewController> gone[] = {made, made->mainStack(), made->articleListController(),
        made->categoriesController(), made->currentArticleController(), made->webController()};
    std::weak_ptr<SVHTMLBannerView> banner = made->topHTMLBannerView();
    made.reset();
    // Work still waiting on the clock may hold a panel for a moment, so time passes before the
    // check.
    advance(1.0);
    for (const auto& controller : gone)
        EXPECT_TRUE(controller.expired());
    EXPECT_TRUE(banner.expired());
}

// The panels' views follow their wrappers through rotations, the banner place on or off.
TEST_F(MainControllerTest, PanelViewsFillTheirWrappersInEitherOrientation)
{
    struct Turn {
        InterfaceOrientation orientation;
        gfx::Rect frame;
    };
    // Both frames start at 20, below the status bar, and have the sizes the window would give the
    // root in that orientation.
    const Turn turns[] = {{InterfaceOrientation::LandscapeLeft, {0, 20, 1024, landscapeHeight}},
        {InterfaceOrientation::Portrait, {0, 20, 768, portraitHeight}}};
    for (bool banner : {false, true}) {
        configureHTMLBanner(banner);
        auto made = MainController::initWithNibName("MainController_iPad");
        for (const auto& turn : turns) {
            // This root is in no window that could turn it, so it is handed the orientation and
            // frame directly, with a duration of 0.
            made->rotateToInterfaceOrientation(turn.orientation, 0, turn.frame);
            advance(1.0);
            const std::shared_ptr<ui::ViewController> panels[] = {
                made->categoriesController(), made->articleListController(), made->currentArticleController()};
            for (const auto& panel : panels) {
                SCOPED_TRACE(testing::Message() << "banner " << banner << ", orientation " << int(turn.orientation));
                auto wrapper = made->mainStack()->wrapperOfPanel(*panel);
                ASSERT_TRUE(wrapper);
                EXPECT_EQ(panel->view()->superview(), wrapper);
                // The view must lie inside its wrapper and match its width exactly; its height may
                // be smaller.
                EXPECT_TRUE(wrapper->bounds().contains(panel->view()->frame()));
                EXPECT_EQ(panel->view()->frame().width(), wrapper->bounds().width());
            }
            // The list's background picture is 320 points wide: clipped, it stays in the
            // narrower landscape panel.
            EXPECT_TRUE(made->articleListController()->backgroundImageView->clipsToBounds());
        }
    }
}

class MainControllerBannerTest : public MainControllerTest {
protected:
    // Runs after the base constructor and still before any launch, so the root is built with its
    // banner.
    MainControllerBannerTest() { configureHTMLBanner(true); }

    // Toolbar, banner and a gap of 8 make 146, which leaves the panels 858 points in portrait and
    // 602 in landscape.
    static constexpr double top = toolbarHeight + 90 + 8;
};

TEST_F(MainControllerBannerTest, TheBannerStandsBetweenTheToolbarAndTheShorterPanels)
{
    ASSERT_TRUE(launchRoot());
    auto banner = root->topHTMLBannerView();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->superview(), root->view());
    // The banner keeps its size and is centred, with its left edge at 19 in portrait and at 147 in
    // landscape.
    EXPECT_EQ(banner->frame(), gfx::Rect((768 - 730) / 2.0, 48, 730, 90));
    EXPECT_FALSE(banner->isOpaque());
    EXPECT_EQ(stack()->view()->frame(), gfx::Rect(0, top, 768, portraitHeight - top));
    EXPECT_EQ(wrapperFrame(articlePanel()).size.height, portraitHeight - top);

    rotate(InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(banner->frame(), gfx::Rect((1024 - 730) / 2.0, 48, 730, 90));
    EXPECT_EQ(stack()->view()->frame(), gfx::Rect(0, top, 1024, landscapeHeight - top));

    // Any orientation that is not one of the two portrait ones takes the landscape height.
    rotate(InterfaceOrientation::Portrait);
    // The screen is in portrait with panels 858 high, so the 602 expected next can only come from
    // this call.
    root->setupViewWithOrientation(static_cast<InterfaceOrientation>(0));
    EXPECT_EQ(stack()->view()->frame().height(), landscapeHeight - top);
}

TEST_F(MainControllerBannerTest, TheBannerFadesWithTheInternetAndThePanelsFollow)
{
    ASSERT_TRUE(launchRoot());
    auto banner = root->topHTMLBannerView();
    ASSERT_TRUE(banner);

    // The opacity and the panels' new frame are set at once, but the banner is hidden only when
    // the fade has ended. Hiding it straight away would cut the fade short.
    root->bannerInternetStatusChanged(false);
    EXPECT_FALSE(KestravaManager::defaultManager()->showiPadStaticHTMLTopBanner());
    EXPECT_EQ(banner->alpha(), 0.0);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(stack()->view()->frame(), gfx::Rect(0, toolbarHeight, 768, portraitHeight - toolbarHeight));
    advance(0.3);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(banner->reloadInterval(), 60.0);
    EXPECT_EQ(banner->staticPosition(), "ipad_main_top");

    // On the way back the banner must be unhidden at once, or nothing would be seen of it fading
    // in, and the panels move down to 146 again.
    root->bannerInternetStatusChanged(true);
    EXPECT_TRUE(KestravaManager::defaultManager()->showiPadStaticHTMLTopBanner());
    EXPECT_EQ(banner->alpha(), 1.0);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(stack()->view()->frame(), gfx::Rect(0, top, 768, portraitHeight - top));
}

// A tap on the banner leaves the application through the platform's opener, which takes
// only http and https.
TEST_F(MainControllerBannerTest, ATapOnTheBannerHandsItsLinkToThePlatformsOpener)
{
    // The recorder is in place before the launch and only notes the addresses, so no link leaves
    // the test.
    auto opener = std::make_shared<ui::testing::RecordingURLOpener>();
    application().setURLOpener(opener);
    ASSERT_TRUE(launchRoot());
    auto banner = root->topHTMLBannerView();
    ASSERT_TRUE(banner);
    // There is no link to tap until the banner's page has loaded.
    ASSERT_TRUE(waitFor([&] { return banner->isLoaded(); }));
    ASSERT_TRUE(web::testing::tapLink(*banner, 0));
    // The link is handed on through the main run loop, so the opener has heard nothing until the
    // pending work has run.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(opener->opened(), std::vector<std::string>{server().url("/")});
}

TEST_F(MainControllerBannerTest, WithoutTheBannerInTheConfigurationThereIsNoBannerPlace)
{
    // Each pass makes a root of its own, because the banner is settled when the root is built. The
    // stack then starts at 146 with a banner and at 48 without.
    for (bool banner : {true, false}) {
        SCOPED_TRACE(banner);
        configureHTMLBanner(banner);
        auto made = MainController::initWithNibName("MainController_iPad");
        EXPECT_EQ(bool(made->topHTMLBannerView()), banner);
        EXPECT_EQ(made->htmlBannerEnabled(), banner);
        EXPECT_EQ(made->mainStack()->view()->frame().origin.y, banner ? top : toolbarHeight);
    }
}

} // namespace
