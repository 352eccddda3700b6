/*
 * Checks how the manager turns the configuration's UI dictionary into colours, gradients and yes
 * or no settings. Tests read a value from the fixture's bundle, change it with setConfiguration or
 * switch the device, and read it again through static methods, with no restart in between. Colours
 * are compared as text, so a missing colour can be checked in the same way as a real one. Much of
 * the testing is about absent and malformed values, which give a default, no colour or a skipped
 * entry depending on the setting.
 */
#include "core/KestravaManager.h"
#include "tests/core/ManagerFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using foundation::Array;
using foundation::Value;
using gfx::Color;

class KestravaManagerTheme : public core_testing::ManagerFixture {};

// A missing colour becomes "nil", so expected and actual values can be compared without unwrapping
// them first.
std::string text(const std::optional<Color>& color)
{
    return color ? color->description() : "nil";
}

// Each colour ends in a semicolon and the whole is bracketed, so an empty list reads as "[]".
std::string text(const std::vector<Color>& colors)
{
    std::string result = "[";
    for (const auto& color : colors)
        result += color.description() + ";";
    return result + "]";
}

// The components go through 32-bit floats, as the configuration's numbers are read.
Color floatColor(double red, double green, double blue, double alpha)
{
    // As a float, 0.1 becomes roughly 0.1000000015, so a colour made from the plain double could
    // have a different description.
    return Color(float(red), float(green), float(blue), float(alpha));
}

