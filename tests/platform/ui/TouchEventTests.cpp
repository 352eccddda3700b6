/*
 * Sends whole taps, swipes and typing through a key window and checks who hears of them. Views,
 * gesture actions, a button action and a controller append to one journal, which is compared with
 * an exact list, so each check covers the order of the calls as well as the absence of extra ones.
 * The text field test reads the responder state instead of the journal.
 */
#include "platform/ui/Button.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
namespace kit = ui::testing;

namespace {

// Writes what reaches it into a shared journal.
class RecordingView : public View {
public:
    // The journal is held by reference, so it has to outlive every touch the view receives.
    RecordingView(const gfx::Rect& frame, std::string name, std::vector<std::string>& journal)
        : View(frame)
        , _name(std::move(name))
        , _journal(journal)
    {
    }
    // Moves are not overridden here, so a journal never shows them.
    void touchesBegan(const TouchSet&, const Event*) override { _journal.push_back(_name + ":began"); }
    void touchesEnded(const TouchSet&, const Event*) override { _journal.push_back(_name + ":ended"); }
    void touchesCancelled(const TouchSet&, const Event*) override { _journal.push_back(_name + ":cancelled"); }

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

class TouchEvents : public testing_support::UIFixture {
protected:
    std::shared_ptr<TapGestureRecognizer> tapRecorder(const std::string& name)
    {
        auto recognizer = TapGestureRecognizer::make();
        // The name is captured by copy because the argument is usually a temporary string that is
        // gone before the action runs.
        recognizer->addAction([this, name](GestureRecognizer&) { journal.push_back(name); });
        return recognizer;
    }

    std::vector<std::string> journal;
};

} // namespace

TEST_F(TouchEvents, OneTapFiresOneRecogniserAndNothingBeneath)
{
    // A card over a backdrop, both with their own tap recogniser; the card sits in a
    // panel that has one too.
    auto backdrop = std::make_shared<RecordingView>(gfx::Rect(0, 0, 320, 480), "backdrop", journal);
    auto panel = std::make_shared<RecordingView>(gfx::Rect(20, 20, 280, 200), "panel", journal);
    // In the window the card covers (30, 30) to (130, 130), inside the panel and the backdrop, so
    // a tap on it lies within all three recognisers' views.
    auto card = std::make_shared<RecordingView>(gfx::Rect(10, 10, 100, 100), "card", journal);
    backdrop->addGestureRecognizer(tapRecorder("backdrop tapped"));
    panel->addGestureRecognizer(tapRecorder("panel tapped"));
    card->addGestureRecognizer(tapRecorder("card tapped"));
    window->addSubview(backdrop);
    window->addSubview(panel);
    panel->addSubview(card);

    EXPECT_TRUE(kit::tap(card));
    // The card's recogniser takes the tap: the touch is cancelled in the card, then the
    // action runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"card:began", "card:cancelled", "card tapped"}));

    journal.clear();
    // The panel ends at y = 220, so this point has only the backdrop under it.
    EXPECT_TRUE(kit::tapAt(window, {200, 400}));
    EXPECT_EQ(journal, (std::vector<std::string>{"backdrop:began", "backdrop:cancelled", "backdrop tapped"}));
}

TEST_F(TouchEvents, ControlInsideAViewWithATapRecogniserGetsTheTap)
{
    auto container = std::make_shared<View>(gfx::Rect(0, 0, 320, 480));
    container->addGestureRecognizer(tapRecorder("container tapped"));
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    button->setFrame({100, 100, 120, 44});
    // The button and the container's recogniser write to the same journal, so a tap delivered to
    // both would show up as a second entry.
    button->addAction([&](Control&) { journal.push_back("button"); }, ControlEventTouchUpInside);
    container->addSubview(button);
    window->addSubview(container);

    EXPECT_TRUE(kit::tap(button));
    EXPECT_EQ(journal, (std::vector<std::string>{"button"}));

    journal.clear();
    // The frame and the place in the tree stay as they were, so being disabled is the only reason
    // for the different outcome.
    button->setEnabled(false);
    kit::tap(button);
    EXPECT_EQ(journal, (std::vector<std::string>{"container tapped"})) << "a disabled control leaves the tap to the view";
}

TEST_F(TouchEvents, SwipeIsRecognisedOnACellLikeViewAndATapIsNot)
{
    auto cell = std::make_shared<View>(gfx::Rect(0, 100, 320, 80));
    auto swipe = SwipeGestureRecognizer::make();
    swipe->setDirection(SwipeDirectionRight);
    swipe->addAction([&](GestureRecognizer&) { journal.push_back("swiped"); });
    cell->addGestureRecognizer(swipe);
    cell->addGestureRecognizer(tapRecorder("cell tapped"));
    window->addSubview(cell);

    // This runs 220 to the right and 5 down, so a slight slant still counts as a rightward swipe.
    // The tap recogniser on the same cell must stay silent.
    kit::swipe(cell, {40, 40}, {260, 45});
    EXPECT_EQ(journal, (std::vector<std::string>{"swiped"}));

    journal.clear();
    kit::swipe(cell, {260, 40}, {40, 45});
    // The empty journal also shows that the refused swipe is not taken for a tap instead.
    EXPECT_TRUE(journal.empty()) << "the wrong direction";

    // No clearing is needed here, as the journal was just checked to be empty.
    kit::tap(cell);
    EXPECT_EQ(journal, (std::vector<std::string>{"cell tapped"}));
}

TEST_F(TouchEvents, UnhandledTouchesTravelUpTheResponderChainThroughTheController)
{
    // Only the beginning of a touch is recorded, so a whole tap leaves one entry. The touch passes
    // from the label to the controller's view and from there to the controller.
    struct RecordingController : ViewController {
        explicit RecordingController(std::vector<std::string>& journal) : journal(journal) {}
        void touchesBegan(const TouchSet&, const Event*) override { journal.push_back("controller:began"); }
        std::vector<std::string>& journal;
    };
    auto controller = std::make_shared<RecordingController>(journal);
    auto label = std::make_shared<View>(gfx::Rect(10, 10, 50, 20));
    controller->view()->addSubview(label);
    window->addSubview(controller->view());

    kit::tap(label);
    EXPECT_EQ(journal, (std::vector<std::string>{"controller:began"}));
}

TEST_F(TouchEvents, TappingAFieldMakesItTheFirstResponderAndTypingFillsIt)
{
    auto first = std::make_shared<TextField>(gfx::Rect(10, 10, 200, 30));
    auto second = std::make_shared<TextField>(gfx::Rect(10, 60, 200, 30));
    window->addSubview(first);
    window->addSubview(second);

    kit::tap(first);
    EXPECT_TRUE(first->isFirstResponder());
    // The accented letter takes two bytes in UTF-8 but counts as one typed character. Backspace
    // then takes off the final "o" and leaves four letters.
    EXPECT_TRUE(kit::typeText("héllo"));
    EXPECT_TRUE(kit::pressBackspace());
    EXPECT_EQ(first->text(), "héll");

    // Nobody resigns the first field by hand; the tap on the second one has to end its editing.
    kit::tap(second);
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());

    second->resignFirstResponder();
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    EXPECT_FALSE(kit::typeText("lost")) << "nothing takes typing";
}
