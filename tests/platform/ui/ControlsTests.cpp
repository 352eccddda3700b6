/*
 * Checks how labels, image views and activity indicators measure and draw themselves. The label
 * tests replace the text provider with fixed metrics and draw into a recording context, so
 * rectangles and colours can be compared exactly without fonts. One separate test renders real
 * text to pixels. The provider is shared by the whole process, so the fixture that installs it
 * must also take it away again.
 */
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/FixedMetricsTextProvider.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/graphics/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "tests/support/FontconfigLeakSuppression.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <numbers>

using gfx::Color;
using gfx::Font;
using gfx::RecordedOperation;
using gfx::Rect;
using gfx::Size;

namespace {

// Labels measured with fixed metrics: 10-point text is 5 points a character, 12 a line.
class Labels : public testing_support::ManualClockFixture {
protected:
    Labels() { gfx::Text::setProvider(std::make_shared<gfx::FixedMetricsTextProvider>()); }
    ~Labels() override { gfx::Text::setProvider(nullptr); }

    // Draws the label's layer into a recorder and returns just the text operations, leaving out
    // fills such as the background.
    std::vector<RecordedOperation> drawnText(ui::Label& label)
    {
        gfx::RecordingContext context;
        ui::Renderer::drawLayer(*label.layer(), context);
        return context.operations(RecordedOperation::Kind::Text);
    }
};

} // namespace

TEST_F(Labels, CentresItsTextVerticallyAndKeepsWholeLines)
{
    auto label = std::make_shared<ui::Label>(Rect(0, 0, 100, 50));
    label->setFont(Font("Helvetica-Bold", 10));
    label->setText("Hello");
    label->setTextAlignment(gfx::TextAlignment::Center);
    auto texts = drawnText(*label);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Hello");
    // One 12-point line in a height of 50 leaves 38 points, half of them above: y = 19.
    EXPECT_EQ(texts[0].rect, Rect(0, 19, 100, 12));
    EXPECT_EQ(texts[0].textStyle.alignment, gfx::TextAlignment::Center);
    EXPECT_EQ(texts[0].textStyle.lineBreakMode, gfx::LineBreakMode::TruncateTail);

    // Two lines allowed: a long title wraps into both, the rest is cut.
    label->setNumberOfLines(2);
    // At 5 points a character a line holds 20 characters, or four of these words, so the 11 words
    // need three lines. The limit of two gives a height of 24 and y = (50 - 24) / 2 = 13. Asking
    // with 0 lines below lifts the limit: three lines, 36 high and 95 wide, not centred.
    label->setText("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk");
    texts = drawnText(*label);
    EXPECT_EQ(texts[0].rect, Rect(0, 13, 100, 24));
    EXPECT_EQ(label->textRectForBounds(label->bounds(), 0), Rect(0, 0, 95, 36));
}

TEST_F(Labels, SizesToItsText)
{
    auto label = std::make_shared<ui::Label>(Rect(10, 10, 0, 0));
    label->setFont(Font("Helvetica", 10));
    label->setText("Back");
    label->sizeToFit();
    EXPECT_EQ(label->frame(), Rect(10, 10, 20, 12));
    label->setText("");
    EXPECT_EQ(label->sizeThatFits({100, 100}), Size(0, 0));
    label->setNumberOfLines(0);
    label->setText("aaaa bbbb");
    // A width of 25 holds five characters, so the text breaks at the space into two lines of 20 by
    // 12. The height of 0 does not limit the result.
    EXPECT_EQ(label->sizeThatFits({25, 0}), Size(20, 24));
}

TEST_F(Labels, ShrinksTheFontToFitDownToTheMinimumScale)
{
    auto label = std::make_shared<ui::Label>(Rect(0, 0, 100, 30));
    label->setFont(Font("Helvetica-Bold", 20));
    label->setText("Twelve chars"); // 12 characters: 120 points at 20, 100 at most fits at 16.5
    EXPECT_EQ(label->fontForDrawing().pointSize(), 20);
    label->setAdjustsFontSizeToFitWidth(true);
    // At 16.5 the text is 12 * 8.25 = 99 points wide; at 17 it would be 102, too wide for 100.
    EXPECT_EQ(label->fontForDrawing().pointSize(), 16.5);
    // The floor is 20 * 0.9 = 18, and the font stops there although the text is then 108 points
    // wide.
    label->setMinimumScaleFactor(0.9);
    EXPECT_EQ(label->fontForDrawing().pointSize(), 18);
    // Short text keeps its font; several lines never shrink.
    label->setMinimumScaleFactor(0);
    label->setNumberOfLines(2);
    EXPECT_EQ(label->fontForDrawing().pointSize(), 20);
}

