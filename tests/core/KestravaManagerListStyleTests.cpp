/*
 * Checks how the manager keeps the choice between the extended list style and plain rows: it is
 * stored in the user defaults, read at start, announced to observers when set, and combined with
 * the configuration's availability switch when asked for. Restarting the manager stands for a new
 * start of the app and tells stored state from state held in memory. The last tests cover the
 * tablet's top banner and the Facebook ID.
 */
#include "core/KestravaManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/core/ManagerFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using foundation::UserDefaults;
using foundation::Value;

class KestravaManagerListStyle : public core_testing::ManagerFixture {};

TEST_F(KestravaManagerListStyle, FirstStartStoresTheExtendedStyle)
{
    // Has to come before the first use of the manager, whose start writes the default.
    ASSERT_TRUE(UserDefaults::standard().objectForKey("extended_visualization").isNull());
    EXPECT_TRUE(manager()->extendedVisualizationEnabled());

    // Read from the file and not through UserDefaults, so a value that was set but never written
    // out would fail.
    auto stored = foundation::PropertyList::readFile(UserDefaults::standard().file());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["extended_visualization"], Value(true));
}

TEST_F(KestravaManagerListStyle, FirstStartWhereTheExtendedStyleIsNotAvailableShowsRows)
{
    setConfiguration({"UI", "iphone", "ExtendedViewAvailable"}, false);
    EXPECT_FALSE(manager()->extendedVisualizationEnabled());
    // Availability only masks the answer; the stored choice is still the extended style.
    EXPECT_EQ(UserDefaults::standard().objectForKey("extended_visualization"), Value(true));
}

TEST_F(KestravaManagerListStyle, StoredChoiceIsReadAtStart)
{
    struct Case {
        Value stored;
        bool expected;
    };
    // Numbers count as switches, but a string that says nothing usable reads as false and does not
    // turn the style on by being present.
    const Case cases[] = {{false, false}, {true, true}, {0, false}, {1, true}, {"NO", false}, {"garbage", false}};
    for (const auto& c : cases) {
        UserDefaults::standard().setObject(c.stored, "extended_visualization");
        UserDefaults::standard().synchronize();
        restartManager();
        EXPECT_EQ(manager()->extendedVisualizationEnabled(), c.expected) << c.stored.description();
        // Reading does not tidy up the stored value: "garbage" is still there after the start.
        EXPECT_EQ(UserDefaults::standard().objectForKey("extended_visualization"), c.stored);
    }
}

TEST_F(KestravaManagerListStyle, ChangingTheStyleStoresItAndTellsObservers)
{
    std::vector<Value> posted;
    const void* sender = nullptr;
    // The name is spelled out here, while a later test uses the constant, so together they pin the
    // constant to this text.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver("KRVisualizationChangedNotification",
        nullptr, [&](const foundation::Notification& notification) {
            posted.push_back(notification.userInfo);
            sender = notification.object;
        });

    manager()->setExtendedVisualizationEnabled(false);
    EXPECT_FALSE(manager()->extendedVisualizationEnabled());
    EXPECT_EQ(posted, std::vector<Value> {false});
    // Compared before the restart, after which manager() gives another object.
    EXPECT_EQ(sender, manager().get());

    restartManager();
    EXPECT_FALSE(manager()->extendedVisualizationEnabled());
    manager()->setExtendedVisualizationEnabled(true);
    // Two entries for two calls of the setter, so the restart in between posted nothing.
    EXPECT_EQ(posted, (std::vector<Value> {false, true}));
    restartManager();
    EXPECT_TRUE(manager()->extendedVisualizationEnabled());
}

TEST_F(KestravaManagerListStyle, ChoiceIsKeptWhereTheExtendedStyleIsNotAvailable)
{
    setConfiguration({"UI", "iphone", "ExtendedViewAvailable"}, false);
    int notifications = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(KRVisualizationChangedNotification,
        nullptr, [&](const foundation::Notification&) { ++notifications; });

    // The first start has already stored true, so this sets the same value again and still posts
    // once.
    manager()->setExtendedVisualizationEnabled(true);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(manager()->extendedVisualizationEnabled());

    // No setter call and no restart follow, so the kept choice shows as soon as the style is
    // available.
    setConfiguration({"UI", "iphone", "ExtendedViewAvailable"}, true);
    EXPECT_TRUE(manager()->extendedVisualizationEnabled());
}

TEST_F(KestravaManagerListStyle, TabletTopBannerNeedsBothBannerSwitches)
{
    struct Case {
        bool banners;
        bool htmlBanners;
        bool screens;
        bool expected;
    };
    // All three switches must be on: each of the second, third and fourth rows turns off just one
    // and expects false.
    const Case cases[] = {
        {true, true, true, true},    {true, true, false, false},  {true, false, true, false},
        {false, true, true, false},  {false, false, true, false}, {false, false, false, false},
    };
    for (const auto& c : cases) {
        setConfiguration({"Banners"}, c.banners);
        setConfiguration({"ArticleHTMLBanners"}, c.htmlBanners);
        manager()->setShowiPadStaticHTMLTopBanner(c.screens);
        EXPECT_EQ(manager()->showiPadStaticHTMLTopBanner(), c.expected)
            << c.banners << c.htmlBanners << c.screens;
    }
}

TEST_F(KestravaManagerListStyle, TabletTopBannerIsOnForANewManager)
{
    // The fixture's configuration has both banner switches on, so the answer depends on the
    // manager's own switch, which starts on.
    EXPECT_TRUE(manager()->showiPadStaticHTMLTopBanner());
}

TEST_F(KestravaManagerListStyle, FacebookIDIsTakenFromTheDefaultsAtStart)
{
    EXPECT_EQ(manager()->facebookID(), std::nullopt);
    UserDefaults::standard().setObject("1000123", "SVUserFacebookID");
    // The running manager keeps the absent ID it read at start; the new value shows only after the
    // restart.
    EXPECT_EQ(manager()->facebookID(), std::nullopt);
    restartManager();
    EXPECT_EQ(manager()->facebookID(), "1000123");
}

} // namespace
