/*
 * Drives a Facebook login from the accounts stored on the device, through the profile request, to
 * the registration at the site plugin, and checks what is stored, shown and logged on the way. The
 * test server supplies the replies and records the requests, and the tests point the addresses
 * elsewhere to make a step fail. A login shows its outcome through the saved block, an alert or a
 * log line, and the main run loop has to run for it to arrive. The last tests use the same set-up
 * for the avatar pictures and for the warning about the plugins address.
 */
#include "core/KRCommentsIdentity.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageBuffer.h"
#include "platform/net/Session.h"
#include "platform/social/AccountStore.h"
#include "platform/ui/AlertView.h"
#include "tests/core/ManagerFixture.h"
#include "tests/support/AccountsFile.h"
#include "tests/support/PresentingWindow.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>

namespace {

using foundation::Value;
using testing_support::Reply;

// Holds characters that have a meaning in a query, so it arrives whole only if each one is
// escaped. Its %3D is literal text: the percent sign itself becomes %25, which gives %253D, and a
// token taken for already escaped would differ there.
constexpr const char* kToken = "EAAB+tok/en%3D&x#y";
constexpr const char* kEscapedToken = "EAAB%2Btok%2Fen%253D%26x%23y";
constexpr const char* kEmail = "ada.facebook@example.com";
constexpr const char* kRegistration = "/wp-content/plugins/sarvento-mobile-app-plugin/sv_fb_register.php";

// The Facebook login against the Graph API, the avatars and the site plugin on the
// loopback test server, with a key window for the alerts and every log line captured.
class KestravaManagerFacebook : public core_testing::ManagerFixture {
protected:
    KestravaManagerFacebook()
    {
        setConfiguration({ "Wordpress", "PluginsURL" }, server.url("/wp-content/plugins"));
        foundation::Settings::setOverride("GraphBaseURL", server.url("/graph"));
        foundation::Settings::setOverride("AvatarBaseURL", server.url(""));
        // A standing answer, so that a test needs its own only when the registration matters to
        // it.
        server.reply(kRegistration, Reply::text("ok"));
    }

    ~KestravaManagerFacebook() override
    {
        // Loops over a copy, since dismissing an alert can change the list of visible ones during
        // the walk.
        for (auto alert : std::vector(ui::AlertView::visibleAlerts()))
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        // The session is shut down here because the server member is destroyed only after this
        // body, so no request outlives the server it talks to.
        net::Session::shared().shutdown();
        foundation::Settings::removeOverrides();
    }

    // The first account carries a stale token and the second the expected one, so signing with the
    // wrong account shows up in the request's target. Without an entry in access the login is
    // granted; "denied" refuses it.
    static void giveTheDeviceAnAccount(const std::map<std::string, std::string>& access = {})
    {
        testing_support::writeAccountsFile(social::AccountStore::accountsFile(),
            { { "facebook", "f0", "ada.old", "stale-token" }, { "facebook", "f1", "ada", kToken } }, access);
    }

    void answerTheProfile(const std::string& body, int status = 200)
    {
        server.reply("/graph/me", Reply::text(body, status));
    }

    struct Login {
        // A count and not a flag, so that a block that runs twice is caught.
        int saved = 0;
        std::optional<foundation::Error> error;
        // Set only by the saved block, so it means something only when saved is not 0.
        bool onMainThread = true;
    };

    // Logs in and runs the main loop until the saved block ran or an alert came; then a
    // little more, so that a second answer would show.
    Login logIn(const std::function<bool()>& done = {})
    {
        Login login;
        manager()->saveCommentsLoginFromFacebookWithSavedBlock([&login](const foundation::Error* error) {
            ++login.saved;
            login.onMainThread = foundation::isMainThread();
            // The error pointer is null on success; the error is copied because the pointer is
            // used only inside the block.
            if (error)
                login.error = *error;
        });
        // Some logins end with neither block nor alert. For those the caller passes its own
        // condition in done, or the wait would run to its limit and fail.
        auto finished = [&] { return login.saved > 0 || !ui::AlertView::visibleAlerts().empty() || (done && done()); };
        EXPECT_TRUE(foundation::RunLoop::main().runUntil(finished, 20));
        foundation::RunLoop::main().runPending();
        return login;
    }

