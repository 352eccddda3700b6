/*
 * Tests the comment field and its send button on their own, without a screen around them. The
 * fixture puts one field in the window and records the heights it reports and the sends it fires;
 * tests then set or type text, switch the sending state and read frames and flags back. Fades run
 * on the manual clock, so a test must call advance() before it checks their end. The last test
 * drives a bare button by calling its touch methods directly.
 */
#include "comments/SVCommentFieldView.h"

#include "comments/SVGradientButton.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestKit.h"
#include "tests/comments/CommentsFixture.h"

#include <gtest/gtest.h>

namespace {

class CommentFieldTest : public comments_testing::CommentsFixture {
protected:
    CommentFieldTest()
    {
        window->addSubview(field);
        // The field hands over its layout step for the owner to run. Running it at once means a
        // test can read the new frames right after typing, with no advance().
        field->setHeightChanged([this](double height, const std::function<void()>& layoutStep) {
            reported.push_back(height);
            layoutStep();
        });
        field->setTarget(recorder, &Recorder::send);
        field->setupView();
        // Drops whatever the setup reported, so that the list holds only heights a test caused
        // itself.
        reported.clear();
    }

    // Types into the field as a reader does: a tap gives it the keyboard.
    void type(const std::string& text)
    {
        field->textBecomeFirstResponder();
        ui::testing::typeText(text);
    }

    struct Recorder {
        void send() { ++sent; }
        int sent = 0;
    };

    std::shared_ptr<SVCommentFieldView> field = SVCommentFieldView::initWithFrame(gfx::Rect(0, 100, 320, 0));
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::vector<double> reported;
};

} // namespace

// 17-point text is 20.4 points a line under the fixed metrics; the text view is 240 wide.
TEST_F(CommentFieldTest, GrowsALineAtATimeUpToThreeLines)
{
    // Each line adds 28 points, and the field is 10 higher than its text view: two lines give 56 +
    // 10 = 66, three give 84 + 10 = 94, where the limit stops it. The button stays centred: at 66
    // its y is (66 - 30) / 2 = 18.
    struct Case { const char* text; double height; };
    const Case cases[] = {
        {"", 38},
        {"a", 38},
        {"one\ntwo", 66},
        {"one\ntwo\nthree", 94},
        {"one\ntwo\nthree\nfour\nfive", 94},
    };
    for (const auto& c : cases) {
        field->setText(c.text);
        field->setupView();
        EXPECT_EQ(field->height(), c.height) << c.text;
        EXPECT_EQ(field->frame().size.height, c.height) << c.text;
        EXPECT_EQ(field->textView()->frame(), gfx::Rect(5, 5, 240, c.height - 10)) << c.text;
        EXPECT_EQ(field->sendButton()->frame(), gfx::Rect(255, (c.height - 30) / 2, 60, 30)) << c.text;
    }

    // With the limit at five the same text gives 5 * 28 + 10 = 150, this time without a call to
    // setupView().
    field->setMaximumNumberOfLines(5);
    field->setText("one\ntwo\nthree\nfour\nfive");
    EXPECT_EQ(field->height(), 150);
}

TEST_F(CommentFieldTest, TypingEnablesSendAndReportsEachNewHeightOnce)
{
    EXPECT_EQ(field->frame().size.height, 38);
    EXPECT_FALSE(field->sendButton()->canBePressed());

    type("a");
    EXPECT_TRUE(field->sendButton()->canBePressed());
    EXPECT_TRUE(reported.empty());

    type("\nb");
    // The reported height is the text view's, 56, while the field's frame is 66.
    EXPECT_EQ(reported, std::vector<double>{56});
    EXPECT_EQ(field->frame().size.height, 66);
    type("c");
    EXPECT_EQ(reported, std::vector<double>{56});

    // The text is "a\nbc". The third backspace removes the line break and brings the one-line
    // height, 28; the others report nothing.
    ui::testing::pressBackspace();
    ui::testing::pressBackspace();
    ui::testing::pressBackspace();
    ui::testing::pressBackspace();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(reported, (std::vector<double>{56, 28}));
    EXPECT_FALSE(field->sendButton()->canBePressed());
}

