/*
 * Exercises a container that lays panels side by side and lets later ones cover earlier ones,
 * checking positions, appearance calls, slides and drags. The fixture shows the stack in a window
 * and pushes panels into it; the tests then read frames, where a wrapper's own frame says where
 * its panel is headed and the layer's presentation where it is drawn at that moment. Panels write
 * their appearance calls to one shared journal, so the order across panels can be compared. Slides
 * end once the test's clock has advanced by the stack's animation duration. The drag tests start
 * from a derived fixture whose last panel is already forward.
 */
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackedPanelsController.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/UIFixture.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ui;
using foundation::InterfaceOrientation;
using gfx::Rect;
namespace kit = ui::testing;

namespace {

using Journal = std::vector<std::string>;

// A panel that notes its appearance calls; its view has the size it is made with.
class Panel : public ViewController {
public:
    Panel(std::string name, Journal& journal, double width) : name(std::move(name)), journal(journal), width(width) {}

    // The height of 500 is just a start: once the panel is in the stack, its view takes the size
    // of its wrapper.
    void loadView() override { setView(std::make_shared<View>(Rect(0, 0, width, 500))); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void note(const std::string& call) { journal.push_back(name + ":" + call); }

    std::string name;
    // A reference to the fixture's journal, which must outlive the panel, since a panel can still
    // note calls while it slides out.
    Journal& journal;
    double width;
};

struct PanRecorder : StackedPanelsDelegate {
    void stackedPanelsDidPanPanel(StackedPanelsController&, ViewController& panel, double offset) override
    {
        panned.push_back(&panel);
        offsets.push_back(offset);
    }
    // Plain pointers, used for comparing identity and never followed, so they keep no panel alive.
    std::vector<ViewController*> panned;
    std::vector<double> offsets;
};

// A pad's stack as the reader's iPad root sets it up: a root panel 270 wide, the large left
// inset 270, the left inset 0, panels as tall as the stack.
class StackedPanels : public testing_support::UIFixture {
protected:
    StackedPanels() { foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::ipad()); }

    std::shared_ptr<Panel> makePanel(const std::string& name, double width)
    {
        return std::make_shared<Panel>(name, journal, width);
    }

    // The stack's view fills a window of the given width, on screen.
    void show(double width, double height = 700)
    {
        // The window and the stack's view get the same origin and size, so panel positions are
        // also window positions, which the tests that lift a finger at a fixed point depend on.
        window->setFrame(Rect(0, 0, width, height));
        stack->view()->setFrame(Rect(0, 0, width, height));
        stack->setLargeLeftInset(270);
        stack->setLeftInset(0);
        stack->setPanelWidth(*root, 270);
        window->addSubview(stack->view());
        kit::advance(0);
    }

    void push(const std::shared_ptr<Panel>& panel, double width, bool animated = false)
    {
        // The push has to come first, because a width or height for a panel the stack does not
        // know is ignored. The layout pass at the end then places the panels by the sizes just
        // set.
        stack->pushPanel(panel, animated);
        stack->setPanelWidth(*panel, width);
        stack->setPanelHeight(*panel, stack->view()->bounds().height());
        stack->layoutPanels();
    }

    // Reads the wrapper's frame, which holds the target even while a slide is running. The panel
    // must be in the stack, since there is no wrapper for an unknown one and the result is
    // followed unchecked.
    double x(const std::shared_ptr<ViewController>& panel) const { return stack->wrapperOfPanel(*panel)->frame().minX(); }
    std::vector<double> positions() const
    {
        std::vector<double> all;
        // The root is not among panels(), so the first number belongs to the first pushed panel.
        for (const auto& panel : stack->panels())
            all.push_back(x(panel));
        return all;
    }
    double shownX(const std::shared_ptr<ViewController>& panel) const
    {
        // Reads what is on screen right now, so during a slide it lies between the old and the new
        // place.
        return stack->wrapperOfPanel(*panel)->layer()->presentation().frame().minX();
    }

    // These three are initialised in this order: the root binds a reference to the journal, and
    // the stack is built around the root.
    Journal journal;
    std::shared_ptr<Panel> root = makePanel("root", 270);
    std::shared_ptr<StackedPanelsController> stack = std::make_shared<StackedPanelsController>(root);
};

} // namespace

