/*
 * Checks who receives a posted notification, in what order, and for how long. An observer is
 * registered with a name, a sender and a callback, and lives as long as the ObservationToken that
 * addObserver returns, so the tests hold on to their tokens. Several tests change the
 * registrations from inside a callback, while a delivery is under way.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using foundation::Notification;
using foundation::NotificationCenter;
using foundation::ObservationToken;

TEST(NotificationCenter, DeliversToMatchingObserversInRegistrationOrder)
{
    NotificationCenter center;
    int list = 0;
    int settings = 0;
    std::vector<std::string> calls;
    // Registers an observer that only appends its label to calls. The caller must keep the
    // returned token, or the observation ends at once.
    auto observe = [&](std::string name, const void* object, std::string label) {
        return center.addObserver(std::move(name), object, [&calls, label](const Notification&) { calls.push_back(label); });
    };
    auto everything = observe("", nullptr, "every notification");
    auto changed = observe("KRVisualizationChangedNotification", nullptr, "changed, any sender");
    auto fromList = observe("KRVisualizationChangedNotification", &list, "changed, from the list");
    auto active = observe("SVDidBecomeActive", nullptr, "active");

    struct Case {
        std::string name;
        const void* object;
        std::vector<std::string> expected;
    };
    // An empty name matches every name and a null object matches every sender. The reverse does
    // not hold: posting with a null sender does not reach the observer bound to &list.
    const Case cases[] = {
        { "KRVisualizationChangedNotification", &list, { "every notification", "changed, any sender", "changed, from the list" } },
        { "KRVisualizationChangedNotification", &settings, { "every notification", "changed, any sender" } },
        { "KRVisualizationChangedNotification", nullptr, { "every notification", "changed, any sender" } },
        { "SVDidBecomeActive", &list, { "every notification", "active" } },
        { "Unobserved", nullptr, { "every notification" } },
    };
    for (const auto& c : cases) {
        calls.clear();
        center.post(c.name, c.object);
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalledAfterwards)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared ahead of the first observer because its callback captures both tokens by reference.
    ObservationToken third;
    ObservationToken added;
    auto first = center.addObserver("Changed", nullptr, [&](const Notification&) {
        calls.push_back("first");
        third.remove();
        // Without this guard the second post would register the observer again, replacing the
        // token in use.
        if (!added.isActive())
            added = center.addObserver("Changed", nullptr, [&](const Notification&) { calls.push_back("added"); });
    });
    auto second = center.addObserver("Changed", nullptr, [&](const Notification&) { calls.push_back("second"); });
    third = center.addObserver("Changed", nullptr, [&](const Notification&) { calls.push_back("third"); });

    center.post("Changed");
    // "third" was removed before its turn came, and "added" was registered too late for the
    // delivery already running. The second post reaches it, in last place.
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second" }));

    calls.clear();
    center.post("Changed");
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second", "added" }));
}

TEST(NotificationCenter, ObserverRemovingItselfDuringDeliveryStaysAliveUntilItReturns)
{
    NotificationCenter center;
    auto counter = std::make_shared<int>(0);
    auto token = std::make_unique<ObservationToken>();
    *token = center.addObserver("Changed", nullptr, [&token, counter](const Notification&) {
        // Destroys the token, and with it the observation, while this callback is running. The
        // next line still reads the captured counter, so the center must keep the callback alive
        // until it returns.
        token.reset();
        ++*counter;
    });
    center.post("Changed");
    center.post("Changed");
    EXPECT_EQ(*counter, 1);
}

TEST(NotificationCenter, TokenEndsItsObservationWhenDestroyedOrReplaced)
{
    NotificationCenter center;
    int calls = 0;
    {
        auto token = center.addObserver("Changed", nullptr, [&](const Notification&) { ++calls; });
        center.post("Changed");
    }
    center.post("Changed");
    EXPECT_EQ(calls, 1);

    auto token = center.addObserver("Changed", nullptr, [&](const Notification&) { calls += 10; });
    auto moved = std::move(token);
    // Moving hands the observation over and leaves the source inactive.
    EXPECT_FALSE(token.isActive());
    // Assigning over a live token ends its old observation. The post therefore adds 100 and not
    // 10, which with the 1 from before makes 101.
    moved = center.addObserver("Changed", nullptr, [&](const Notification&) { calls += 100; });
    center.post("Changed");
    EXPECT_EQ(calls, 101);
}

TEST(NotificationCenter, TokenOutlivingItsCenterIsHarmless)
{
    ObservationToken token;
    {
        NotificationCenter center;
        token = center.addObserver("Changed", nullptr, [](const Notification&) {});
    }
    // The token does not learn that its center is gone, so remove() has to cope with that.
    EXPECT_TRUE(token.isActive());
    token.remove();
    EXPECT_FALSE(token.isActive());
}

TEST(NotificationCenter, FaultyObserverDoesNotKeepOthersFromTheNotification)
{
    foundation::LogCapture capture;
    NotificationCenter center;
    bool laterCalled = false;
    // Registered first, so that its exception is thrown before the later observer has been called.
    auto faulty = center.addObserver("Changed", nullptr, [](const Notification&) { throw std::runtime_error("bad observer"); });
    auto later = center.addObserver("Changed", nullptr, [&](const Notification&) { laterCalled = true; });
    center.post("Changed");
    EXPECT_TRUE(laterCalled);
    EXPECT_TRUE(capture.contains("bad observer"));
}
