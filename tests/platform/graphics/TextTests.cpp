/*
 * Checks how font names turn into styles and how two text providers measure. The fixed provider
 * gives sizes that can be worked out by hand, so they are compared exactly; the Pango one depends
 * on real glyphs and is held to tolerances and to its own line height. Text is a static front for
 * whichever provider is installed, so the test that swaps the provider also has to put it back. In
 * the constraints, a width, height or line count of 0 means no limit.
 */
#include "platform/graphics/FixedMetricsTextProvider.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoTextProvider.h"
#include "platform/graphics/Text.h"
#include "tests/support/FontconfigLeakSuppression.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using gfx::Font;
using gfx::LineBreakMode;
using gfx::Size;
using gfx::TextConstraints;

TEST(Font, MapsTheApplicationsNamesToStyles)
{
    struct Case { const char* name; bool bold; bool italic; };
    const Case cases[] = {
        {"Helvetica", false, false},
        {"Helvetica-Bold", true, false},
        {"HelveticaNeue", false, false},
        {"HelveticaNeue-Bold", true, false},
        {"Arial-BoldMT", true, false},
        {"Helvetica-BoldOblique", true, true},
    };
    for (const auto& c : cases) {
        Font font(c.name, 15);
        EXPECT_EQ(font.isBold(), c.bold) << c.name;
        EXPECT_EQ(font.isItalic(), c.italic) << c.name;
        // The family list is the same for each name, Arial included; only the style is read from
        // the name.
        EXPECT_EQ(font.familyList(), "Liberation Sans,DejaVu Sans") << c.name;
    }
    EXPECT_TRUE(Font::boldSystemFont(17).isBold());
    EXPECT_FALSE(Font::systemFont(17).isBold());
    EXPECT_EQ(Font::systemFont(17).withSize(12).pointSize(), 12);
}

// With 10-point text every character is 5 wide and every line 12 high.
TEST(FixedMetricsText, LaysOutLinesByHand)
{
    gfx::FixedMetricsTextProvider provider;
    Font font("Helvetica", 10);
    struct Case {
        const char* text;
        TextConstraints constraints;
        Size expected;
    };
    // Constraints are given as width, height, line count and break mode. At width 25 a line holds
    // 5 characters, so "aaaa" stands alone and is 20 wide. A height of 30 has room for two lines
    // of 12, giving 24; a height of 5 has room for none, yet one line of 12 is kept. "é è" takes 5
    // bytes in UTF-8 but measures 15, so characters are counted and not bytes.
    const Case cases[] = {
        {"", {}, {0, 0}},
        {"Hello", {}, {25, 12}},
        {"two\nlines", {}, {25, 24}},
        // Width 50 holds 10 characters: "Hello big" fits, "world" goes on.
        {"Hello big world", {50, 0, 0, LineBreakMode::WordWrap}, {45, 24}},
        // Character wrapping fills each line.
        {"Hello bigger world", {50, 0, 0, LineBreakMode::CharacterWrap}, {50, 24}},
        // A word longer than the line is broken.
        {"Extraordinarily", {50, 0, 0, LineBreakMode::WordWrap}, {50, 24}},
        // Whole lines within the height; at least one line.
        {"aaaa bbbb cccc dddd", {25, 30, 0, LineBreakMode::WordWrap}, {20, 24}},
        {"aaaa bbbb cccc dddd", {25, 5, 0, LineBreakMode::TruncateTail}, {20, 12}},
        // A line count keeps the first lines.
        {"aaaa bbbb cccc dddd", {25, 0, 3, LineBreakMode::TruncateTail}, {20, 36}},
        {"é è", {}, {15, 12}},
    };
    for (const auto& c : cases) {
        Size size = provider.measure(c.text, font, c.constraints);
        EXPECT_EQ(size, c.expected) << c.text << " -> " << size.width << " x " << size.height;
    }
}

