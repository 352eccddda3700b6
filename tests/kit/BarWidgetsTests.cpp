#include "kit/KRBackButtonItem.h"
#include "kit/KRBarSelectItem.h"
#include "kit/KRSelectView.h"
#include "kit/KRToolbar.h"
#include "kit/SVBackButton.h"
#include "platform/graphics/FixedMetricsTextProvider.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

using foundation::Value;
using gfx::Color;
using gfx::Rect;

namespace {

// Text that measures 31 points for "Back" in the back button's 12-point font.
class BarWidgets : public kit_testing::KitFixture {
protected:
    // The provider takes a fraction of the font size for each character: four letters at 12 points
    // come to 48, and 48 × 31/48 gives the 31 points that the back button's expected frames rest
    // on.
    BarWidgets() { gfx::Text::setProvider(std::make_shared<gfx::FixedMetricsTextProvider>(31.0 / 48)); }
    // The provider belongs to gfx::Text and not to the fixture, so without this tests that follow
    // in the same process would go on measuring with it.
    ~BarWidgets() override { gfx::Text::setProvider(nullptr); }

    static std::shared_ptr<SVBackButton> backButton()
    {
        auto button = std::make_shared<SVBackButton>(Rect(5, 0, 100, 44));
        // Called by hand because no layout file is loaded here. The width of 100 given above
        // differs on purpose from the 63 points the title needs, so a button that kept its given
        // width would be noticed.
        button->awakeFromNib();
        return button;
    }
};

TEST_F(BarWidgets, SelectViewPlacesItsTitleAndArrowWhetherMadeInCodeOrByALayout)
{
    auto fromLayout = std::make_shared<KRSelectView>(Rect(0, 0, 200, 35));
    fromLayout->awakeFromNib();
    // The repeated call shows that set-up happens once; the count of two subviews below would not
    // hold if the label and arrow were added again.
    fromLayout->awakeFromNib();
    for (const auto& view : {KRSelectView::initWithFrame({0, 0, 200, 35}), fromLayout}) {
        view->setTitle("Cultura");
        view->layoutIfNeeded();
        EXPECT_EQ(view->subviews().size(), 2u) << "set up once";
        // The title is inset by 15 points at both ends, 200 - 2 × 15 = 170. The arrow, 4 points
        // high, is centred in 35 points, (35 - 4) / 2 = 15.5, and ends 12 points before the right
        // edge.
        EXPECT_EQ(view->titleLabel()->frame(), Rect(15, 0, 170, 35));
        EXPECT_EQ(view->arrowView()->frame(), Rect(180, 15.5, 8, 4));
        EXPECT_EQ(view->titleLabel()->text(), "Cultura");
        EXPECT_TRUE(showsPicture(view->backgroundImageForState(ui::ControlStateNormal), "SVCategoriesButton.png"));
        EXPECT_TRUE(showsPicture(view->backgroundImageForState(ui::ControlStateHighlighted), "SVCategoriesButton_pushed.png"));
        EXPECT_TRUE(showsPicture(view->backgroundImageForState(ui::ControlStateSelected), "SVCategoriesButton_pushed.png"));
        EXPECT_TRUE(showsPicture(view->arrowView()->image(), "KestravaDropdownArrow.png"));
    }

    auto view = KRSelectView::initWithFrame({0, 0, 200, 35});
    // Moving the view must leave its 200 by 35 size alone.
    view->setOrigin({60, 4});
    EXPECT_EQ(view->frame(), Rect(60, 4, 200, 35));
}

TEST_F(BarWidgets, SelectViewShowsThePushedBackgroundOnlyWhenItTurnsActive)
{
    struct Step {
        bool active;
        const char* background;
        double titleAlpha;
    };
    // A second YES shows the normal background while the title stays dimmed.
    const Step steps[] = {
        {true, "SVCategoriesButton_pushed.png", 0.7},
        {true, "SVCategoriesButton.png", 0.7},
        {false, "SVCategoriesButton.png", 1.0},
        {false, "SVCategoriesButton.png", 1.0},
        {true, "SVCategoriesButton_pushed.png", 0.7},
    };
    // One view goes through the whole list, because what a step shows depends on the step before:
    // the first true gives the pushed picture, the true right after it the normal one, and a true
    // after a false the pushed one again.
    auto view = KRSelectView::initWithFrame({0, 0, 200, 35});
    view->layoutIfNeeded();
    int step = 0;
    for (const auto& s : steps) {
        view->setActive(s.active);
        view->layoutIfNeeded();
        EXPECT_EQ(view->active(), s.active) << step;
        EXPECT_TRUE(showsPicture(view->backgroundImageForState(ui::ControlStateNormal), s.background)) << step;
        EXPECT_DOUBLE_EQ(view->titleLabel()->alpha(), s.titleAlpha) << step;
        ++step;
    }
}

TEST_F(BarWidgets, TitlesTakeTheThemesBarFontColourAndABadOneGivesBlack)
{
    struct Case {
        const char* name;
        Value colour;
        Value shadow;
        Color expected;
        bool shadowed;
    };
    // A missing colour and a malformed one end differently: no value gives white, while an array
    // of three numbers or a plain string gives black. The shadow is there unless the theme says
    // false.
    const Case cases[] = {
        {"absent", Value(), Value(), Color::white(), true},
        {"red", Value(foundation::Array{1.0, 0.0, 0.0, 1.0}), Value(), Color(1, 0, 0), true},
        {"three numbers", Value(foundation::Array{1.0, 0.0, 0.0}), Value(), Color::black(), true},
        {"not an array", "red", Value(), Color::black(), true},
        {"shadow off", Value(), false, Color::white(), false},
    };
    for (const auto& c : cases) {
        setConfiguration({"UI", "NavBarFontColor"}, c.colour);
        setConfiguration({"UI", "NavBarFontShadow"}, c.shadow);
        // The widgets are made inside the loop, after the settings, so each case is read by fresh
        // ones. Both kinds of title must agree on the colour.
        auto select = KRSelectView::initWithFrame({0, 0, 200, 35});
        EXPECT_EQ(select->titleLabel()->textColor(), c.expected) << c.name;
        EXPECT_EQ(select->titleLabel()->shadowColor().has_value(), c.shadowed) << c.name;
        EXPECT_EQ(backButton()->titleLabel()->textColor(), c.expected) << c.name;
    }
}

TEST_F(BarWidgets, BarSelectItemShowsItsSelectViewAndPerformsItsActionWhenTapped)
{
    auto item = KRBarSelectItem::init();
    ASSERT_TRUE(item->selectView());
    EXPECT_EQ(item->selectView()->frame(), Rect(0, 0, 200, 35));
    // The bar item's custom view is the very same object as its select view, not a second one.
    EXPECT_EQ(item->customView(), item->selectView());
    item->setTitle("Sport");
    EXPECT_EQ(item->title(), "Sport");
    EXPECT_EQ(item->selectView()->titleLabel()->text(), "Sport");

    window->addSubview(item->selectView());
    EXPECT_TRUE(ui::testing::tap(item->selectView())) << "without an action a tap does nothing";

    std::vector<ui::BarButtonItem*> senders;
    // Keeping the senders' addresses lets the test tell both that the action ran once and that it
    // was handed this item.
    item->setAction([&](ui::BarButtonItem& sender) { senders.push_back(&sender); });
    EXPECT_TRUE(ui::testing::tap(item->selectView()));
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], item.get());

    auto fromLayout = std::make_shared<KRBarSelectItem>();
    // An item that did not go through init gets its select view from this call.
    fromLayout->awakeFromNib();
    EXPECT_TRUE(fromLayout->selectView());

    auto back = std::make_shared<KRBackButtonItem>();
    EXPECT_EQ(back->style(), ui::BarButtonItemStyle::Plain);
    // The first tap comes before an action is set and must pass quietly; the count of one below
    // therefore belongs to the second tap alone.
    back->tapped();
    int taps = 0;
    back->setAction([&](ui::BarButtonItem&) { ++taps; });
    back->tapped();
    EXPECT_EQ(taps, 1);
}

