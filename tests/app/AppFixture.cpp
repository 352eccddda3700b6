#include "tests/app/AppFixture.h"

#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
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

#include <cstdlib>
#include <stdexcept>

namespace app_testing {

namespace fs = std::filesystem;
using foundation::Value;

namespace {

fs::path demoBundleSource()
{
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    return fs::path(source ? source : ".") / "resources";
}

// The value with the one at the path replaced (or removed, for null); the dictionaries on
// the way are made when missing.
Value replacing(Value root, const std::vector<std::string>& path, size_t depth, Value value)
{
    if (depth == path.size())
        return value;
    if (!root.isDictionary())
        root = foundation::Dictionary();
    auto* dictionary = root.mutableDictionary();
    const auto& key = path[depth];
    Value child = dictionary->contains(key) ? *dictionary->find(key) : Value();
    auto replaced = replacing(std::move(child), path, depth + 1, std::move(value));
    if (replaced.isNull())
        dictionary->remove(key);
    else
        dictionary->set(key, std::move(replaced));
    return root;
}

} // namespace

AppTest::AppTest()
    : _bundle(_folder.path() / "bundle")
    , _savedDevice(foundation::DeviceProfile::current())
    , _savedNetworkSettings(net::Settings::current())
    , _savedYouTubeWebHost(TQWPMedia::youTubeWebHost())
    , _savedYouTubeImageHost(TQWPMedia::youTubeImageHost())
{
    fs::copy(demoBundleSource(), _bundle, fs::copy_options::recursive);
    auto info = foundation::PropertyList::readFile(_bundle / "Info.plist");
    if (!info)
        throw std::runtime_error("the demo bundle has no readable Info.plist");
    _info = std::move(*info);

    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::iphone());
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_folder.path() / "home"));
    foundation::UserDefaults::resetStandard();
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_bundle));
    gfx::Image::clearNamedCache();
    foundation::Settings::setOverride("ServiceBaseURL", _server.url("/service"));
    _server.reply(subscribePath, testing_support::Reply::text(R"({"status":"pending"})"));
    _server.reply(eventsPath, testing_support::Reply::text(R"({"status":"recorded"})"));

    KestravaManager::resetDefaultManagerForTesting();
    SVManager::resetDefaultManager();
    sdk::BetaSDK::setShared(nullptr);
    sdk::Analytics::setSharedInstance(nullptr);

    _application = std::make_shared<ui::Application>();
    ui::Application::setShared(_application);
    _delegate = std::dynamic_pointer_cast<ZNAppDelegate>(ui::ApplicationDelegateClasses::make("ZNAppDelegate"));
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
    ui::Application::setShared(std::make_shared<ui::Application>());
    SVManager::resetDefaultManager();
    KestravaManager::resetDefaultManagerForTesting();
    sdk::BetaSDK::setShared(nullptr);
    sdk::Analytics::setSharedInstance(nullptr);
    foundation::Settings::removeOverrides();
    net::Settings::setCurrent(_savedNetworkSettings);
    TQWPMedia::setYouTubeHosts(_savedYouTubeWebHost, _savedYouTubeImageHost);
    gfx::Image::clearNamedCache();
    foundation::UserDefaults::resetStandard();
    foundation::Bundle::setMain(nullptr);
    foundation::Container::setCurrent(nullptr);
    foundation::DeviceProfile::setCurrent(_savedDevice);
}

void AppTest::setConfiguration(const std::vector<std::string>& keyPath, Value value)
{
    auto path = keyPath;
    path.insert(path.begin(), "Kestrava");
    _info = replacing(std::move(_info), path, 0, std::move(value));
    writeBundle();
}

void AppTest::setInfo(const std::string& key, Value value)
{
    _info = replacing(std::move(_info), {key}, 0, std::move(value));
    writeBundle();
}

void AppTest::writeBundle()
{
    if (!foundation::files::writeAtomically(_bundle / "Info.plist", foundation::PropertyList::writeXML(_info)))
        throw std::runtime_error("cannot write the test bundle");
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_bundle));
}

void AppTest::setDevice(foundation::DeviceProfile profile)
{
    foundation::DeviceProfile::setCurrent(std::move(profile));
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
        if (what == "the device is not subscribed")
            journal.push_back("subscribe");
        else if (what.starts_with(event) && what.ends_with(" is not sent"))
            journal.push_back(what.substr(event.size(), what.size() - event.size() - std::string(" is not sent").size()));
        else
            ADD_FAILURE() << "unexpected line of the service client: " << line;
    }
    return journal;
}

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