// The iPad's real numbers: portrait 768 wide with a list of 320 and an article of 768,
// landscape 1024 with 300 and 720, and a web page pushed on top (760 / 720).
TEST_F(StackedPanels, PlacesThePanelsForEachArrangement)
{
    enum class Step { Uncover, FrontFirst, FrontSecond, PushThird, PopSecond };
    struct Case {
        const char* what;
        double width;
        double leftInset;
        double first, second, third;
        Step step;
        std::vector<double> expected;
    };
    // Uncovered, panels line up from 270: 270, then 270 + 320 = 590. A panel brought forward ends
    // at the stack's right edge, 1024 - 720 = 304, and the one before it ends where that one
    // begins, 304 - 300 = 4. Neither goes left of the left inset, so in portrait 768 - 768 = 0
    // puts the list at 0 as well. Nor does a panel go right of its uncovered place: at 1400 the
    // article already ends at 590 + 768 = 1358 and stays.
    const Case cases[] = {
        {"portrait, uncovered", 768, 0, 320, 768, 760, Step::Uncover, {270, 590}},
        {"portrait, list forward: it already ends inside", 768, 0, 320, 768, 760, Step::FrontFirst, {270, 590}},
        {"portrait, article forward: everything under it", 768, 0, 320, 768, 760, Step::FrontSecond, {0, 0}},
        {"portrait, web page pushed", 768, 0, 320, 768, 760, Step::PushThird, {0, 0, 8}},
        {"portrait, article popped: the list comes forward", 768, 0, 320, 768, 760, Step::PopSecond, {270}},
        {"landscape, uncovered", 1024, 0, 300, 720, 720, Step::Uncover, {270, 570}},
        {"landscape, list forward", 1024, 0, 300, 720, 720, Step::FrontFirst, {270, 570}},
        {"landscape, article forward: the list shows whole beside it", 1024, 0, 300, 720, 720, Step::FrontSecond,
            {4, 304}},
        {"landscape, web page pushed: the article under it down to the left inset", 1024, 0, 300, 720, 720,
            Step::PushThird, {0, 0, 304}},
        {"landscape, article popped", 1024, 0, 300, 720, 720, Step::PopSecond, {270}},
        {"left inset 50: nothing goes left of it", 768, 50, 320, 768, 760, Step::FrontSecond, {50, 50}},
        {"wide stack: a panel forward stays at its uncovered place", 1400, 0, 320, 768, 760, Step::FrontSecond,
            {270, 590}},
    };
    for (const auto& c : cases) {
        // Each case gets a new stack around the same root, so panels pushed in the case before
        // take no part.
        stack = std::make_shared<StackedPanelsController>(root);
        show(c.width);
        // Must follow show(), which sets the left inset to 0.
        stack->setLeftInset(c.leftInset);
        auto first = makePanel("first", c.first);
        auto second = makePanel("second", c.second);
        auto third = makePanel("third", c.third);
        push(first, c.first);
        push(second, c.second);
        switch (c.step) {
        case Step::Uncover:
            stack->uncoverRootPanel(false);
            break;
        case Step::FrontFirst:
            stack->bringPanelToFront(first, false);
            break;
        case Step::FrontSecond:
            // The list goes forward first, so the case also shows that the last panel brought
            // forward decides the arrangement.
            stack->bringPanelToFront(first, false);
            stack->bringPanelToFront(second, false);
            break;
        case Step::PushThird:
            push(third, c.third);
            break;
        case Step::PopSecond:
            stack->popPanel(second, false);
            break;
        }
        EXPECT_EQ(positions(), c.expected) << c.what;
        EXPECT_EQ(x(root), 0) << c.what;
        // Takes out the stack's view that show() added last; otherwise the next case would put its
        // view on top of this one.
        window->subviews().back()->removeFromSuperview();
    }
}

