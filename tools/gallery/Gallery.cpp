/*
 * Produces PNG pictures of the reader's screens for a set of devices, using a demo site started
 * for the purpose. run prepares the bundles and process-wide overrides, then gives each pair of
 * device and screen its own Session, lets the screen's reach function drive it, and writes the key
 * window. A Session replaces global objects such as the clock, main bundle, container and shared
 * application, so sessions must follow one another and not overlap. Interface time is advanced by
 * hand, while network answers are awaited in real time.
 */
#include "tools/gallery/Gallery.h"

#include "app/ZNAppDelegate.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/net/Session.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/BetaSDK.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegateClasses.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestKit.h"
#include "screens/FirstViewController.h"
#include "screens/KRArticleCell.h"
#include "screens/MainController.h"
#include "service/SVManager.h"
#include "tools/demo-site/DemoSite.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace gallery {

namespace fs = std::filesystem;
using foundation::Value;

namespace {

// Real seconds the reader may take for the network's answers of one step.
constexpr double networkPatience = 20;

foundation::DeviceProfile oriented(foundation::DeviceProfile profile, foundation::InterfaceOrientation orientation)
{
    profile.orientation = orientation;
    return profile;
}

// Sets a value deep in nested dictionaries, creating missing levels on the way. The path must hold
// at least one key. If a level exists but is not a dictionary, nothing is set and no error is
// reported.
void setPath(Value& root, const std::vector<std::string>& path, Value value)
{
    Value* node = &root;
    // Stops one short of the end, because the last key is the one to set: for {"Kestrava",
    // "Banners"} the loop enters "Kestrava" and "Banners" is set after it.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        auto* dictionary = node->mutableDictionary();
        if (!dictionary)
            return;
        if (!dictionary->find(path[i]))
            dictionary->set(path[i], foundation::Dictionary());
        // Looked up again because the entry may just have been created.
        node = dictionary->find(path[i]);
    }
    if (auto* dictionary = node->mutableDictionary())
        dictionary->set(path.back(), std::move(value));
}

// A copy of the demo bundle whose site is the one at `address`, its static HTML banners
// switched on or as the demo has them.
void writeBundle(const fs::path& source, const fs::path& target, const std::string& address, bool htmlBanners = false)
{
    // Clears the target first, so that no file of an earlier copy survives. The target must
    // therefore not be the source.
    fs::remove_all(target);
    fs::copy(source, target, fs::copy_options::recursive);
    // Reads and later rewrites the copy's Info.plist; the source bundle stays as it was.
    auto info = foundation::PropertyList::readFile(target / "Info.plist");
    if (!info)
        throw std::runtime_error("the bundle " + source.string() + " has no readable Info.plist");
    // The root URLs get a closing slash, while the plugins URL below has none.
    setPath(*info, {"TQWPRootURL"}, address + "/");
    setPath(*info, {"Kestrava", "Wordpress", "RootURL"}, address + "/");
    setPath(*info, {"Kestrava", "Wordpress", "PluginsURL"}, address + "/wp-content/plugins");
    if (htmlBanners) {
        setPath(*info, {"Kestrava", "Banners"}, true);
        setPath(*info, {"Kestrava", "ArticleHTMLBanners"}, true);
    }
    if (!foundation::files::writeAtomically(target / "Info.plist", foundation::PropertyList::writeXML(*info)))
        throw std::runtime_error("cannot write " + (target / "Info.plist").string());
}

// What one session puts in place and takes away again.
struct SessionState {
    std::shared_ptr<foundation::ManualClock> clock;
    // Null before launch and after quit, which is how quit knows that there is nothing to close.
    std::shared_ptr<ui::Application> application;
    std::shared_ptr<ZNAppDelegate> delegate;
    // Held without their types, just to keep them alive until quit.
    std::vector<std::shared_ptr<void>> kept;
    fs::path unreachableBundle;
    fs::path htmlBannersBundle;
};

// The bundle beside the demo bundle's copy that differs from it in one respect.
fs::path siblingBundle(const fs::path& bundle, const char* suffix)
{
    return bundle.parent_path() / (bundle.filename().string() + suffix);
}

// The session holds its state as shared_ptr<void>. The cast is valid because the constructor
// creates it as a SessionState, and the pointer still destroys it as that type.
SessionState& state(const std::shared_ptr<void>& pointer)
{
    return *static_cast<SessionState*>(pointer.get());
}

} // namespace

// Goes through the current application delegate, so a session has to be launched, on a tablet
// profile, before this is called.
std::shared_ptr<MainController> padRoot()
{
    auto delegate = ZNAppDelegate::appDelegate();
    auto root = delegate ? delegate->mainController() : nullptr;
    require(root != nullptr, "no tablet root");
    return root;
}

const std::vector<Device>& devices()
{
    using foundation::DeviceProfile;
    using foundation::InterfaceOrientation;
    // Built once on first use. The folder names become the output subfolders, so they must differ
    // from one another.
    static const std::vector<Device> all = {
        {"iphone-portrait", DeviceProfile::iphone()},
        {"iphone4inch-portrait", DeviceProfile::iphone4inch()},
        {"ipad-portrait", DeviceProfile::ipad()},
        {"ipad-landscape", oriented(DeviceProfile::ipad(), InterfaceOrientation::LandscapeRight)},
    };
    return all;
}