    // Gives an empty text when no alert is up, so the caller's comparison fails instead of reading
    // past an empty list. The newest alert is taken, and its title and button are checked here for
    // all callers.
    static std::string alertMessage()
    {
        const auto& alerts = ui::AlertView::visibleAlerts();
        if (alerts.empty())
            return {};
        EXPECT_EQ(alerts.back()->title(), "Facebook Error");
        EXPECT_EQ(alerts.back()->buttonTitleAtIndex(alerts.back()->cancelButtonIndex()), "Ok");
        return alerts.back()->message();
    }

    void expectNothingStored() const
    {
        EXPECT_FALSE(KRCommentsIdentity::loggedinWithFacebook());
        EXPECT_EQ(KRCommentsIdentity::name(), std::nullopt);
        EXPECT_EQ(KRCommentsIdentity::email(), std::nullopt);
        // The server counts over the whole test, so this helper fits only tests in which no
        // earlier login got as far as registering.
        EXPECT_EQ(server.requestCount(kRegistration), 0u);
    }

    void expectNoSecretLogged() const
    {
        for (const auto& line : logs.lines()) {
            // Searches for pieces and not for the whole token: the escaped form has tok%2Fen in
            // place of "tok/en", but it still begins with EAAB, so both forms are found.
            for (const char* secret : { "tok/en", "EAAB", kEmail, "stale-token" })
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    // Declared before the server, so the capture starts first and ends last. The constructor body
    // runs after all three members are built and can already ask the server for its address.
    foundation::LogCapture logs;
    testing_support::TestServer server;
    testing_support::PresentingWindow screen { clock() };
};

TEST_F(KestravaManagerFacebook, LoginStoresTheProfileAndRegistersTheEscapedToken)
{
    giveTheDeviceAnAccount();
    answerTheProfile(R"({"id":"4242","name":"Ada Facebook","email":"ada.facebook@example.com"})");
    auto login = logIn();
    EXPECT_EQ(login.saved, 1);
    EXPECT_FALSE(login.error);
    EXPECT_TRUE(login.onMainThread);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    EXPECT_TRUE(manager()->commentsLoggedinWithFacebook());
    EXPECT_FALSE(manager()->commentsLoggedinWithEmail());
    EXPECT_EQ(manager()->commentsName(), "Ada Facebook");
    EXPECT_EQ(manager()->commentsEmail(), kEmail);
    EXPECT_EQ(KRCommentsIdentity::facebookID(), "4242");
    // Checked apart from the stored ID because the manager holds a copy that it takes at start; a
    // login has to bring that copy up to date too.
    EXPECT_EQ(manager()->facebookID(), "4242");

    auto graph = server.requestsFor("/graph/me");
    // An ASSERT, since the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_EQ(graph[0].target, std::string("/graph/me?access_token=") + kEscapedToken) << "the device's last account signs";
    auto registration = server.requestsFor(kRegistration);
    ASSERT_EQ(registration.size(), 1u);
    EXPECT_EQ(registration[0].method, "GET");
    EXPECT_EQ(registration[0].target, std::string(kRegistration) + "?token=" + kEscapedToken);
    EXPECT_TRUE(logs.contains("facebook app id: 123456"));
    EXPECT_TRUE(logs.contains("requestAccessToAccountsWithType: granted?: 1"));
    EXPECT_TRUE(logs.contains("facebook: 4242 : Ada Facebook"));
    expectNoSecretLogged();

    // Stored whole, the next login answers at once and asks nobody.
    auto again = logIn();
    EXPECT_EQ(again.saved, 1);
    // The count covers both logins, so 1 means that the second sent no profile request.
    EXPECT_EQ(server.requestCount("/graph/me"), 1u);
}

// The site plugin's answer is not read: any status is a registration.
TEST_F(KestravaManagerFacebook, RegistrationThatCannotReachTheSiteGivesItsErrorAfterStoring)
{
    giveTheDeviceAnAccount();
    answerTheProfile(R"({"id":"4242","name":"Ada Facebook","email":"ada.facebook@example.com"})");
    // Nothing is expected to listen on this port, so the registration ends in a connection error
    // and not in an HTTP status.
    setConfiguration({ "Wordpress", "PluginsURL" }, "http://127.0.0.1:1/wp-content/plugins");
    auto login = logIn();
    // Once the profile is stored the block runs even when the registration fails, and carries the
    // error; a login that fails earlier does not run it.
    EXPECT_EQ(login.saved, 1);
    ASSERT_TRUE(login.error);
    EXPECT_TRUE(KRCommentsIdentity::hasCompleteFacebookLogin()) << "the identity is stored first";
    expectNoSecretLogged();
}

// A login that fails tells the reader by the alert alone: nothing is stored, and the
// saved block never runs, so that the comments screen does not wait for it.
TEST_F(KestravaManagerFacebook, FailedLoginsShowTheAlertAndStoreNothing)
{
    struct Case {
        const char* name;
        bool account;
        std::map<std::string, std::string> access;
        // Without a reply the Graph address is pointed at a port where no server is expected. In
        // the rows without an account the login must stop before that request, or the message
        // would be the one about the profile.
        std::optional<Reply> profile;
        std::string message;
    };
    const std::string noAccount = "No Facebook account configured in your device.";
    const std::string noProfile = "Your Facebook profile could not be read. Please try again later.";
    // A reply counts as a profile only if it is an object with an e-mail address and an id that is
    // a string: the number 4242 is refused here, while "4242" passes in the login test.
    const Case cases[] = {
        { "no account", false, {}, std::nullopt, noAccount },
        { "access granted, no account left", false, { { "facebook", "granted" } }, std::nullopt, noAccount },
        { "expired token", true, {},
            Reply::text(R"({"error":{"message":"Error validating access token","type":"OAuthException","code":190}})", 400),
            noProfile },
        { "not an object", true, {}, Reply::text(R"(["4242"])"), noProfile },
        { "no data", true, {}, Reply::text(""), noProfile },
        { "no e-mail address", true, {}, Reply::text(R"({"id":"4242","name":"Ada Facebook"})"), noProfile },
        { "id not a string", true, {}, Reply::text(R"({"id":4242,"name":"Ada","email":"a@b.example"})"), noProfile },
        { "Graph unreachable", true, {}, std::nullopt, noProfile },
    };
    for (const auto& c : cases) {
        if (c.account)
            giveTheDeviceAnAccount(c.access);
        else
            testing_support::writeAccountsFile(social::AccountStore::accountsFile(), {}, c.access);
        if (c.profile)
            server.reply("/graph/me", *c.profile);
        else
            foundation::Settings::setOverride("GraphBaseURL", "http://127.0.0.1:1/graph");
        auto login = logIn();
        // Put back on every pass, or the unreachable address would stay in force for the rows that
        // follow.
        foundation::Settings::setOverride("GraphBaseURL", server.url("/graph"));
        EXPECT_EQ(login.saved, 0) << c.name;
        EXPECT_EQ(alertMessage(), c.message) << c.name;
        expectNothingStored();
        // logIn stops as soon as any alert is visible, so one left over from this row would end
        // the next wait at once and be read as its message.
        for (auto alert : std::vector(ui::AlertView::visibleAlerts()))
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    }
    expectNoSecretLogged();
}

TEST_F(KestravaManagerFacebook, AccessRefusedByTheReaderShowsAndStoresNothing)
{
    giveTheDeviceAnAccount({ { "facebook", "denied" } });
    // The log line is the one sign that a refusal leaves behind, so the wait is tied to it.
    auto login = logIn([this] { return logs.contains("granted?: 0"); });
    EXPECT_EQ(login.saved, 0);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    expectNothingStored();
    EXPECT_EQ(server.requestCount("/graph/me"), 0u);
}

TEST_F(KestravaManagerFacebook, AnyOtherAccessErrorShowsItsDescription)
{
    giveTheDeviceAnAccount();
    // The account itself is good; taking away the application id alone makes the access request
    // fail.
    setConfiguration({ "Sharing", "FacebookAppId" }, Value());
    logIn();
    EXPECT_EQ(alertMessage(), "The Facebook application id is missing");
    // The log gives the error's number along with its description, the alert only the description.
    EXPECT_TRUE(logs.contains("facebookLoginAndDoJob: error: (8) The Facebook application id is missing"));
    expectNothingStored();
}

// The avatar is read on a background queue; each login has its own picture, none without one.
TEST_F(KestravaManagerFacebook, AvatarIsTheGravatarOrTheGraphPictureOfTheLogin)
{
    auto picture = gfx::ImageBuffer::create(5, 5)->pngData();
    // The name is set below with spaces and capitals in the address, yet the path is the hash of
    // the trimmed, lower-case form. Any other form would ask for a path that has no picture.
    auto gravatar = "/avatar/" + foundation::md5Hex("ada+news@example.com");
    server.reply(gravatar, Reply::text(picture));
    server.reply("/graph/4242/picture/", Reply::text(picture));
    // Runs on a thread of its own because userAvatar gives null on the main thread. The main
    // thread is blocked in get() meanwhile, so the read must not depend on the main run loop.
    auto avatar = [this] { return std::async(std::launch::async, [this] { return manager()->userAvatar(); }).get(); };

    EXPECT_EQ(avatar(), nullptr) << "logged out";
    EXPECT_TRUE(server.requests().empty());

    manager()->setCommentsName("Ada", "  Ada+News@Example.COM ");
    auto typedIn = avatar();
    ASSERT_TRUE(typedIn) << "the hash of the trimmed, lower-cased address";
    EXPECT_EQ(typedIn->pixelWidth(), 5);
    EXPECT_EQ(manager()->userAvatar(), nullptr) << "never on the main thread";

    // This writes the identity without going through the manager, so the manager is restarted to
    // take up the new login.
    KRCommentsIdentity::setFromFacebook("Ada Facebook", kEmail, "4242");
    restartManager();
    ASSERT_TRUE(avatar());
    auto requests = server.requestsFor("/graph/4242/picture/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/graph/4242/picture/?type=square");

    // The same login now gets an error page. A picture kept from the call before would still be
    // returned, so this also shows that it is asked for anew.
    server.reply("/graph/4242/picture/", Reply::text("<html>not found</html>", 404));
    EXPECT_EQ(avatar(), nullptr) << "an error page is no picture";
}

TEST_F(KestravaManagerFacebook, PlainHttpPluginsURLIsWarnedOfOnce)
{
    struct Case {
        const char* plugins;
        bool warned;
    };
    // Only plain http to a host other than the loopback address is warned of, which is why the
    // third row expects silence.
    for (const Case& c : { Case { "http://news.example.com/wp-content/plugins", true },
             Case { "https://news.example.com/wp-content/plugins", false },
             Case { "http://127.0.0.1:8765/wp-content/plugins", false } }) {
        // Counts over the whole log, as lines pile up from row to row; the difference from the
        // count before belongs to this row.
        auto warnings = [this] {
            auto lines = logs.lines();
            return std::count_if(lines.begin(), lines.end(),
                [](const std::string& line) { return line.find("plugins URL is plain http") != std::string::npos; });
        };
        auto before = warnings();
        setConfiguration({ "Wordpress", "PluginsURL" }, c.plugins);
        restartManager();
        manager();
        // A second use of the same manager, so that a warning repeated on each use would push the
        // difference above 1.
        manager()->facebookID();
        EXPECT_EQ(warnings() - before, c.warned ? 1 : 0) << c.plugins;
    }
}

} // namespace
