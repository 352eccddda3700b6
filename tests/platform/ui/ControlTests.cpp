/*
 * Drives the stock controls with synthetic touches and typing, and checks both their state and the
 * events they send. Most tests attach actions through the fixture's record, which append names to
 * one shared journal, and then compare that journal with the expected order or count. Search bars
 * and action sheets report to a delegate instead, so those tests use a local delegate that keeps a
 * similar list. Controls are placed in the fixture's window, or shown from something in it, before
 * they are touched, and time is advanced by hand where a control needs to settle.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
namespace kit = ui::testing;

namespace {

class Controls : public testing_support::UIFixture {
protected:
    // Adds an action that appends name whenever one of the events in the mask is sent. Several
    // events recorded under different names share one list, which keeps their order. The lambda
    // holds a pointer to the fixture, so the control must not send events after the fixture is
    // gone.
    void record(Control& control, unsigned events, const std::string& name)
    {
        control.addAction([this, name](Control&) { journal.push_back(name); }, events);
    }
    std::vector<std::string> journal;
};

} // namespace

TEST_F(Controls, ButtonFallsBackToTheNormalStatesTitleAndImage)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle("Read", ControlStateNormal);
    button->setTitle("Unavailable", ControlStateDisabled);
    button->setTitleColor(gfx::Color::black(), ControlStateNormal);
    // Nothing was set for the highlighted state, so the lookup falls back to the normal title. The
    // image has no normal value to fall back to, and the result is null.
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), "Read");
    EXPECT_EQ(button->titleForState(ControlStateDisabled), "Unavailable");
    EXPECT_EQ(button->titleColorForState(ControlStateSelected), gfx::Color::black());
    EXPECT_EQ(button->imageForState(ControlStateHighlighted), nullptr);

    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "Unavailable");
    // Passing nullopt removes the disabled title, so the button, still disabled, shows the normal
    // one again.
    button->setTitle(std::nullopt, ControlStateDisabled);
    EXPECT_EQ(button->currentTitle(), "Read");
}

TEST_F(Controls, TouchEventsFollowTheFingerInsideAndOutsideTheSlop)
{
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    button->setFrame({100, 100, 100, 40});
    window->addSubview(button);
    record(*button, ControlEventTouchDown, "down");
    record(*button, ControlEventTouchUpInside, "up inside");
    record(*button, ControlEventTouchUpOutside, "up outside");
    record(*button, ControlEventTouchDragExit, "exit");

    kit::tap(button);
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up inside"}));
    EXPECT_FALSE(button->isHighlighted());

    // Swipe points are in the button's own coordinates: {50, 20} is its centre and y = 40 its
    // bottom edge. The first swipe ends 5 points short of the slop's limit, so the lift counts as
    // inside.
    journal.clear();
    // Within the slop a finger still counts as inside; past it, it does not.
    kit::swipe(button, {50, 20}, {50, 40 + Control::touchSlop - 5}, 0.5, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up inside"}));
    journal.clear();
    // Ends 40 points beyond the slop: crossing the limit sends one exit, and the lift is reported
    // as outside only.
    kit::swipe(button, {50, 20}, {50, 40 + Control::touchSlop + 40}, 0.5, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "exit", "up outside"}));
}

TEST_F(Controls, SwitchTurnsOnATapAndSendsOneValueChange)
{
    auto toggle = std::make_shared<Switch>(gfx::Rect(10, 10, 200, 100));
    EXPECT_EQ(toggle->frame().size, gfx::Size(Switch::width, Switch::height)) << "a phone switch's size";
    window->addSubview(toggle);
    record(*toggle, ControlEventValueChanged, "changed");

    kit::tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    kit::tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(journal.size(), 2u);

    // Turning the switch on here gives the last check its meaning: a tap that reached the disabled
    // switch would turn it off.
    toggle->setOn(true);
    EXPECT_EQ(journal.size(), 2u) << "a programmatic change sends nothing";
    toggle->setEnabled(false);
    kit::tap(toggle);
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(Controls, SegmentInsertionClampsAndTheSelectionFollowsItsSegment)
{
    auto control = std::make_shared<SegmentedControl>(gfx::Rect(0, 0, 300, 30), std::vector<std::string>{"All", "Reviews", "Apps"});
    control->setSelectedSegmentIndex(1);
    // An index below 0 inserts at the front, giving Front, All, Reviews, Apps, and the selected
    // index moves from 1 to 2 with Reviews. An index past the end, such as 99, appends. Removal
    // does not clamp: index 12 is ignored.
    control->insertSegmentWithTitle("Front", -4);
    EXPECT_EQ(control->titleForSegmentAtIndex(0), "Front");
    EXPECT_EQ(control->selectedSegmentIndex(), 2) << "still Reviews";
    control->insertSegmentWithTitle("Technolo..", 99, true);
    EXPECT_EQ(control->numberOfSegments(), 5);
    EXPECT_EQ(control->titleForSegmentAtIndex(4), "Technolo..");

    control->removeSegmentAtIndex(12);
    EXPECT_EQ(control->numberOfSegments(), 5) << "nothing there to remove";
    control->removeSegmentAtIndex(2);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::noSegment) << "its segment went";
    // Four segments are left, so 7 is out of range; it leaves no selection instead of being
    // clamped to the last segment.
    control->setSelectedSegmentIndex(7);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::noSegment);
}

TEST_F(Controls, TappingASegmentSelectsItAndTellsOnlyOfChanges)
{
    auto control = std::make_shared<SegmentedControl>(gfx::Rect(0, 100, 300, 30), std::vector<std::string>{"A", "B", "C"});
    window->addSubview(control);
    record(*control, ControlEventValueChanged, "changed");

    // Three segments share 300 points, 100 each, so x = 250 falls in the third and x = 50 in the
    // first. The control covers y from 100 to 130.
    kit::tapAt(window, {250, 115});
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    kit::advance(1);
    kit::tapAt(window, {250, 115});
    EXPECT_EQ(journal.size(), 1u) << "the selected segment again is no change";
    control->setEnabledForSegmentAtIndex(false, 0);
    kit::tapAt(window, {50, 115});
    EXPECT_EQ(control->selectedSegmentIndex(), 2) << "a disabled segment cannot be chosen";
}

TEST_F(Controls, SearchBarTellsItsDelegateInThePlatformsOrderAndDisablesCancelOnResign)
{
    struct JournalDelegate : SearchBarDelegate {
        bool searchBarShouldBeginEditing(SearchBar&) override { return note("shouldBegin"); }
        void searchBarTextDidBeginEditing(SearchBar&) override { note("didBegin"); }
        bool searchBarShouldEndEditing(SearchBar&) override { return note("shouldEnd"); }
        void searchBarTextDidEndEditing(SearchBar&) override { note("didEnd"); }
        bool shouldChangeTextInRange(SearchBar&, TextRange, const std::string& text) override { return note("shouldChange:" + text); }
        void textDidChange(SearchBar&, const std::string& text) override { note("textDidChange:" + text); }
        void searchBarSearchButtonClicked(SearchBar&) override { note("search"); }
        void searchBarCancelButtonClicked(SearchBar&) override { note("cancel"); }
        bool note(const std::string& call)
        {
            calls.push_back(call);
            return true;
        }
        std::vector<std::string> calls;
    };
    auto delegate = std::make_shared<JournalDelegate>();
    auto bar = std::make_shared<SearchBar>();
    bar->setDelegate(delegate);
    bar->setShowsCancelButton(true);
    window->addSubview(bar);
    ASSERT_TRUE(bar->cancelButton());
    EXPECT_EQ(bar->cancelButton()->superview(), bar) << "a direct subview of the bar";

    kit::tap(bar->searchField());
    // The delegate is asked about the inserted piece, "a" then "b", but told the whole text
    // afterwards, "a" then "ab". The newline is reported as a search; it asks for no text change
    // and does not enter the text.
    kit::typeText("ab\n");
    bar->resignFirstResponder();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldChange:a", "textDidChange:a",
                                   "shouldChange:b", "textDidChange:ab", "search", "shouldEnd", "didEnd"}));
    EXPECT_EQ(bar->text(), "ab");
    EXPECT_FALSE(bar->cancelButton()->isEnabled());

    // Enabled again by whoever wants it usable without the keyboard.
    bar->cancelButton()->setEnabled(true);
    delegate->calls.clear();
    kit::tap(bar->cancelButton());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cancel"}));
}

TEST_F(Controls, RefreshControlSendsOneValueChangePerPull)
{
    auto scrollView = std::make_shared<ScrollView>(gfx::Rect(0, 0, 320, 480));
    scrollView->setContentSize({320, 2000});
    auto refresh = std::make_shared<RefreshControl>();
    scrollView->addSubview(refresh);
    window->addSubview(scrollView);
    record(*refresh, ControlEventValueChanged, "refresh");

    // A pull of 300 points starts the refresh during the drag itself. After a second the offset
    // rests at minus the threshold instead of 0, and it stays there until endRefreshing is called.
    kit::drag(scrollView, {0, 300}, 20);
    EXPECT_TRUE(refresh->isRefreshing());
    kit::advance(1);
    EXPECT_EQ(scrollView->contentOffset().y, -RefreshControl::threshold) << "the control keeps its room";
    kit::drag(scrollView, {0, 300}, 20);
    kit::advance(1);
    EXPECT_EQ(journal.size(), 1u) << "no second refresh while one runs";

    refresh->endRefreshing();
    kit::advance(1);
    EXPECT_EQ(scrollView->contentOffset().y, 0);
    kit::drag(scrollView, {0, 100}, 20);
    kit::advance(1);
    EXPECT_EQ(journal.size(), 1u) << "a short pull does not refresh";
    kit::drag(scrollView, {0, 300}, 20);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(Controls, ActionSheetPutsDestructiveFirstAndCancelLast)
{
    struct JournalDelegate : ActionSheetDelegate {
        void clickedButtonAtIndex(ActionSheet&, int index) override { calls.push_back("clicked:" + std::to_string(index)); }
        void didDismissWithButtonIndex(ActionSheet&, int index) override { calls.push_back("dismissed:" + std::to_string(index)); }
        std::vector<std::string> calls;
    };
    auto delegate = std::make_shared<JournalDelegate>();
    // The indices run Delete 0, Facebook 1, Twitter 2, Cancel 3, although the cancel title is
    // passed before the destructive one.
    auto sheet = ActionSheet::make("Share", delegate, "Cancel", "Delete", {"Facebook", "Twitter"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);

    auto toolbar = std::make_shared<Toolbar>(gfx::Rect(0, 436, 320, 44));
    window->addSubview(toolbar);
    sheet->showFromToolbar(toolbar);
    // Gives the sheet time to come up before the tap. The second wait lets it leave, after which
    // the dismissal has been reported too.
    kit::advance(0.3);
    ASSERT_TRUE(sheet->buttonAtIndex(2));
    kit::tap(sheet->buttonAtIndex(2));
    kit::advance(0.3);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked:2", "dismissed:2"}));
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(Controls, ToolbarSharesWhatIsLeftAmongFlexibleSpaces)
{
    auto toolbar = std::make_shared<Toolbar>(gfx::Rect(0, 0, 320, 44));
    auto left = BarButtonItem::withTitle("Left");
    auto right = BarButtonItem::withTitle("Right");
    int tapped = 0;
    right->setAction([&](BarButtonItem&) { ++tapped; });
    // The flexible space takes what the two titles leave of the 320 points. Left therefore stays
    // in the left half, and Right ends near 314, about 6 points from the edge.
    toolbar->setItems({left, BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), right});
    window->addSubview(toolbar);

    auto leftView = toolbar->viewForItem(*left);
    auto rightView = toolbar->viewForItem(*right);
    ASSERT_TRUE(leftView && rightView);
    EXPECT_LT(leftView->frame().maxX(), 160);
    EXPECT_NEAR(rightView->frame().maxX(), 314, 1) << "pushed to the right edge";
    kit::tap(rightView);
    EXPECT_EQ(tapped, 1);
    right->setEnabled(false);
    right->sendAction();
    EXPECT_EQ(tapped, 1) << "a disabled item sends nothing";
}
