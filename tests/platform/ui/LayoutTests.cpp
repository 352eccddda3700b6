/*
 * Checks that a registered layout can fill the outlets and connect the actions of a view that acts
 * as its owner. The panel loads the layout by name, the build function writes the box and button
 * back into the panel, and the panel then adopts the returned root. A tap on the button travels
 * back to the panel as a count.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/TestKit.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

using namespace ui;
namespace kit = ui::testing;

namespace {

// A panel whose box and button come from a layout it loads with itself as the owner.
class Panel : public View {
public:
    static std::shared_ptr<Panel> make()
    {
        auto panel = std::make_shared<Panel>();
        auto root = Layouts::load("PanelLayout", *panel, nullptr);
        // An unknown name loads as null, which would leave the panel without content.
        if (root)
            panel->addSubview(root);
        return panel;
    }

    void pressed() { ++presses; }

    std::shared_ptr<View> contentView;
    std::shared_ptr<Button> button;
    int presses = 0;
    bool awoke = false;
};

class WakingBox : public View {
public:
    explicit WakingBox(Panel& owner) : View(gfx::Rect(0, 0, 200, 60)), owner(owner) {}
    // The box is added to the layout before the button exists, so awoke becomes true only if
    // waking waits until the build function has assigned the button.
    void awakeFromNib() override { owner.awoke = owner.button != nullptr; }
    Panel& owner;
};

// A namespace-scope object, so the name is registered during static initialisation, before a test
// can load it.
const LayoutRegistration panelLayout("PanelLayout", [](LayoutBuilder& layout) -> std::shared_ptr<View> {
    // Casting to a reference throws std::bad_cast if the layout is loaded with an owner that is
    // not a Panel.
    auto& owner = dynamic_cast<Panel&>(layout.owner());
    owner.contentView = layout.add(std::make_shared<WakingBox>(owner));
    owner.button = layout.add(Button::buttonWithType(ButtonType::Custom));
    owner.button->setFrame({10, 10, 80, 40});
    owner.contentView->addSubview(owner.button);
    if (auto panel = layout.ownerAs<Panel>())
        owner.button->addTarget(panel, &Panel::pressed, ControlEventTouchUpInside);
    return owner.contentView;
});

// The trailing underscore keeps the name apart from ui::Layouts, which the using directive would
// otherwise make ambiguous.
class Layouts_ : public testing_support::UIFixture {};

} // namespace

TEST_F(Layouts_, AViewAsOwnerGetsTheOutletsAndActionsOfItsLayout)
{
    auto panel = Panel::make();
    ASSERT_TRUE(panel->contentView);
    EXPECT_EQ(panel->contentView->superview(), panel);
    EXPECT_TRUE(panel->awoke) << "woken once the outlets were filled";
    // Covers the 200 x 60 box, which puts the button at (10, 110) in the window, inside both of
    // its ancestors.
    panel->setFrame({0, 100, 200, 60});
    window->addSubview(panel);
    ASSERT_TRUE(kit::tap(panel->button));
    EXPECT_EQ(panel->presses, 1);
    EXPECT_EQ(Layouts::load("NoSuchLayout", *panel, nullptr), nullptr);
}