TEST_F(BarWidgets, ToolbarIsPaintedFlatInItsTintAndKeepsTheStandardLookWithout)
{
    auto plain = std::make_shared<ui::Toolbar>(Rect(0, 0, 320, 44));
    auto untinted = std::make_shared<KRToolbar>(Rect(0, 0, 320, 44));
    // Comparing the encoded pictures covers the whole area of the bar, so a difference in one
    // pixel is enough to fail.
    EXPECT_EQ(ui::Renderer::render(*untinted, 1)->pngData(), ui::Renderer::render(*plain, 1)->pngData());

    auto toolbar = std::make_shared<KRToolbar>(Rect(0, 0, 320, 44));
    Color navy(0.09, 0.2, 0.29);
    toolbar->setTintColor(navy);
    auto picture = ui::Renderer::render(*toolbar, 1);
    // The rows are the top two, the middle and the last, so a gradient, a highlight along the top
    // or a line at the bottom would show up as a differing colour. The tolerance of 0.01 leaves
    // room for rounding to 8 bits, where one step is 1/255, about 0.004.
    for (int y : {0, 1, 22, 43}) {
        Color shown = picture->pixelAt(160, y);
        EXPECT_NEAR(shown.red, navy.red, 0.01) << y;
        EXPECT_NEAR(shown.green, navy.green, 0.01) << y;
        EXPECT_NEAR(shown.blue, navy.blue, 0.01) << y;
    }
}