// Installs the globals for one device but starts no application; that is left to launch. The two
// sibling paths must follow the same naming as the bundles that run writes.
Session::Session(const Device& device, const fs::path& bundle, const fs::path& home)
    : _device(device)
    , _bundle(bundle)
    , _home(home)
    , _state(std::make_shared<SessionState>())
{
    auto& s = state(_state);
    s.unreachableBundle = siblingBundle(bundle, "-unreachable");
    s.htmlBannersBundle = siblingBundle(bundle, "-html-banners");
    foundation::DeviceProfile::setCurrent(device.profile);
    ui::Device::current().setOrientation(ui::deviceOrientationFor(device.profile.orientation));
    // The demo site dates its posts from the moment it started: the clock starts now, so
    // that "Today" is today.
    auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    s.clock = std::make_shared<foundation::ManualClock>(foundation::Date::fromTimeIntervalSince1970(now));
    // Drops work left by an earlier session before the clock changes, so that it cannot run under
    // the new one.
    foundation::RunLoop::main().discardPendingWork();
    foundation::RunLoop::main().setClock(s.clock);
    ui::testing::useClock(s.clock.get());
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_bundle));
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_home));
    // The cache outlives a session, so pictures loaded for another device or bundle are cleared.
    gfx::Image::clearNamedCache();
}

Session::~Session()
{
    // Closes the application while the manual clock is still installed, since its shutdown may
    // still ask for the time.
    quit();
    auto& s = state(_state);
    // The test kit was given a raw pointer to the clock, which dies with the state, so it is
    // withdrawn here.
    ui::testing::useClock(nullptr);
    foundation::RunLoop::main().discardPendingWork();
    foundation::RunLoop::main().setClock(std::make_shared<foundation::SystemClock>());
    (void)s;
}

// Starts the application from a clean set of shared objects. The home folder is not cleared, so a
// launch after quit finds what the previous one stored there. Call quit before launching again.
void Session::launch()
{
    auto& s = state(_state);
    foundation::UserDefaults::resetStandard();
    KestravaManager::resetDefaultManagerForTesting();
    SVManager::resetDefaultManager();
    sdk::BetaSDK::setShared(nullptr);
    sdk::Analytics::setSharedInstance(nullptr);
    s.application = std::make_shared<ui::Application>();
    // Registered before the delegate is made, so that code run by the delegate's construction
    // already finds this application.
    ui::Application::setShared(s.application);
    // Made through the class registry by name; the cast gives null if the registered class is of
    // another kind.
    s.delegate = std::dynamic_pointer_cast<ZNAppDelegate>(ui::ApplicationDelegateClasses::make(ZNAppDelegate::className()));
    if (!s.delegate)
        throw std::runtime_error("no application delegate class named ZNAppDelegate");
    s.application->setDelegate(s.delegate);
    s.application->launch();
    advance(0);
}

void Session::quit()
{
    auto& s = state(_state);
    // Allows a second call, as happens when a screen quits by itself and the destructor then quits
    // again.
    if (!s.application)
        return;
    // The application goes to the background first, while its delegate and the network session
    // still exist. Only then are the network, the kept objects and the delegate taken away.
    s.application->enterBackground();
    net::Session::shared().shutdown();
    s.kept.clear();
    s.application->setDelegate(nullptr);
    s.delegate.reset();
    s.application.reset();
    // Leaves an application without a delegate in the shared place, so that later lookups do not
    // reach the one just closed.
    ui::Application::setShared(std::make_shared<ui::Application>());
    // Runs after the objects are released, to drop work that their closing may have queued as
    // well.
    foundation::RunLoop::main().discardPendingWork();
    SVManager::resetDefaultManager();
    KestravaManager::resetDefaultManagerForTesting();
}

// For objects that a screen's reach function creates: its locals are gone by the time the picture
// is taken, so whatever the picture needs and nothing else owns must be kept here.
void Session::keep(std::shared_ptr<void> object)
{
    state(_state).kept.push_back(std::move(object));
}

void Session::setSiteReachable(bool reachable)
{
    auto& s = state(_state);
    // Swaps the main bundle for one whose addresses lead to a stopped site. Passing true restores
    // the plain bundle, which also ends the effect of useHTMLBanners.
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(reachable ? _bundle : s.unreachableBundle));
}

void Session::useHTMLBanners()
{
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(state(_state).htmlBannersBundle));
}

void Session::advance(double seconds)
{
    ui::testing::advance(seconds);
}

bool Session::waitFor(const std::function<bool()>& predicate)
{
    // The limit applies to each wait, so waitForList, with two of them, may take up to 40 real
    // seconds.
    return foundation::RunLoop::main().runUntil(predicate, networkPatience);
}

