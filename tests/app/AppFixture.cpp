/*
 * Starts the application for a test in a controlled environment and puts the process-wide state
 * back afterwards. The constructor first saves the settings it will restore, then points the
 * service at the loopback server, resets the shared managers and only then makes the application
 * and its delegate. A test prepares the device, token or configuration, calls launch() and reads
 * the outcome from the server's requests or from the captured log. The helpers at the end turn log
 * lines and form bodies into values that are easy to compare.
 */
#include "tests/app/AppFixture.h"

#include "core/KestravaManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/net/Session.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/BetaSDK.h"
#include "platform/ui/ApplicationDelegateClasses.h"
#include "plugin/TQWPMedia.h"
#include "service/SVManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace app_testing {

using foundation::Value;

AppTest::AppTest()
    : ManagerFixture("resources")
    , _savedNetworkSettings(net::Settings::current())
    , _savedYouTubeWebHost(TQWPMedia::youTubeWebHost())
    , _savedYouTubeImageHost(TQWPMedia::youTubeImageHost())
{
    gfx::Image::clearNamedCache();
    // Comes before the managers are reset and the delegate is made, so that nothing created from
    // here on picks up the real service address.
    foundation::Settings::setOverride("ServiceBaseURL", _server.url("/service"));
    // Default answers for the two requests of the service client, so a test that does not care
    // about them needs no replies of its own.
    _server.reply(subscribePath, testing_support::Reply::text(R"({"status":"pending"})"));
    _server.reply(eventsPath, testing_support::Reply::text(R"({"status":"recorded"})"));

    SVManager::resetDefaultManager();
    sdk::BetaSDK::setShared(nullptr);
    sdk::Analytics::setSharedInstance(nullptr);

    _application = std::make_shared<ui::Application>();
    ui::Application::setShared(_application);
    _delegate = std::dynamic_pointer_cast<ZNAppDelegate>(ui::ApplicationDelegateClasses::make("ZNAppDelegate"));
    // Thrown because the fatal assertions of GoogleTest cannot be used in a constructor; the test
    // fails here instead of going on with a null delegate.
    if (!_delegate)
        throw std::runtime_error("no application delegate class named ZNAppDelegate");
    _application->setDelegate(_delegate);
}

AppTest::~AppTest()
{
    // Replies still on their way must not reach the next test's managers.
    net::Session::shared().shutdown();
    _application->setDelegate(nullptr);
    _delegate.reset();
    // Code that asks for the shared application after this test gets an empty new one, not the one
    // being taken down.
    ui::Application::setShared(std::make_shared<ui::Application>());
    SVManager::resetDefaultManager();
    KestravaManager::resetDefaultManagerForTesting();
    sdk::BetaSDK::setShared(nullptr);
    sdk::Analytics::setSharedInstance(nullptr);
    foundation::Settings::removeOverrides();
    net::Settings::setCurrent(_savedNetworkSettings);
    TQWPMedia::setYouTubeHosts(_savedYouTubeWebHost, _savedYouTubeImageHost);
    gfx::Image::clearNamedCache();
}

void AppTest::setDevice(foundation::DeviceProfile profile)
{
    ManagerFixture::setDevice(std::move(profile));
    gfx::Image::clearNamedCache();
}

void AppTest::storeRegistered(bool registered)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(registered, SVManager::registeredKey);
    defaults.synchronize();
}

void AppTest::setDeviceToken(foundation::Data token)
{
    // The source is called after this function has returned, so the closure holds its own copy of
    // the token.
    _application->setRemoteNotificationTokenSource([token] { return std::optional<foundation::Data>(token); });
}

void AppTest::launch()
{
    _application->launch();
}

bool AppTest::waitFor(const std::function<bool()>& predicate)
{
    return foundation::RunLoop::main().runUntil(predicate, 20);
}

void AppTest::withoutApiKey()
{
    setConfiguration({"PushApiKey"}, Value());
}

// Relies on the exact wording of the log lines, and sees requests only once withoutApiKey() has
// made the client log them. Other lines are passed over, but an unknown line with the client's
// prefix fails the test without stopping it, so a changed wording does not go unnoticed.
std::vector<std::string> AppTest::serviceJournal() const
{
    const std::string refused = "SVManager: no API key, ";
    const std::string event = "the event ";
    std::vector<std::string> journal;
    for (const auto& line : _logs.lines()) {
        if (line == "CoreData saved") {
            journal.push_back("store saved");
            continue;
        }
        if (!line.starts_with(refused))
            continue;
        std::string what = line.substr(refused.size());
        // The screens' banner requests are not part of the life cycle.
        if (what.starts_with("no banner is asked for"))
            continue;
        if (what == "the device is not subscribed")
            journal.push_back("subscribe");
        else if (what.starts_with(event) && what.ends_with(" is not sent"))
            journal.push_back(what.substr(event.size(), what.size() - event.size() - std::string(" is not sent").size()));
        else
            ADD_FAILURE() << "unexpected line of the service client: " << line;
    }
    return journal;
}

// Walks the fields between the "&" signs and returns the first whose decoded name matches. For
// "a=1&b=x%20y" and "b", the first field ends at 3, the second runs from 4 to the end at 11 and
// gives "x y". Fields without "=" are skipped, and a value that cannot be decoded reads as "",
// just like an absent field.
std::string formField(const std::string& body, std::string_view name)
{
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        std::string_view field(body.data() + start, end - start);
        auto equals = field.find('=');
        if (equals != std::string_view::npos && foundation::percentDecode(field.substr(0, equals)) == name)
            return foundation::percentDecode(field.substr(equals + 1)).value_or("");
        start = end + 1;
    }
    return "";
}

} // namespace app_testing
