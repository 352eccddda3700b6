/*
 * Checks what the application does when it becomes active, leaves, terminates, gets its push
 * answer or is handed a URL. LifeCycleTest works without an API key and reads the service client's
 * journal, taking only the entries added since the last look; relaunch() starts a new run with a
 * chosen registration state. ExitTest keeps the key and looks at the requests that reach the test
 * server. IncomingURLTest compares the scheme the delegate accepts with the one the bundle's
 * desktop entry declares.
 */
#include "core/KestravaManager.h"
#include "platform/data/Context.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/net/Session.h"
#include "platform/ui/NavigationController.h"
#include "service/SVManager.h"
#include "store/Category.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

using app_testing::AppTest;

namespace {

using Journal = std::vector<std::string>;

// What the application asks of the service client as it changes state, seen in the
// client's journal (no API key, so nothing goes out).
class LifeCycleTest : public AppTest {
protected:
    LifeCycleTest()
    {
        withoutApiKey();
        // Keeps the object of each post, because the tests check that it is null as well as how
        // often the post comes. The handler captures this, so the observation is held as a member
        // and ends with the fixture.
        _observation = foundation::NotificationCenter::defaultCenter().addObserver("SVDidBecomeActive", nullptr,
            [this](const foundation::Notification& notification) {
                becameActiveObjects.push_back(notification.object);
            });
    }

    // A fresh run: a new application and delegate, and a service client that reads the
    // stored registration again.
    std::shared_ptr<ui::Application> relaunch(bool registered)
    {
        // The old client goes first, so the next one to be made starts from the registration
        // stored just below.
        SVManager::resetDefaultManager();
        storeRegistered(registered);
        auto launching = std::make_shared<ui::Application>();
        // No reference to the new delegate is kept here; a test that needs it has to make its own,
        // as this function returns the application only.
        launching->setDelegate(std::make_shared<ZNAppDelegate>());
        return launching;
    }

    // The journal since the last call.
    Journal newJournal()
    {
        auto journal = serviceJournal();
        // The minimum keeps the start from passing the end should the journal have become shorter:
        // with 3 entries seen and 1 present the result is empty, and counting goes on from 1.
        Journal fresh(journal.begin() + std::min(_seen, journal.size()), journal.end());
        _seen = journal.size();
        return fresh;
    }

    std::vector<const void*> becameActiveObjects;

private:
    foundation::ObservationToken _observation;
    // How many journal entries newJournal() has already handed out.
    size_t _seen = 0;
};

TEST_F(LifeCycleTest, EveryActivationWhileRegisteredReportsAppOpen)
{
    storeRegistered(true);
    launch();
    application().enterBackground();
    application().enterForeground();
    application().resignActive();
    application().becomeActive();

    auto events = newJournal();
    // Saving the store is also journalled when the application leaves; it is taken out here
    // because only the order of the events matters.
    std::erase(events, "store saved");
    // Launch gives the first app_open, the background app_close, the foreground the second
    // app_open. Resigning reports nothing, and becoming active again gives the third, which makes
    // three activations.
    EXPECT_EQ(events, (Journal{"app_open", "app_close", "app_open", "app_open"}));
    EXPECT_EQ(becameActiveObjects.size(), 3u);
}

TEST_F(LifeCycleTest, BecomingActivePostsClearsTheBadgeAndCancelsLocalNotificationsRegisteredOrNot)
{
    for (bool registered : {true, false}) {
        becameActiveObjects.clear();
        auto launching = relaunch(registered);
        // The badge and the local notification are set before the launch, so that its activation
        // has something to clear.
        launching->setApplicationIconBadgeNumber(5);
        launching->scheduleLocalNotification({foundation::Date::now(), "Read the news"});

        launching->launch();
        // The launch itself counts as an activation, so a registered device reports once without
        // any further call.
        EXPECT_EQ(newJournal(), registered ? Journal{"app_open"} : Journal{}) << registered;
        EXPECT_EQ(becameActiveObjects, std::vector<const void*>{nullptr}) << registered;
        EXPECT_EQ(launching->applicationIconBadgeNumber(), 0) << registered;
        EXPECT_TRUE(launching->scheduledLocalNotifications().empty()) << registered;
    }
}

// Entering the background and terminating do the same: the store first, then the event,
// so what the reader did is on disk whatever becomes of the report.
TEST_F(LifeCycleTest, LeavingSavesTheStoreAndThenReportsAppCloseOnlyWhileRegistered)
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
    int run = 0;
    for (const auto& c : cases) {
        auto launching = relaunch(c.registered);
        launching->launch();
        // Throws away what the launch wrote, so that the comparison below sees only the entries
        // made by leaving.
        newJournal();

        // An inserted object gives the context a change to save.
        auto category = KestravaManager::defaultManager()->managedObjectContext()->insertObject<Category>(
            Category::entityName);
        ASSERT_TRUE(category);
        // The cases share one store, so the slug is numbered; with a fixed one, a row saved by an
        // earlier case would hide a save that failed.
        const std::string slug = "kept-" + std::to_string(++run);
        category->setSlug(slug);
        c.leave(*launching);
        EXPECT_EQ(newJournal(), c.registered ? (Journal{"store saved", "app_close"}) : Journal{"store saved"})
            << c.name;

        // What was saved is there for the next run.
        KestravaManager::resetDefaultManagerForTesting();
        // Called for its effect only: it makes a new manager after the reset, so the lookup that
        // follows can't be answered from the old context.
        KestravaManager::defaultManager();
        EXPECT_TRUE(Category::categoryWithSlug(slug)) << c.name;
    }
}