TEST_F(StackedPanels, WrapsEachPanelInAViewItFillsWithLaterPanelsInFront)
{
    show(768);
    auto list = makePanel("list", 320);
    auto article = makePanel("article", 768);
    push(list, 320);
    push(article, 768);

    auto container = stack->view();
    // The root has a wrapper too, hence three for two pushed panels. The order of subviews is the
    // drawing order, so the root lies at the back.
    ASSERT_EQ(container->subviews().size(), 3u);
    EXPECT_EQ(container->subviews()[0], stack->wrapperOfPanel(*root));
    EXPECT_EQ(container->subviews()[1], stack->wrapperOfPanel(*list));
    EXPECT_EQ(container->subviews()[2], stack->wrapperOfPanel(*article));
    EXPECT_EQ(stack->childViewControllers(), (std::vector<std::shared_ptr<ViewController>>{root, list, article}));

    stack->setPanelWidth(*list, 300);
    stack->setPanelHeight(*list, 650);
    EXPECT_EQ(list->view()->superview(), stack->wrapperOfPanel(*list));
    EXPECT_EQ(list->view()->frame(), Rect(0, 0, 300, 650)) << "the panel's view follows its wrapper";
    EXPECT_EQ(stack->wrapperOfPanel(*list)->frame(), Rect(0, 0, 300, 650));
    // The width stays at the 300 set before, while the height becomes 0.
    stack->setPanelWidth(*list, std::nan(""));
    stack->setPanelHeight(*list, -20);
    EXPECT_EQ(stack->wrapperOfPanel(*list)->frame(), Rect(0, 0, 300, 0)) << "no number is ignored, below 0 is 0";
    stack->setPanelHeight(*list, 650);

    // None of the calls that follow may change the stack: a panel it never got, its root, null,
    // and a panel it already holds. The checks after them compare the panel list, the number of
    // wrappers and the positions.
    auto stranger = makePanel("stranger", 100);
    EXPECT_EQ(stack->wrapperOfPanel(*stranger), nullptr);
    stack->setPanelWidth(*stranger, 50);
    stack->bringPanelToFront(stranger, false);
    stack->popPanel(stranger, false);
    stack->popPanel(root, false);
    stack->popPanel(nullptr, false);
    stack->pushPanel(list, false);
    stack->pushPanel(root, false);
    stack->pushPanel(nullptr, false);
    EXPECT_EQ(stack->panels(), (std::vector<std::shared_ptr<ViewController>>{list, article}))
        << "unknown panels, the root and a second push change nothing";
    EXPECT_EQ(container->subviews().size(), 3u);
    // The article is as wide as the stack, so it sits at 768 - 768 = 0, and the list under it is
    // held at the left inset of 0.
    EXPECT_EQ(positions(), (std::vector<double>{0, 0}));
}

TEST_F(StackedPanels, PanelsHearAppearanceAsTheyComeAndGo)
{
    auto list = makePanel("list", 320);
    // Pushed before the stack is on screen. The journal is not cleared before the next check, so
    // that check also shows that this push announced nothing by itself.
    push(list, 320);
    show(768);
    EXPECT_EQ(journal, (Journal{"root:willAppear", "list:willAppear", "root:didAppear", "list:didAppear"}));

    journal.clear();
    auto article = makePanel("article", 768);
    // With animation, willAppear comes at once and didAppear waits for the end of the slide,
    // although the helper runs a layout pass in between.
    push(article, 768, true);
    EXPECT_EQ(journal, (Journal{"article:willAppear"}));
    kit::advance(StackedPanelsController::animationDuration);
    EXPECT_EQ(journal, (Journal{"article:willAppear", "article:didAppear"}));

    journal.clear();
    auto web = makePanel("web", 760);
    push(web, 760);
    EXPECT_EQ(journal, (Journal{"web:willAppear", "web:didAppear"})) << "unanimated: at once";

    journal.clear();
    std::weak_ptr<Panel> weakWeb = web;
    // Popping the article takes the web page with it, since that lies after it in the stack.
    stack->popPanel(article, true);
    // Drops the test's own reference while the panel is still sliding. The stack has to keep it
    // alive until didDisappear was delivered, and the expired weak pointer below shows that it
    // lets go afterwards.
    web.reset();
    EXPECT_EQ(journal, (Journal{"article:willDisappear", "web:willDisappear"}));
    EXPECT_EQ(stack->panels(), (std::vector<std::shared_ptr<ViewController>>{list}));
    // The article leaves its parent as soon as it is popped, while its view stays in the window
    // until the slide is over.
    EXPECT_EQ(article->parentViewController(), nullptr);
    kit::advance(StackedPanelsController::animationDuration);
    EXPECT_EQ(journal, (Journal{"article:willDisappear", "web:willDisappear", "article:didDisappear", "web:didDisappear"}))
        << "a popped panel its owner let go of still hears it";
    EXPECT_EQ(article->view()->window(), nullptr);
    EXPECT_TRUE(weakWeb.expired());

    journal.clear();
    // Taking the container off screen passes both phases on to its children: willDisappear for
    // root and list first, then didDisappear for both.
    stack->view()->removeFromSuperview();
    EXPECT_EQ(journal, (Journal{"root:willDisappear", "list:willDisappear", "root:didDisappear", "list:didDisappear"}));
}

