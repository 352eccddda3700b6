/*
 * Shows alerts on a test window, answers them through the test kit or in code, and compares the
 * delegate calls with an expected journal. The order of the journal is the point: presentation,
 * click, then dismissal. Time moves only when a test advances it, so whether didPresent appears
 * depends on an advance after show().
 */
#include "platform/ui/AlertView.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TextField.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
namespace kit = ui::testing;

namespace {

// Turns each call into a string with its button index, so that one vector comparison checks order
// and arguments together.
struct JournalDelegate : AlertViewDelegate {
    void clickedButtonAtIndex(AlertView& alert, int index) override
    {
        // Without a text field the pointer is null and the entry is just "clicked:2"; with one,
        // the text follows, as in "clicked:1:Ada Lovelace".
        auto field = alert.textFieldAtIndex(0);
        calls.push_back("clicked:" + std::to_string(index) + (field ? ":" + field->text() : ""));
    }
    void willPresentAlertView(AlertView&) override { calls.push_back("willPresent"); }
    void didPresentAlertView(AlertView&) override { calls.push_back("didPresent"); }
    void willDismissWithButtonIndex(AlertView&, int index) override { calls.push_back("willDismiss:" + std::to_string(index)); }
    void didDismissWithButtonIndex(AlertView&, int index) override { calls.push_back("didDismiss:" + std::to_string(index)); }

    std::vector<std::string> calls;
};

class Alerts : public testing_support::UIFixture {
protected:
    // The fixture keeps its own reference, so the journal can still be read once the alert is
    // gone.
    std::shared_ptr<JournalDelegate> delegate = std::make_shared<JournalDelegate>();
};

} // namespace

TEST_F(Alerts, AlertWithATextFieldIsAnsweredThroughTheTestKit)
{
    auto alert = AlertView::make("Comments", "Your name", delegate, "Cancel", {"Save"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    EXPECT_EQ(kit::visibleAlert(), alert);
    EXPECT_EQ(alert->superview(), window);
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder()) << "the field takes the keyboard";

    // Lets the presentation finish, which brings the didPresent entry.
    kit::advance(0.3);
    EXPECT_TRUE(kit::typeText("Ada Lovelace"));
    EXPECT_TRUE(kit::pressAlertButton("Save"));
    // The click comes before the dismissal starts, while the typed text can still be read.
    EXPECT_EQ(delegate->calls,
        (std::vector<std::string>{"willPresent", "didPresent", "clicked:1:Ada Lovelace", "willDismiss:1", "didDismiss:1"}));
    EXPECT_EQ(kit::visibleAlert(), nullptr);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isFirstResponder());
}

TEST_F(Alerts, ButtonIndexesFollowTheOrderTheyWereAddedWithTheCancelButtonFirst)
{
    auto alert = AlertView::make("Login", "Enter your details to add a comment.", delegate, "Cancel",
        {"Login with Facebook", "Name and email"});
    EXPECT_EQ(alert->numberOfButtons(), 3);
    // Cancel takes index 0, so "Login with Facebook" is 1 and "Name and email" is 2.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "Name and email");
    // An index beyond the last button gives an empty title instead of failing.
    EXPECT_EQ(alert->buttonTitleAtIndex(7), "");

    alert->show();
    kit::advance(0.3);
    EXPECT_TRUE(kit::pressAlertButton(2));
    // Entries 0 and 1 are willPresent and didPresent, so the click is the third.
    EXPECT_EQ(delegate->calls[2], "clicked:2");
}

TEST_F(Alerts, TheVeilTakesTouchesMeantForTheScreenBeneath)
{
    bool tapped = false;
    // Fills 320 by 480 points and is added before the alert, so the tap at (10, 10) lies within it
    // but beneath the veil.
    auto button = std::make_shared<Control>(gfx::Rect(0, 0, 320, 480));
    button->addAction([&](Control&) { tapped = true; }, ControlEventTouchUpInside);
    window->addSubview(button);
    auto alert = AlertView::make("Sending error", "Error sending the comment", {}, "Cancel");
    alert->show();

    kit::tapAt(window, {10, 10});
    EXPECT_FALSE(tapped);
    EXPECT_TRUE(kit::pressAlertButton(0));
    // The same tap now gets through, which shows that the alert, and not the button's setup,
    // blocked the first one.
    kit::tapAt(window, {10, 10});
    EXPECT_TRUE(tapped);
}

TEST_F(Alerts, ProgrammaticDismissalTellsOnlyOfTheDismissal)
{
    auto alert = AlertView::make("Title", "Message", delegate, "OK");
    alert->show();
    alert->dismissWithClickedButtonIndex(0, false);
    // No clicked entry, since no button was pressed. didPresent is missing too, because the clock
    // never advanced between show() and the unanimated dismissal.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willPresent", "willDismiss:0", "didDismiss:0"}));
}