TEST_F(LifeCycleTest, AFailedRegistrationSubscribesOnlyWhenNotRegistered)
{
    for (bool registered : {false, true}) {
        // No token source is set on this application, so its registration fails when the run loop
        // turns.
        auto launching = relaunch(registered);
        launching->launch();
        newJournal();
        foundation::RunLoop::main().runPending();
        // A registered device has nothing to gain from a registration without a token, so only the
        // unregistered one subscribes.
        EXPECT_EQ(newJournal(), registered ? Journal{} : Journal{"subscribe"}) << registered;
    }
    EXPECT_TRUE(logs().contains("no push service"));
}

TEST_F(LifeCycleTest, ATokenIsHandedToTheServiceClientAndSubscribesRegisteredOrNot)
{
    for (bool registered : {false, true}) {
        auto launching = relaunch(registered);
        // The source has to be in place before launch(), which asks for the registration.
        launching->setRemoteNotificationTokenSource([] { return std::optional(foundation::Data{0x00, 0x11, 0x22, 0x33}); });
        launching->launch();
        newJournal();
        foundation::RunLoop::main().runPending();
        // Unlike a failed registration, a token makes even a registered device subscribe again.
        EXPECT_EQ(newJournal(), Journal{"subscribe"}) << registered;
        // Each byte gives two digits, so the leading 0x00 stays as "00"; four bytes are a single
        // group and contain no space.
        EXPECT_EQ(SVManager::defaultManager()->tokenFromData(), "00112233") << registered;
    }
}

TEST_F(LifeCycleTest, AcceptsURLsOfTheLowerCasedDisplayNameThroughBothCallbacks)
{
    // The capital letter matters: the accepted scheme is the lower-cased name, "quendra", and no
    // longer the name itself.
    setInfo("CFBundleDisplayName", "Quendra");
    launch();
    struct Case {
        const char* url;
        bool accepted;
    };
    // Only the scheme counts, and its case does too: "quendra:open" passes without slashes,
    // "Quendra" is refused although it is spelled like the display name, and a host that contains
    // the name doesn't help an http URL.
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
    // Nothing else happens: the screens stay as they are.
    EXPECT_EQ(delegate()->navigationController()->viewControllers().size(), 1u);
}

} // namespace

namespace {

using ExitTest = AppTest;

// The process ends right after the application terminates: the "app_close" request it
// started must still reach the service before the network layer stops.
TEST_F(ExitTest, TheAppCloseEventStartedAtTerminationReachesTheService)
{
    // A new client has to read the registration stored next; otherwise one made earlier could keep
    // its own state and report no events.
    SVManager::resetDefaultManager();
    storeRegistered(true);
    launch();
    application().terminate();
    // Shutting down with a grace period lets requests that are under way finish, which is what the
    // end of the process relies on.
    net::Session::shared().shutdown(net::Session::graceAtExit);

    std::vector<std::string> events;
    for (const auto& request : server().requestsFor(app_testing::eventsPath))
        events.push_back(app_testing::formField(request.body, "type"));
    // The two events are separate requests and may arrive in either order, so they are sorted
    // before the comparison.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string> {"app_close", "app_open"}));
}

} // namespace

namespace {

using IncomingURLTest = AppTest;

// The demo bundle declares the scheme that the delegate accepts (the lower-cased display
// name), and its desktop entry makes the desktop's opener hand such URLs to the reader.
TEST_F(IncomingURLTest, TheDeclaredSchemeReachesTheDelegateAndTheDesktopEntryHandlesIt)
{
    launch();
    const auto& bundle = foundation::Bundle::main();
    std::string scheme = *bundle.objectForInfoDictionaryKey("CFBundleDisplayName").string();
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can have.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_TRUE(application().openIncomingURL(*foundation::URL::URLWithString(scheme + "://article/42")));
    EXPECT_FALSE(application().openIncomingURL(*foundation::URL::URLWithString("http://article/42")));

    auto path = bundle.pathForResource("kestrava", "desktop");
    ASSERT_TRUE(path);
    auto entry = foundation::files::read(*path);
    ASSERT_TRUE(entry);
    // The line breaks at both ends make this match one whole line, so a list with further types or
    // a longer scheme would not pass.
    EXPECT_NE(entry->find("\nMimeType=x-scheme-handler/" + scheme + ";\n"), std::string::npos) << *entry;
    // In a desktop entry %u stands for a single URL; without it the opener would start the reader
    // but not pass the URL on.
    EXPECT_NE(entry->find(" %u\n"), std::string::npos) << *entry;
}

} // namespace
