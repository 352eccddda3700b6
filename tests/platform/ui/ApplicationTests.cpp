/*
 * Drives an application object through its life cycle by hand and checks what its delegate hears
 * and which notifications it posts. Delegate calls and notifications go into one journal, so a
 * single comparison covers their order. Results of remote notification registration come only when
 * the main run loop is run, so those tests call runPending() before they look. Incoming URLs are
 * checked against a bundle written for the test, and a last test covers making delegates by class
 * name.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegateClasses.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Writes every delegate call and every application notification into one journal, so the
// order of both shows.
struct JournalDelegate : ApplicationDelegate {
    // Keeps a reference, so the vector must outlive the delegate.
    explicit JournalDelegate(std::vector<std::string>& journal) : journal(journal) {}

    bool didFinishLaunchingWithOptions(Application&, const foundation::Value&) override
    {
        journal.push_back("didFinishLaunching");
        return true;
    }
    void applicationDidBecomeActive(Application&) override { journal.push_back("didBecomeActive"); }
    void applicationWillResignActive(Application&) override { journal.push_back("willResignActive"); }
    void applicationDidEnterBackground(Application&) override { journal.push_back("didEnterBackground"); }
    void applicationWillEnterForeground(Application&) override { journal.push_back("willEnterForeground"); }
    void applicationWillTerminate(Application&) override { journal.push_back("willTerminate"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const foundation::Data& token) override
    {
        // Records the length only, enough to tell that the source's token was handed on.
        journal.push_back("token:" + std::to_string(token.size()));
    }
    void didFailToRegisterForRemoteNotificationsWithError(Application&, const foundation::Error& error) override
    {
        journal.push_back("failed:" + error.domain() + ":" + std::to_string(error.code()));
    }
    bool openURL(Application&, const foundation::URL& url, const std::string&, const foundation::Value&) override
    {
        journal.push_back("openURL:" + url.absoluteString());
        // Every URL is journalled before the decision, so a refused one still shows that it
        // reached the delegate. Only the host "accepted" is taken.
        return url.host() == "accepted";
    }

    std::vector<std::string>& journal;
};

class ApplicationLifeCycle : public testing_support::ManualClockFixture {
protected:
    ApplicationLifeCycle()
    {
        application->setDelegate(std::make_shared<JournalDelegate>(journal));
        // The empty name subscribes to notifications of whatever name, and the application pointer
        // limits them to those it posts.
        observation = foundation::NotificationCenter::defaultCenter().addObserver("", application.get(),
            [this](const foundation::Notification& n) { journal.push_back(n.name); });
    }

    // Declared before the application, so it is destroyed after it; the delegate and the observer
    // both write here.
    std::vector<std::string> journal;
    std::shared_ptr<Application> application = std::make_shared<Application>();
    // Declared last and so destroyed first, before the journal that its callback writes to.
    foundation::ObservationToken observation;
};

} // namespace

TEST_F(ApplicationLifeCycle, TransitionsCallTheDelegateThenPostInThePlatformsOrder)
{
    // One call gives two steps, launching and then becoming active.
    application->launch();
    EXPECT_EQ(application->applicationState(), ApplicationState::Active);
    // An active application resigns active before it enters the background. Coming back likewise
    // ends with becoming active, and terminate() resigns active first.
    application->enterBackground();
    EXPECT_EQ(application->applicationState(), ApplicationState::Background);
    application->enterForeground();
    application->resignActive();
    application->becomeActive();
    application->terminate();

    // Each transition is a pair, the delegate's call and then the notification.
    const std::vector<std::string> expected = {
        "didFinishLaunching", ApplicationDidFinishLaunchingNotification,
        "didBecomeActive", ApplicationDidBecomeActiveNotification,
        "willResignActive", ApplicationWillResignActiveNotification,
        "didEnterBackground", ApplicationDidEnterBackgroundNotification,
        "willEnterForeground", ApplicationWillEnterForegroundNotification,
        "didBecomeActive", ApplicationDidBecomeActiveNotification,
        "willResignActive", ApplicationWillResignActiveNotification,
        "didBecomeActive", ApplicationDidBecomeActiveNotification,
        "willResignActive", ApplicationWillResignActiveNotification,
        "willTerminate", ApplicationWillTerminateNotification,
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(ApplicationLifeCycle, TransitionsThatDoNotApplyDoNothing)
{
    // Called before launch(), when no transition applies yet.
    application->becomeActive();
    application->enterBackground();
    EXPECT_TRUE(journal.empty()) << "nothing happens before launch";

    application->launch();
    // Drops the entries of the real launch, so that whatever appears afterwards comes from the
    // repeated calls.
    journal.clear();
    application->launch();
    application->becomeActive();
    application->enterForeground();
    EXPECT_TRUE(journal.empty()) << "already launched, active and in the foreground";

    application->terminate();
    journal.clear();
    // Termination is final: neither becoming active nor a second termination is reported.
    application->becomeActive();
    application->terminate();
    EXPECT_TRUE(journal.empty()) << "nothing after termination";
}

TEST_F(ApplicationLifeCycle, RemoteNotificationRegistrationWithoutATokenSourceFailsClearlyOnALaterTurn)
{
    application->registerForRemoteNotificationTypes(RemoteNotificationTypeBadge | RemoteNotificationTypeSound
        | RemoteNotificationTypeAlert);
    EXPECT_TRUE(journal.empty()) << "the answer never comes inside the call";
    // Delivers the queued answer; until then the journal stays empty.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(journal, (std::vector<std::string>{std::string("failed:") + ApplicationErrorDomain + ":"
                           + std::to_string(RemoteNotificationsUnavailableError)}));
    // A failed registration leaves no types enabled.
    EXPECT_EQ(application->enabledRemoteNotificationTypes(), 0u);
}

TEST_F(ApplicationLifeCycle, RemoteNotificationRegistrationHandsOnTheSourcesToken)
{
    // The source gives 32 bytes, hence the entry "token:32".
    application->setRemoteNotificationTokenSource([] { return foundation::Data(32, 0xab); });
    application->registerForRemoteNotificationTypes(7);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(journal, (std::vector<std::string>{"token:32"}));
    EXPECT_EQ(application->enabledRemoteNotificationTypes(), 7u);

    journal.clear();
    // An empty optional means that the source has no token, which is reported as a failure and not
    // as an empty token.
    application->setRemoteNotificationTokenSource([] { return std::optional<foundation::Data>(); });
    application->registerForRemoteNotificationTypes(7);
    foundation::RunLoop::main().runPending();
    ASSERT_EQ(journal.size(), 1u);
    // rfind with position 0 looks only at the start of the string, so this tests for the prefix.
    EXPECT_EQ(journal[0].rfind("failed:", 0), 0u) << "a source without a token refuses";
}

// Only what the bundle declares reaches the delegate, as on a phone.
TEST_F(ApplicationLifeCycle, IncomingURLsOfADeclaredSchemeReachTheDelegateAndOthersAreRefused)
{
    testing_support::TemporaryFolder bundle;
    // The integer among the schemes and the entry without any must be skipped without losing
    // "quendra".
    ASSERT_TRUE(foundation::files::writeAtomically(bundle.path() / "Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>CFBundleURLTypes</key>
    <array><dict><key>CFBundleURLSchemes</key><array><string>quendra</string><integer>1</integer></array></dict>
        <dict><key>CFBundleURLName</key><string>no schemes</string></dict></array>
</dict></plist>)"));
    // The main bundle is process-wide, so it is unset at the end of the test, before its temporary
    // folder goes.
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(bundle.path()));
    foundation::LogCapture log;

    EXPECT_TRUE(application->openIncomingURL(*foundation::URL::URLWithString("quendra://accepted/article?id=1")));
    // Schemes are compared without regard to case, so this one reaches the delegate; the false is
    // the delegate's own, for the host "other".
    EXPECT_FALSE(application->openIncomingURL(*foundation::URL::URLWithString("Quendra://other")));
    // The delegate would accept this host, so the refusal must come from the scheme check before
    // it.
    EXPECT_FALSE(application->openIncomingURL(*foundation::URL::URLWithString("http://accepted/")));
    // A scheme that merely begins with a declared one does not match.
    EXPECT_FALSE(application->openIncomingURL(*foundation::URL::URLWithString("quendra2://accepted/")));
    EXPECT_EQ(journal, (std::vector<std::string> {"openURL:quendra://accepted/article?id=1", "openURL:Quendra://other"}));
    EXPECT_TRUE(log.contains("the application accepted the URL of the scheme \"quendra\""));
    EXPECT_TRUE(log.contains("the application refused the URL of the scheme \"Quendra\""));
    EXPECT_TRUE(log.contains("refused a URL of the scheme \"http\", which the bundle does not declare"));
    // The log names the scheme but leaves out the path and the query, which may carry private
    // data.
    EXPECT_FALSE(log.contains("article?id=1"));
    foundation::Bundle::setMain(nullptr);
}

TEST(ApplicationDelegateClasses, MakesRegisteredClassesByNameAndNothingForOthers)
{
    struct Named : ApplicationDelegate {};
    // Registers a factory and not an object, which is why each make() gives a separate delegate.
    ApplicationDelegateClasses::registerClass("TestNamedDelegate", [] { return std::make_shared<Named>(); });
    auto made = ApplicationDelegateClasses::make("TestNamedDelegate");
    EXPECT_NE(dynamic_cast<Named*>(made.get()), nullptr);
    EXPECT_NE(ApplicationDelegateClasses::make("TestNamedDelegate"), made) << "a new delegate each time";
    // An unknown name gives null, so callers have to check the result.
    EXPECT_EQ(ApplicationDelegateClasses::make("NoSuchDelegate"), nullptr);
}