TEST_F(KestravaManagerTheme, ColorNeedsExactlyFourNumbers)
{
    struct Case {
        Value components;
        std::optional<Color> expected;
    };
    // A boolean counts as a number, so true gives 1, but the string "0" does not. Three or five
    // components, or a single one of the wrong kind, give no colour at all; nothing is filled in
    // or cut off.
    const Case cases[] = {
        {Array {1, 0, 0, 1}, Color(1, 0, 0, 1)},
        {Array {0.1, 0.2, 0.3, 0.4}, floatColor(0.1, 0.2, 0.3, 0.4)},
        {Array {true, 0, 0, 1}, Color(1, 0, 0, 1)},
        {Array {1, 0, 0}, std::nullopt},
        {Array {1, 0, 0, 1, 1}, std::nullopt},
        {Array {}, std::nullopt},
        {Array {1, 0, "0", 1}, std::nullopt},
        {Array {1, 0, Array {}, 1}, std::nullopt},
        {"1 0 0 1", std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases) {
        // Both conversions run on the same input, since they must accept and refuse the same
        // values.
        EXPECT_EQ(text(KestravaManager::colorFromComponents(c.components)), text(c.expected))
            << c.components.description();
        EXPECT_EQ(text(KestravaManager::CGColorFromComponents(c.components)), text(c.expected))
            << c.components.description();
    }
}

TEST_F(KestravaManagerTheme, NavigationBarTitleIsWhiteOnlyWhenItsColourIsAbsent)
{
    EXPECT_EQ(text(KestravaManager::UINavBarFontColor()), text(Color(0, 0, 1, 0.5)));
    setConfiguration({"UI", "NavBarFontColor"}, {});
    EXPECT_EQ(text(KestravaManager::UINavBarFontColor()), text(Color::white()));
    // The colour is present but has only three components. White stands in for an absent colour,
    // not for a malformed one, so the result is no colour.
    setConfiguration({"UI", "NavBarFontColor"}, Array {1, 0, 0});
    EXPECT_EQ(text(KestravaManager::UINavBarFontColor()), "nil");
    // With the whole UI dictionary gone the lookup behaves as it does for a missing key.
    setConfiguration({"UI"}, {});
    EXPECT_EQ(text(KestravaManager::UINavBarFontColor()), text(Color::white()));
}

TEST_F(KestravaManagerTheme, NavigationBarShadowDefaultsToYes)
{
    // The test bundle turns the shadow off, so the default of yes can only show once the key is
    // removed.
    EXPECT_FALSE(KestravaManager::UINavBarFontHasShadow());
    setConfiguration({"UI", "NavBarFontShadow"}, {});
    EXPECT_TRUE(KestravaManager::UINavBarFontHasShadow());
    // The string "NO" is read as a boolean, unlike the wrong kinds below.
    setConfiguration({"UI", "NavBarFontShadow"}, "NO");
    EXPECT_FALSE(KestravaManager::UINavBarFontHasShadow());
    // A value of the wrong kind gives the default.
    for (const Value& wrongKind : {Value(Array {false}), Value(foundation::Dictionary {}),
             Value(foundation::Date::fromTimeIntervalSince1970(0))}) {
        setConfiguration({"UI", "NavBarFontShadow"}, wrongKind);
        EXPECT_TRUE(KestravaManager::UINavBarFontHasShadow()) << wrongKind.description();
    }
}

TEST_F(KestravaManagerTheme, GradientSkipsEntriesThatAreNoColour)
{
    EXPECT_EQ(text(KestravaManager::kestravaUITableSectionGradient()), text({Color::white(), Color::black()}));

    // The middle entry has five numbers and is dropped; its neighbours stay in their order.
    setConfiguration({"UI", "iphone", "TableSectionGradient"},
        Array {Array {1, 0, 0, 1}, Array {0, 1, 0, 1, 1}, Array {0, 0, 1, 1}});
    EXPECT_EQ(text(KestravaManager::kestravaUITableSectionGradient()), text({Color(1, 0, 0), Color(0, 0, 1)}));

    // A value that is no list and a missing one both give an empty gradient; this setting has no
    // default colours.
    setConfiguration({"UI", "iphone", "TableSectionGradient"}, "red");
    EXPECT_EQ(text(KestravaManager::kestravaUITableSectionGradient()), "[]");
    setConfiguration({"UI", "iphone", "TableSectionGradient"}, {});
    EXPECT_EQ(text(KestravaManager::kestravaUITableSectionGradient()), "[]");

    const Value colors = Array {Array {1, 0, 0, 1}, "green", Array {0, 0, 1, 1}};
    // The flag chooses the kind of colour returned. In both forms the string is skipped, which
    // leaves 2 of the 3 entries.
    for (bool cgColor : {true, false})
        EXPECT_EQ(KestravaManager::colorsFromColorDictionaries(colors, cgColor).size(), 2u);
}

TEST_F(KestravaManagerTheme, PerDeviceValuesComeFromTheDevicesDictionary)
{
    EXPECT_EQ(text(KestravaManager::kestravaUISearchBarColor()), text(Color(1, 0, 0)));
    EXPECT_TRUE(KestravaManager::extendedViewAvailable());

    // Only the device changes here, not the configuration, so the methods must look up the device
    // at each call.
    setDevice(foundation::DeviceProfile::ipad());
    EXPECT_EQ(text(KestravaManager::kestravaUISearchBarColor()), text(Color(0, 1, 0)));
    EXPECT_FALSE(KestravaManager::extendedViewAvailable());
    // The pad does not fall back on the phone's gradient: its own dictionary gives none, so the
    // list is empty.
    EXPECT_EQ(text(KestravaManager::kestravaUITableSectionGradient()), "[]");

    // A device that cannot tell its idiom counts as a phone.
    auto unknown = foundation::DeviceProfile::iphone();
    unknown.idiom = foundation::UserInterfaceIdiom::Unspecified;
    setDevice(unknown);
    EXPECT_EQ(text(KestravaManager::kestravaUISearchBarColor()), text(Color(1, 0, 0)));
}

TEST_F(KestravaManagerTheme, ExtendedViewIsAvailableUnlessTheDeviceSaysNo)
{
    struct Case {
        Value available;
        bool expected;
    };
    // The first case, a null value, removes the key and gets the default of yes. Booleans, the
    // strings "YES" and "NO" and the number 0 are read as they mean. A list holding false is still
    // the wrong kind and gives yes.
    const Case cases[] = {{{}, true}, {true, true}, {false, false}, {"NO", false}, {0, false}, {"YES", true},
        // A value of the wrong kind gives the default.
        {Array {false}, true}, {foundation::Dictionary {}, true}, {foundation::Date::fromTimeIntervalSince1970(0), true}};
    for (const auto& c : cases) {
        setConfiguration({"UI", "iphone", "ExtendedViewAvailable"}, c.available);
        EXPECT_EQ(KestravaManager::extendedViewAvailable(), c.expected) << c.available.description();
    }
    setConfiguration({"UI"}, {});
    EXPECT_TRUE(KestravaManager::extendedViewAvailable());
}

} // namespace