TEST_F(StackedPanels, PushedPanelEntersAtTheRightOfTheLastAndPoppedOnesSlideOut)
{
    show(1024);
    auto list = makePanel("list", 300);
    push(list, 300);
    stack->uncoverRootPanel(false);

    auto article = makePanel("article", 720);
    // Pushed directly and not through the helper, so no width is set. The 304 expected below is
    // 1024 - 720, from the width the panel's own view was made with.
    stack->pushPanel(article, true);
    stack->layoutPanels();
    kit::advance(0);
    // The slide starts where the list ends in its uncovered place, 270 + 300 = 570.
    EXPECT_EQ(shownX(article), 570) << "right of the list; the owner's layout pass leaves the slide running";
    kit::advance(StackedPanelsController::animationDuration / 2);
    // The list moves from 270 to 4 during the same slide, so halfway through it must lie strictly
    // between the two.
    EXPECT_GT(shownX(list), 4);
    EXPECT_LT(shownX(list), 270);
    kit::advance(StackedPanelsController::animationDuration / 2);
    EXPECT_EQ(shownX(article), 304);
    EXPECT_EQ(shownX(list), 4);

    // Fetched before the pop, because the test goes on watching the wrapper after its panel has
    // left the stack.
    auto articleWrapper = stack->wrapperOfPanel(*article);
    stack->popPanel(article, true);
    kit::advance(StackedPanelsController::animationDuration / 2);
    EXPECT_GT(articleWrapper->layer()->presentation().frame().minX(), 304);
    EXPECT_EQ(articleWrapper->superview(), stack->view()) << "still sliding";
    kit::advance(StackedPanelsController::animationDuration / 2);
    EXPECT_EQ(articleWrapper->superview(), nullptr);
    // With nothing to its right any more, the list returns to its uncovered place.
    EXPECT_EQ(shownX(list), 270);
}

TEST_F(StackedPanels, ChildrenTakeTheContainersOrientation)
{
    show(768, 1024);
    auto list = makePanel("list", 320);
    push(list, 320);
    for (auto orientation : {InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown,
             InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight})
        EXPECT_TRUE(stack->shouldAutorotateToInterfaceOrientation(orientation));

    // The last argument is the frame after the turn. Both children are checked after the full 0.3
    // seconds, when the rotation has ended.
    ASSERT_TRUE(stack->rotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft, 0.3, Rect(0, 0, 1024, 768)));
    kit::advance(0.3);
    EXPECT_EQ(root->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(list->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);

    // A panel that was not there for the rotation must take the container's present orientation
    // when it is pushed.
    auto article = makePanel("article", 720);
    push(article, 720);
    EXPECT_EQ(article->interfaceOrientation(), InterfaceOrientation::LandscapeLeft) << "pushed after the rotation";
}

namespace {

// Landscape with the article forward: the list at 4, the article at 304.
class DraggedPanels : public StackedPanels {
protected:
    DraggedPanels()
    {
        // The panels are already made here, since members are initialised before the constructor's
        // body. Showing comes before pushing because the helper takes the panel height from the
        // stack's view.
        show(1024);
        push(list, 300);
        push(article, 720);
        stack->setDelegate(recorder);
    }

