#include "core/KestravaManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "service/SVManager.h"
#include "store/Category.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using app_testing::AppTest;
using app_testing::formField;
using app_testing::subscribePath;

namespace {

class LifeCycleTest : public AppTest {
protected:
    LifeCycleTest()
    {
        _observation = foundation::NotificationCenter::defaultCenter().addObserver("SVDidBecomeActive", nullptr,
            [this](const foundation::Notification& notification) {
                ++becameActivePosts;
                becameActiveObjects.push_back(notification.object);
            });
    }

    int becameActivePosts = 0;
    std::vector<const void*> becameActiveObjects;

private:
    foundation::ObservationToken _observation;
};

TEST_F(LifeCycleTest, BecomingActiveWhileRegisteredReportsAppOpenEachTime)
{
    storeRegistered(true);
    launch();
    application().enterBackground();
    application().enterForeground();

    EXPECT_EQ(eventTypesSinceLastMarker(), (std::vector<std::string>{"app_open", "app_close", "app_open"}));
    EXPECT_EQ(becameActivePosts, 2);
}

TEST_F(LifeCycleTest, BecomingActivePostsClearsTheBadgeAndCancelsLocalNotificationsRegisteredOrNot)
{
    for (bool registered : {true, false}) {
        SVManager::resetDefaultManager();
        storeRegistered(registered);
        becameActivePosts = 0;
        becameActiveObjects.clear();
        auto launching = std::make_shared<ui::Application>();
        launching->setDelegate(std::make_shared<ZNAppDelegate>());
        launching->setApplicationIconBadgeNumber(5);
        launching->scheduleLocalNotification({foundation::Date::now(), "Read the news"});

        launching->launch();
        EXPECT_EQ(becameActivePosts, 1) << registered;
        EXPECT_EQ(becameActiveObjects, std::vector<const void*>{nullptr}) << registered;
        EXPECT_EQ(launching->applicationIconBadgeNumber(), 0) << registered;
        EXPECT_TRUE(launching->scheduledLocalNotifications().empty()) << registered;
        const auto expected = registered ? std::vector<std::string>{"app_open"} : std::vector<std::string>{};
        EXPECT_EQ(eventTypesSinceLastMarker(), expected) << registered;
    }
}

// Entering the background and terminating do the same: the store first, then the event.
TEST_F(LifeCycleTest, LeavingSavesTheStoreAndReportsAppCloseOnlyWhileRegistered)
{
    struct Case {
        const char* name;
        bool registered;
        std::function<void(ui::Application&)> leave;
    };
    const Case cases[] = {
        {"background, registered", true, [](ui::Application& app) { app.enterBackground(); }},
        {"background, not registered", false, [](ui::Application& app) { app.enterBackground(); }},
        {"terminate, registered", true, [](ui::Application& app) { app.terminate(); }},
        {"terminate, not registered", false, [](ui::Application& app) { app.terminate(); }},
    };
    int slug = 0;
    for (const auto& c : cases) {
        SVManager::resetDefaultManager();
        storeRegistered(c.registered);
        auto launching = std::make_shared<ui::Application>();
        launching->setDelegate(std::make_shared<ZNAppDelegate>());
        launching->launch();
        eventTypesSinceLastMarker();

        auto category = KestravaManager::defaultManager()->managedObjectContext()->insertObject<Category>(
            Category::entityName);
        ASSERT_TRUE(category);
        const std::string name = "unsaved-" + std::to_string(++slug);
        category->setSlug(name);
        c.leave(*launching);
        EXPECT_FALSE(KestravaManager::defaultManager()->managedObjectContext()->hasChanges()) << c.name;

        // What was saved is there for the next run.
        KestravaManager::resetDefaultManagerForTesting();
        EXPECT_TRUE(Category::categoryWithSlug(name)) << c.name;

        const auto expected = c.registered ? std::vector<std::string>{"app_close"} : std::vector<std::string>{};
        EXPECT_EQ(eventTypesSinceLastMarker(), expected) << c.name;
    }
}

TEST_F(LifeCycleTest, AFailedRegistrationSubscribesWithoutATokenOnlyWhenNotRegistered)
{
    for (bool registered : {false, true}) {
        SVManager::resetDefaultManager();
        storeRegistered(registered);
        auto launching = std::make_shared<ui::Application>();
        launching->setDelegate(std::make_shared<ZNAppDelegate>());
        launching->launch();
        foundation::RunLoop::main().runPending();

        auto subscriptions = requestsSinceLastMarker(subscribePath);
        if (registered) {
            EXPECT_TRUE(subscriptions.empty());
        } else {
            ASSERT_EQ(subscriptions.size(), 1u);
            EXPECT_EQ(subscriptions[0].body.find("device%5Btoken%5D"), std::string::npos);
            EXPECT_NE(formField(subscriptions[0].body, "device[guid]"), "");
        }
    }
    // Without a push service the error says so.
    EXPECT_TRUE(logs().contains("notification: "));
    EXPECT_TRUE(logs().contains("no push service"));
}

TEST_F(LifeCycleTest, ATokenAlwaysGoesToTheServiceRegisteredOrNot)
{
    storeRegistered(true);
    setDeviceToken({0x00, 0x11, 0x22, 0x33});
    launch();
    foundation::RunLoop::main().runPending();

    EXPECT_EQ(SVManager::defaultManager()->tokenData(), (foundation::Data{0x00, 0x11, 0x22, 0x33}));
    auto subscriptions = requestsSinceLastMarker(subscribePath);
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(formField(subscriptions[0].body, "device[token]"), "00112233");
}

TEST_F(LifeCycleTest, AcceptsURLsOfTheLowerCasedDisplayNameThroughBothCallbacks)
{
    setInfo("CFBundleDisplayName", "Quendra");
    launch();
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"quendra://article/42", true},
        {"quendra:open", true},
        {"Quendra://article/42", false},
        {"QUENDRA://article/42", false},
        {"kestrava://article/42", false},
        {"http://quendra.example.com/", false},
    };
    for (const auto& c : cases) {
        auto url = foundation::URL::URLWithString(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(delegate()->handleOpenURL(application(), *url), c.accepted) << c.url;
        EXPECT_EQ(delegate()->openURL(application(), *url, "com.example.sender", foundation::Value()), c.accepted)
            << c.url;
    }
    // Nothing else happens: no screen changes.
    EXPECT_EQ(delegate()->navigationController()->viewControllers().size(), 1u);
}

} // namespace