TEST_F(Labels, DrawsItsColoursAndShadow)
{
    auto label = std::make_shared<ui::Label>(Rect(0, 0, 100, 20));
    label->setText("Today");
    label->setTextColor(Color::black());
    label->setHighlightedTextColor(Color::white());
    label->setShadowColor(Color::grey(0.8));
    label->setShadowOffset({-1, 1.5});
    EXPECT_EQ(label->backgroundColor(), Color::white());
    EXPECT_FALSE(label->isUserInteractionEnabled());
    auto texts = drawnText(*label);
    // The shadow travels in the style of the one text operation; it is not a second drawing of the
    // text.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, Color::black());
    EXPECT_EQ(texts[0].textStyle.shadowColor, Color::grey(0.8));
    EXPECT_EQ(texts[0].textStyle.shadowOffset, Size(-1, 1.5));
    label->setHighlighted(true);
    EXPECT_EQ(drawnText(*label)[0].color, Color::white());
}

TEST(LabelText, DrawsRealTextInsideItsBounds)
{
    auto label = std::make_shared<ui::Label>(Rect(0, 0, 120, 30));
    label->setText("No Internet Connection");
    label->setFont(Font("Helvetica-Bold", 18));
    // Scale 1 makes one pixel per point, which the loop bounds rely on. A label's background is
    // white by default, so a red value below 0.5 marks dark ink.
    auto image = ui::Renderer::render(*label, 1);
    int inked = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x)
            inked += image->pixelAt(x, y).red < 0.5;
    }
    EXPECT_GT(inked, 50);
}

TEST(ImageViews, SizeToTheirImageAndSwapWhenHighlighted)
{
    auto normal = gfx::Image::fromData(std::string());
    EXPECT_FALSE(normal);
    // The bitmap is 8 by 4 points at scale 2, and the view takes its size in points, not pixels.
    // Two images are made from it so that the contents checks can tell them apart.
    auto context = gfx::CairoContext::bitmap({8, 4}, 2);
    auto picture = context->makeImage();
    auto other = context->makeImage();
    auto imageView = std::make_shared<ui::ImageView>(picture);
    EXPECT_EQ(imageView->frame(), Rect(0, 0, 8, 4));
    EXPECT_FALSE(imageView->isUserInteractionEnabled());
    EXPECT_EQ(imageView->layer()->contents(), picture);
    imageView->setHighlightedImage(other);
    imageView->setHighlighted(true);
    EXPECT_EQ(imageView->layer()->contents(), other);
    imageView->setHighlighted(false);
    EXPECT_EQ(imageView->layer()->contents(), picture);
    imageView->setImage(nullptr);
    EXPECT_EQ(imageView->sizeThatFits({}), Size(0, 0));
}

class ActivityIndicators : public testing_support::ManualClockFixture {};

TEST_F(ActivityIndicators, SpinWhileAnimatingAndHideWhenStopped)
{
    auto wheel = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(wheel->bounds().size, Size(20, 20));
    EXPECT_TRUE(wheel->isHidden());
    wheel->startAnimating();
    EXPECT_TRUE(wheel->isAnimating());
    EXPECT_FALSE(wheel->isHidden());
    advance(0.25);
    // The presentation layer holds the animated value: a quarter turn after 0.25 seconds, so one
    // turn a second.
    auto angle = std::get<double>(*wheel->layer()->presentation().value("transform.rotation"));
    EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-5);
    EXPECT_TRUE(wheel->layer()->hasRunningAnimations());
    wheel->stopAnimating();
    EXPECT_TRUE(wheel->isHidden());
    EXPECT_FALSE(wheel->layer()->hasRunningAnimations());
    // Takes effect at once on a wheel that has already stopped, without another start.
    wheel->setHidesWhenStopped(false);
    EXPECT_FALSE(wheel->isHidden());
    EXPECT_EQ(std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge)->bounds().size,
        Size(37, 37));
}