    // A slow drag lets go of nothing; a few quick moves make a flick.
    void slowDrag(const std::shared_ptr<Panel>& panel, double distance)
    {
        // Ten steps and then 0.2 seconds at rest, so the release is judged by position alone.
        kit::drag(stack->wrapperOfPanel(*panel), {distance, 0}, 10, true, 0.2);
    }
    void flick(const std::shared_ptr<Panel>& panel, double distance)
    {
        // Four steps and no rest before the lift, so the speed decides where the panel goes.
        kit::drag(stack->wrapperOfPanel(*panel), {distance, 0}, 4);
    }
    void settle() { kit::advance(StackedPanelsController::animationDuration); }

    std::shared_ptr<Panel> list = makePanel("list", 300);
    std::shared_ptr<Panel> article = makePanel("article", 720);
    std::shared_ptr<PanRecorder> recorder = std::make_shared<PanRecorder>();
};

} // namespace

TEST_F(DraggedPanels, DragMovesThePanelAndThoseAfterItWithinTheInsetAndTheUncoveredPlace)
{
    // The fourth argument leaves the finger down, so that the positions can be read in mid-drag.
    // Dragging the list takes the article along by the same 100 points.
    kit::drag(stack->wrapperOfPanel(*list), {100, 0}, 10, false);
    EXPECT_EQ(positions(), (std::vector<double>{104, 404}));
    ASSERT_FALSE(recorder->offsets.empty());
    EXPECT_EQ(recorder->panned.back(), list.get());
    // The offset counts from the start of the drag and is not the length of the last move, which
    // would be a fraction of 100.
    EXPECT_EQ(recorder->offsets.back(), 100);
    // Time passes with the finger still, so that the lift is not taken for a flick.
    kit::advance(0.2);
    // The list's middle started at 4 + 150 = 154, and the drag moved it by 100 to 254. Released at
    // 104, the list is nearer to 4 than to 270.
    TouchDispatcher::forWindow(window)->touchUp(0, {254, 350});
    settle();
    EXPECT_EQ(positions(), (std::vector<double>{4, 304})) << "nearer to where it was";

    recorder->offsets.clear();
    // Dragging the article leaves the list before it where it is. The delegate hears the distance
    // the panel really went, 570 - 304 = 266, and not the finger's 400.
    kit::drag(stack->wrapperOfPanel(*article), {400, 0}, 10, false);
    EXPECT_EQ(positions(), (std::vector<double>{4, 570})) << "not beyond its uncovered place";
    EXPECT_EQ(recorder->offsets.back(), 266);
    kit::advance(0.2);
    TouchDispatcher::forWindow(window)->touchUp(0, {1000, 350});
    settle();

    recorder->offsets.clear();
    // The release above settled in the uncovered arrangement, so the article starts at 570 and
    // would reach -130. It is held at 0, hence the offset of -570.
    kit::drag(stack->wrapperOfPanel(*article), {-700, 0}, 10, false);
    EXPECT_EQ(positions(), (std::vector<double>{270, 0})) << "not left of the left inset";
    EXPECT_EQ(recorder->offsets.back(), -570);
    // The comparison allows equal neighbours, because the offset stops changing once the panel is
    // held at its limit while the finger moves on.
    for (size_t i = 1; i < recorder->offsets.size(); ++i)
        EXPECT_LE(recorder->offsets[i], recorder->offsets[i - 1]) << "the delegate hears every move";
    kit::advance(0.2);
    TouchDispatcher::forWindow(window)->touchUp(0, {0, 350});
    settle();
    // From 0 the article's nearest resting place is 304, not 570.
    EXPECT_EQ(positions(), (std::vector<double>{4, 304}));
}