TEST_F(CommentFieldTest, TheSendingStateShowsTheWheelInPlaceOfTheButton)
{
    type("Nice");
    field->setLoading(true);
    ASSERT_TRUE(field->wheel());
    EXPECT_TRUE(field->wheel()->isAnimating());
    EXPECT_EQ(field->wheel()->center(), field->sendButton()->center());
    EXPECT_FALSE(field->textView()->isEditable());
    advance(0.3);
    EXPECT_EQ(field->wheel()->alpha(), 1);
    EXPECT_TRUE(field->sendButton()->isHidden());

    // The owner clears the sent comment and ends the state.
    field->setText("");
    field->setLoading(false);
    // The button is back as soon as the state ends, but the wheel goes only with the end of the
    // fade.
    EXPECT_FALSE(field->sendButton()->isHidden());
    EXPECT_TRUE(field->textView()->isEditable());
    advance(0.3);
    EXPECT_FALSE(field->wheel());
    EXPECT_EQ(field->sendButton()->alpha(), 1);
    EXPECT_FALSE(field->sendButton()->canBePressed());
}

TEST_F(CommentFieldTest, OnAPadTheTextStaysEditableWhileSending)
{
    // The device changes after the field was set up, so the field must read the idiom later than
    // that.
    auto pad = foundation::DeviceProfile::current();
    pad.idiom = foundation::UserInterfaceIdiom::Pad;
    setDevice(pad);
    type("Nice");
    field->setLoading(true);
    EXPECT_TRUE(field->textView()->isEditable());
}

// A send that starts while the last one's end still fades keeps its wheel and its hidden
// button: the earlier fade's end belongs to a state that is over.
TEST_F(CommentFieldTest, ASendStartedDuringTheEndOfTheLastKeepsItsWheel)
{
    type("Nice");
    field->setLoading(true);
    advance(0.3);
    field->setLoading(false);
    advance(0.1);
    // Starts again 0.1 s into the closing fade; the 0.3 s after it run past that fade's end.
    field->setLoading(true);
    advance(0.3);
    ASSERT_TRUE(field->wheel());
    EXPECT_TRUE(field->wheel()->superview());
    EXPECT_TRUE(field->wheel()->isAnimating());
    EXPECT_TRUE(field->sendButton()->isHidden());
}

TEST_F(CommentFieldTest, SendGoesOnATouchThatMovedAndEndedOutside)
{
    type("Nice");
    const auto button = field->sendButton();
    ui::testing::swipe(button, {30, 15}, {-100, -200});
    EXPECT_EQ(recorder->sent, 1);
    EXPECT_FALSE(button->isPressed());

    EXPECT_TRUE(ui::testing::tap(button));
    EXPECT_EQ(recorder->sent, 2);
}

TEST(GradientButton, PressedLookOnlyWhileEnabledAndTouched)
{
    auto button = SVGradientButton::init();
    EXPECT_EQ(button->label()->text(), "Send");
    EXPECT_EQ(button->label()->textColor(), gfx::Color::grey(0.5));
    EXPECT_FALSE(button->canBePressed());

    int sent = 0;
    button->setAction([&] { ++sent; });
    button->touchesBegan({}, nullptr);
    EXPECT_FALSE(button->isPressed());
    button->touchesEnded({}, nullptr);
    EXPECT_EQ(sent, 0);

    button->setButtonEnabled(true);
    EXPECT_EQ(button->label()->textColor(), gfx::Color(0.2196, 0.4588, 0.8431, 1));
    button->touchesBegan({}, nullptr);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->layer()->backgroundColor(), gfx::Color::grey(0.7));
    EXPECT_EQ(button->layer()->borderColor(), gfx::Color::grey(0.4));
    button->touchesCancelled({}, nullptr);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->layer()->borderColor(), gfx::Color::grey(0.6));
    EXPECT_EQ(sent, 0);

    button->setButtonEnabled(false);
    // Disabling again gives 0.55, not the 0.5 of a new button.
    EXPECT_EQ(button->label()->textColor(), gfx::Color::grey(0.55));
}