TEST(FixedMetricsText, IsWhatTheTextFacadeMeasuresWhenInstalled)
{
    // The provider is shared by all callers of Text, not tied to this test.
    gfx::Text::setProvider(std::make_shared<gfx::FixedMetricsTextProvider>());
    // Four characters of 5 make 20; bold is no wider here.
    EXPECT_EQ(gfx::Text::sizeWithFont("Back", Font("Helvetica-Bold", 10)), Size(20, 12));
    // A width of 10 holds two characters, so the text breaks at the space into two lines of 12.
    EXPECT_EQ(gfx::Text::sizeWithFont("aa bb", Font("Helvetica", 10), Size(10, 100)), Size(10, 24));
    // Removes the fixed provider again. Left installed, it would go on answering for later tests
    // in the same process; the check below shows that it no longer does.
    gfx::Text::setProvider(nullptr);
    EXPECT_NE(gfx::Text::sizeWithFont("Back", Font("Helvetica-Bold", 10)), Size(20, 12));
}

// Liberation Sans has Helvetica's metrics: the numbers below are those of
// Helvetica within a point.
TEST(PangoText, MeasuresWithLiberationSans)
{
    gfx::PangoTextProvider provider;
    TextConstraints oneLine;
    oneLine.numberOfLines = 1;
    Size hello = provider.measure("Hello", Font("Helvetica", 17), oneLine);
    EXPECT_NEAR(hello.width, 37.8, 1.0);
    EXPECT_NEAR(hello.height, 19.0, 1.0);
    Size bold = provider.measure("Hello", Font("Helvetica-Bold", 17), oneLine);
    EXPECT_GT(bold.width, hello.width);
    // A single line has to be exactly as high as the line height the provider reports, as the
    // multiples further down build on that.
    EXPECT_NEAR(provider.lineHeight(Font("Helvetica", 17)), hello.height, 0.01);

    TextConstraints wrapped;
    wrapped.width = 100;
    Size block = provider.measure("The quick brown fox jumps over the lazy dog", Font("Helvetica", 15), wrapped);
    EXPECT_LE(block.width, 100);
    // The lower bound catches lines broken too early, which the upper bound alone would let pass.
    EXPECT_GT(block.width, 80);
    double lineHeight = provider.lineHeight(Font("Helvetica", 15));
    // Recovers the number of lines from the height, then requires the height to be a whole
    // multiple of the line height, with nothing added between lines.
    double lines = std::round(block.height / lineHeight);
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(block.height, lines * lineHeight, 0.01);

    wrapped.numberOfLines = 2;
    wrapped.lineBreakMode = LineBreakMode::TruncateTail;
    Size truncated = provider.measure("The quick brown fox jumps over the lazy dog", Font("Helvetica", 15), wrapped);
    EXPECT_NEAR(truncated.height, 2 * lineHeight, 0.01);
    // Lifts the line count so that the height alone limits the block: 2.5 lines of room leave 2
    // whole lines.
    wrapped.numberOfLines = 0;
    wrapped.height = 2.5 * lineHeight;
    wrapped.lineBreakMode = LineBreakMode::WordWrap;
    EXPECT_NEAR(provider.measure("The quick brown fox jumps over the lazy dog", Font("Helvetica", 15), wrapped).height,
        2 * lineHeight, 0.01);
}

// Callers ask for "any height" or "any width" with the largest float, as on
// phones: such a bound limits nothing.
TEST(TextMeasurement, HugeBoundsAreNoLimit)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const Font font("Helvetica", 15);
    // Values far beyond what an int can hold, and 1e300 is beyond float too. Pango lays out in
    // integer units, and converting an out-of-range double to an integer is undefined in C++, so
    // such bounds have to be caught before conversion.
    const double huge[] = {std::numeric_limits<float>::max(), std::numeric_limits<double>::infinity(), 1e300};
    gfx::PangoTextProvider pango;
    gfx::FixedMetricsTextProvider fixed;
    // The casts give both list entries one type; without them the type of the braced list could
    // not be deduced.
    for (const gfx::TextProvider* provider : {static_cast<const gfx::TextProvider*>(&pango),
             static_cast<const gfx::TextProvider*>(&fixed)}) {
        TextConstraints wrapped;
        wrapped.width = 100;
        // The expected sizes come from the same provider without the bound, so the comparison can
        // be exact even for Pango.
        const Size unlimited = provider->measure(text, font, wrapped);
        const Size oneLine = provider->measure(text, font, {});
        for (double bound : huge) {
            TextConstraints tall = wrapped;
            tall.height = bound;
            EXPECT_EQ(provider->measure(text, font, tall), unlimited) << bound;
            TextConstraints wide;
            wide.width = bound;
            EXPECT_EQ(provider->measure(text, font, wide), oneLine) << bound;
        }
    }
}