TEST_F(DraggedPanels, ReleaseSettlesInTheNearestArrangementOrTheNextOneInAFlicksDirection)
{
    struct Case {
        const char* what;
        bool quick;
        double distance;
        std::vector<double> expected;
    };
    // The article rests at 304 or 570, with the middle at 437. Slow drags go by that: 304 + 100 =
    // 404 returns, 304 + 200 = 504 goes on to 570, and 570 - 200 = 370 goes to 304. A flick of 80
    // would stop at 384, short of the middle, and still goes on because of its speed.
    const std::vector<double> articleForward{4, 304};
    const std::vector<double> uncovered{270, 570};
    // Each drag starts where the one before it settled.
    const Case cases[] = {
        {"a little to the right: back", false, 100, articleForward},
        {"a short flick to the right: uncovered", true, 80, uncovered},
        {"a little to the left: back", false, -80, uncovered},
        {"a short flick to the left: the article forward", true, -80, articleForward},
        {"a flick to the left with nothing further that way: the nearest", true, -80, articleForward},
        {"past the middle to the right: uncovered", false, 200, uncovered},
        {"past the middle to the left: the article forward", false, -200, articleForward},
    };
    for (const auto& c : cases) {
        if (c.quick)
            flick(article, c.distance);
        else
            slowDrag(article, c.distance);

        // Even a drag that returns to its starting place has left the panel off it, so there is a
        // distance to slide back.
        EXPECT_TRUE(stack->wrapperOfPanel(*article)->layer()->hasRunningAnimations()) << c.what << ": animated";
        settle();
        EXPECT_EQ(positions(), c.expected) << c.what;
        // Once the duration has passed, the drawn place must agree with the target, so no slide is
        // left halfway.
        EXPECT_EQ(shownX(article), c.expected.back()) << c.what;
    }
}

TEST_F(DraggedPanels, VerticalDragsReachThePanelsScrollViews)
{
    auto scroll = std::make_shared<ScrollView>(article->view()->bounds());
    // As wide as the article, so the scroll view has nothing to scroll sideways and a horizontal
    // drag is free to move the panel.
    scroll->setContentSize({720, 3000});
    article->view()->addSubview(scroll);

    kit::drag(scroll, {0, -200}, 10, true, 0.2);
    EXPECT_GT(scroll->contentOffset().y, 100);
    // A vertical drag must not reach the delegate as a pan, not even with an offset of 0.
    EXPECT_TRUE(recorder->offsets.empty());
    EXPECT_EQ(positions(), (std::vector<double>{4, 304}));

    kit::drag(scroll, {150, 0}, 10, false);
    // 304 + 150 = 454, still short of the uncovered place at 570, so the limit plays no part here.
    EXPECT_EQ(positions(), (std::vector<double>{4, 454})) << "a sideways drag still moves the panel";
    EXPECT_EQ(recorder->panned.back(), article.get());
}

TEST_F(StackedPanels, APanelPoppedOrPushedAgainInMidSlideEndsAsItsLastMoveSays)
{
    show(768);
    auto list = makePanel("list", 320);
    push(list, 320);
    auto web = makePanel("web", 760);
    journal.clear();

    stack->pushPanel(web, true);
    kit::advance(StackedPanelsController::animationDuration / 2);
    // Popped halfway through its entry, the panel never finished appearing, so didAppear must be
    // missing from the journal, even after the time at which the entry would have ended.
    stack->popPanel(web, true);
    kit::advance(StackedPanelsController::animationDuration);
    EXPECT_EQ(journal, (Journal{"web:willAppear", "web:willDisappear", "web:didDisappear"}));
    EXPECT_EQ(web->view()->window(), nullptr);

    // An unanimated push puts the panel fully on screen again. The journal is cleared after it, so
    // that just the interrupted pop is noted.
    push(web, 760);
    journal.clear();
    stack->popPanel(web, true);
    kit::advance(StackedPanelsController::animationDuration / 2);
    // Pushed again while its old wrapper is still sliding out. The journal then has no
    // didDisappear, because the panel came back before it was gone.
    stack->pushPanel(web, true);
    kit::advance(StackedPanelsController::animationDuration);
    EXPECT_EQ(journal, (Journal{"web:willDisappear", "web:willAppear", "web:didAppear"}));
    EXPECT_EQ(stack->panels(), (std::vector<std::shared_ptr<ViewController>>{list, web}));
    // The view has to sit in the wrapper the stack now holds for the panel. The end of the earlier
    // slide must not take it out again.
    EXPECT_EQ(web->view()->superview(), stack->wrapperOfPanel(*web));
    // The three are the wrappers of root, list and web.
    EXPECT_EQ(stack->view()->subviews().size(), 3u) << "the wrapper it slid out in is gone";
    EXPECT_TRUE(web->isAppeared());
}
