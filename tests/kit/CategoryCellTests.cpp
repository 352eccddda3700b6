/*
 * Checks the look of category cells and section headers on the pad and the phone, and that their
 * lines and gradient follow the view's size. Device and theme are set first and the view is built
 * afterwards, so its colours and pictures can be compared with that choice. Lines are checked by
 * drawing into a recording context and reading back the strokes, which needs neither a window nor
 * pixels.
 */
#include "kit/SVCategoryCell.h"
#include "kit/SVHeaderView.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/kit/KitFixture.h"

#include <gtest/gtest.h>

using foundation::Value;
using gfx::Color;

namespace {

class CategoryViews : public kit_testing::KitFixture {
protected:
    // The lines a view drew when asked to redraw only a part of itself.
    static std::vector<gfx::Rect> strokes(ui::View& view, const gfx::Rect& dirty)
    {
        // The context keeps the drawing operations, and each stroke is reduced to the bounding box
        // of its path: for a horizontal line, minY is its height in the view and width its length.
        gfx::RecordingContext context;
        view.drawRect(context, dirty);
        std::vector<gfx::Rect> lines;
        for (const auto& stroke : context.operations(gfx::RecordedOperation::Kind::Stroke))
            lines.push_back(stroke.path.boundingBox());
        return lines;
    }

    static Value colour(double r, double g, double b, double a) { return foundation::Array{r, g, b, a}; }
};

} // namespace

TEST_F(CategoryViews, TheCellTakesThePadsSlateOrThePhonesPicture)
{
    // The device has to be chosen before the cell is constructed. The phone's cell further down is
    // a new object for the same reason.
    setDevice(foundation::DeviceProfile::ipad());
    SVCategoryCell pad(ui::TableViewCellStyle::Subtitle, "cell");
    EXPECT_FALSE(pad.backgroundView());
    EXPECT_EQ(pad.backgroundColor(), Color(0.18, 0.21, 0.23, 1.0));
    EXPECT_EQ(pad.textLabel()->textColor(), Color(0.8, 0.85, 0.9, 1.0));
    EXPECT_EQ(pad.textLabel()->shadowOffset(), gfx::Size(-1, 0));
    EXPECT_EQ(pad.textLabel()->font(), gfx::Font("Helvetica", 20));

    setDevice(foundation::DeviceProfile::iphone());
    SVCategoryCell phone(ui::TableViewCellStyle::Subtitle, "cell");
    // The cast yields null both for a missing background and for one that is not an image view, so
    // the check that follows covers the two.
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(phone.backgroundView());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(showsPicture(picture->image(), "grayCellBackground.png"));
    EXPECT_EQ(phone.backgroundColor(), Color::clear());
    EXPECT_EQ(phone.textLabel()->textColor(), Color::grey(0.2));
    EXPECT_EQ(phone.textLabel()->font(), gfx::Font("Helvetica-Bold", 20));
}

TEST_F(CategoryViews, TheCellsLinesFollowItsSizeWhateverPartIsRedrawn)
{
    setDevice(foundation::DeviceProfile::ipad());
    auto cell = std::make_shared<SVCategoryCell>(ui::TableViewCellStyle::Subtitle, "cell");
    cell->setFrame({0, 0, 300, 65});
    // The area to redraw is only 100 by 10 points, yet the lines must come out 300 wide and at 64
    // and 65. Lines measured from the redrawn area would be short and end up near its own bottom
    // edge.
    auto lines = strokes(*cell, {0, 0, 100, 10});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].minY(), 64);
    EXPECT_EQ(lines[0].width(), 300);
    EXPECT_EQ(lines[1].minY(), 65);
}

TEST_F(CategoryViews, TheHeaderPaintsTheThemesGradientOrAFlatFallback)
{
    struct Case {
        Value gradient;
        std::vector<Color> colors;
        std::vector<double> locations;
    };
    const Color grey(0.3, 0.3, 0.3, 0.5);
    // No gradient, or one without a usable colour, gives three equal greys with fixed stops. A
    // single colour is doubled, so the gradient still has two ends. Two colours are taken as they
    // are, and with theme colours the list of stops stays empty.
    const Case cases[] = {
        {Value(), {grey, grey, grey}, {0, 0.6, 1.0}},
        {foundation::Array{Value("bad"), Value(1)}, {grey, grey, grey}, {0, 0.6, 1.0}},
        {foundation::Array{colour(0.2, 0.4, 0.6, 1)}, {Color(0.2, 0.4, 0.6), Color(0.2, 0.4, 0.6)}, {}},
        {foundation::Array{colour(0, 0, 0, 1), colour(1, 1, 1, 1)}, {Color::black(), Color::white()}, {}},
    };
    setDevice(foundation::DeviceProfile::ipad());
    for (const auto& c : cases) {
        setConfiguration({"UI", "ipad", "TableSectionGradient"}, c.gradient);
        SVHeaderView header({0, 0, 300, 20});
        // Stops the test on a wrong count, since the loop below indexes the layer's colours by the
        // expected number.
        ASSERT_EQ(header.gradientLayer()->colors().size(), c.colors.size()) << c.gradient.description();
        for (size_t i = 0; i < c.colors.size(); ++i) {
            const Color& got = header.gradientLayer()->colors()[i];
            EXPECT_NEAR(got.red, c.colors[i].red, 1e-6);
            EXPECT_NEAR(got.alpha, c.colors[i].alpha, 1e-6);
        }
        EXPECT_EQ(header.gradientLayer()->locations(), c.locations);
        EXPECT_EQ(header.backgroundColor(), Color::clear());
    }
}

TEST_F(CategoryViews, TheHeadersGradientAndLineFollowItsSize)
{
    auto header = std::make_shared<SVHeaderView>(gfx::Rect(0, 0, 300, 20));
    header->setFrame({0, 0, 320, 24});
    // The gradient is a layer of its own, so its frame catches up with the view's new size in a
    // layout pass.
    header->layoutIfNeeded();
    EXPECT_EQ(header->gradientLayer()->frame(), gfx::Rect(0, 0, 320, 24));
    auto lines = strokes(*header, {0, 0, 50, 5});
    ASSERT_EQ(lines.size(), 1u);
    // The line moves with the new height, to 24 and not the 20 the header was made with.
    EXPECT_EQ(lines[0].minY(), 24);
    EXPECT_EQ(lines[0].width(), 320);
}