std::shared_ptr<ui::ViewController> Session::rootController()
{
    auto& s = state(_state);
    return s.delegate ? s.delegate->navigationController() : nullptr;
}

// Finds the article list by the route that fits the device: through the tablet root, or as the
// bottom of the phone's navigation stack, which holds even with other screens pushed above it.
// Null before launch or when the route is incomplete.
std::shared_ptr<FirstViewController> Session::list()
{
    auto& s = state(_state);
    if (!s.delegate)
        return nullptr;
    if (isPad()) {
        auto root = s.delegate->mainController();
        return root ? root->articleListController() : nullptr;
    }
    auto navigation = s.delegate->navigationController();
    if (!navigation || navigation->viewControllers().empty())
        return nullptr;
    return std::dynamic_pointer_cast<FirstViewController>(navigation->viewControllers().front());
}

bool Session::waitForList()
{
    auto list = this->list();
    if (!list)
        return false;
    // A timeout here does not end the method: the overlays and pictures still get their time, and
    // the result reports both waits together.
    bool listed = waitFor([&] { return !list->requestingArticles(); });
    // The launch overlay fades after 1.5 s, the list's own after its first listing.
    advance(2.5);
    bool pictures = waitFor([&] {
        // Gives the interface a turn without moving its clock, so that finished downloads can
        // reach the cells before they are checked.
        advance(0);
        auto table = list->tableView();
        if (!table)
            return true;
        // Only cells on screen count, since the others do not appear in the picture. Without a
        // table there is nothing to wait for.
        for (const auto& cell : table->visibleCells()) {
            auto article = std::dynamic_pointer_cast<KRArticleCell>(cell);
            if (article && article->imageDownload())
                return false;
        }
        return true;
    });
    // Pictures fade in over 0.7 s.
    advance(1.0);
    return listed && pictures;
}

bool Session::writePicture(const fs::path& file)
{
    advance(0);
    // The device's scale sets the pixel density. A window that cannot be rendered and a file that
    // cannot be written both give false.
    auto picture = ui::testing::renderKeyWindow(_device.profile.scale);
    return picture && picture->writePNG(file);
}

std::vector<fs::path> run(const Options& options, std::vector<std::string>& errors)
{
    std::ostringstream siteLog;
    std::string error;
    demosite::DemoSiteOptions siteOptions;
    siteOptions.dataFolder = demosite::DemoSite::defaultDataFolder();
    // Any free port, so that a demo site already running on a fixed port does not get in the way.
    siteOptions.port = 0;
    auto site = demosite::DemoSite::start(siteOptions, siteLog, error);
    if (!site) {
        errors.push_back("the demo site did not start: " + error);
        return {};
    }
    // A port nobody answers on: a second site's, once it has stopped.
    std::string unreachable;
    {
        std::ostringstream ignored;
        auto closed = demosite::DemoSite::start(siteOptions, ignored, error);
        if (closed) {
            unreachable = closed->address();
            closed->stop();
        }
    }

    auto work = options.outputFolder / ".work";
    // Removed at the start as well as at the end, because a run that ended in an exception leaves
    // its work folder behind.
    fs::remove_all(work);
    fs::create_directories(work);
    auto bundle = work / "bundle";
    // Written only now because the bundles carry the site's address, whose port is known once it
    // has started.
    writeBundle(options.bundle, bundle, site->address());
    writeBundle(options.bundle, siblingBundle(bundle, "-unreachable"), unreachable);
    writeBundle(options.bundle, siblingBundle(bundle, "-html-banners"), site->address(), true);
    // These overrides apply to the whole process and so to all sessions; they are removed after
    // the last one.
    foundation::Settings::setOverride("ServiceBaseURL", site->address() + "/service");
    foundation::Settings::setOverride("ReachabilityHost", std::string(demosite::DemoSite::host) + ":" + std::to_string(site->port()));

    std::vector<fs::path> written;
    for (const auto& device : devices()) {
        auto folder = options.outputFolder / device.folder;
        fs::create_directories(folder);
        for (const auto& screen : screens()) {
            auto home = work / "home" / device.folder / screen.name;
            // A fresh home for each device and screen, so that no settings or stored articles
            // carry over and the order of screens does not matter.
            fs::remove_all(home);
            // Lives for one pass of the loop, so its destructor restores the globals before the
            // next session replaces them.
            Session session(device, bundle, home);
            bool reached = false;
            try {
                // There are three outcomes: true leads to a picture, false skips the screen
                // without an error, and an exception is recorded.
                reached = screen.reach(session);
            } catch (const std::exception& exception) {
                errors.push_back(device.folder + "/" + screen.name + ": " + exception.what());
                // The picture is still taken after an exception, as it shows how far the screen
                // got.
                reached = true;
            }
            if (!reached)
                continue;
            auto file = folder / (screen.name + ".png");
            if (session.writePicture(file))
                written.push_back(file);
            else
                errors.push_back(device.folder + "/" + screen.name + ": no picture written");
        }
    }
    foundation::Settings::removeOverrides();
    site->stop();
    fs::remove_all(work);
    return written;
}

} // namespace gallery