TEST_F(BarWidgets, BackButtonIsAsWideAsItsTitleNeedsWithoutLayingItselfOutAgain)
{
    auto button = backButton();
    EXPECT_EQ(button->customTitle(), "Back");
    button->layoutIfNeeded();
    // The width is made of 20 points before the title, 31 for the title and 12 after it: 20 + 31 +
    // 12 = 63. Position and height stay as given.
    EXPECT_EQ(button->frame(), Rect(5, 0, 63, 44)) << "whatever width the layout gave it";
    EXPECT_EQ(button->titleLabel()->frame(), Rect(20, 0, 31, 44));
    EXPECT_EQ(button->backgroundImageView()->frame(), Rect(0, 0, 63, 44));
    EXPECT_EQ(button->backgroundImageView()->image(), button->normalImage());
    // Its new width asks for one more pass; that pass sets the same size and ends there.
    button->layoutIfNeeded();
    EXPECT_FALSE(button->needsLayout());
    // Setting an unchanged frame must not ask for layout. The button sets its own size while
    // laying out, so otherwise each pass would call for the next.
    button->setFrame(button->frame());
    EXPECT_FALSE(button->needsLayout());

    button->setHighlighted(true);
    button->layoutIfNeeded();
    EXPECT_EQ(button->backgroundImageView()->image(), button->pressedImage());
    button->setHighlighted(false);
    // Highlighting is taken off first, so the pressed picture seen here comes from the selected
    // state alone.
    button->setSelected(true);
    button->layoutIfNeeded();
    EXPECT_EQ(button->backgroundImageView()->image(), button->pressedImage());
    button->setSelected(false);
    button->layoutIfNeeded();
    EXPECT_EQ(button->backgroundImageView()->image(), button->normalImage());
}

// The caps fit the pictures: the arrow end and the rounded end keep their shape, the
// middle stretches across only, since the pictures have the button's height.
TEST_F(BarWidgets, BackButtonPicturesFitTheirCaps)
{
    for (double scale : {1.0, 2.0}) {
        // The profile is built in a lambda that is called on the spot, so only the scale differs
        // from the iPhone's.
        setDevice([&] {
            auto profile = foundation::DeviceProfile::iphone();
            profile.scale = scale;
            return profile;
        }());
        // The cache is emptied and the button made afresh for each scale; a picture cached at
        // scale 1 could otherwise be handed out again at scale 2.
        gfx::Image::clearNamedCache();
        auto button = backButton();
        for (const auto& image : {button->normalImage(), button->pressedImage()}) {
            ASSERT_TRUE(image) << scale;
            EXPECT_EQ(image->scale(), scale);
            EXPECT_EQ(image->capInsets(), gfx::EdgeInsets(0, 20, 0, 5));
            // The caps take 20 + 5 = 25 points across. A picture no wider than that would have no
            // middle left to stretch.
            EXPECT_LT(image->capInsets().left + image->capInsets().right, image->size().width);
            EXPECT_EQ(image->size().height, 44);
        }
    }
}

} // namespace
