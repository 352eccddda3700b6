/*
 * Takes a program from its command line to the running desktop host. Bad options and folders end
 * it with a message on standard error and status 2, an unknown principal or delegate class with
 * status 1. The steps run in order because later ones read what earlier ones installed: the
 * default home comes from the main bundle's identifier, and the push token from a plist in that
 * bundle. A token source and a start URL are set up before the host runs the application.
 */
#include "platform/ui/ApplicationMain.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegateClasses.h"
#include "platform/ui/DesktopHost.h"
#include "platform/ui/Device.h"
#include "platform/ui/LaunchOptions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowScreen.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

namespace {

// Reads hexadecimal digits in pairs, skipping spaces and angle brackets, so "<0a 1B>" gives the
// bytes 10 and 27. Nothing comes back for an empty text, an odd number of digits or another
// character.
std::optional<foundation::Data> parseHex(std::string_view text)
{
    foundation::Data bytes;
    std::string digits;
    for (char c : text) {
        if (c != ' ' && c != '<' && c != '>')
            digits += c;
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return std::nullopt;
    for (size_t i = 0; i < digits.size(); i += 2) {
        unsigned value = 0;
        for (char c : digits.substr(i, 2)) {
            // Shifts the first digit up four bits to make room for the second: for "1B", 1 becomes
            // 16, and 11 is or-ed in to give 27.
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                return std::nullopt;
        }
        bytes.push_back(uint8_t(value));
    }
    return bytes;
}

// The push service's stand-in: a device token that the bundle's Settings.plist names under
// "RemoteNotificationToken" (hexadecimal). Without one the registration fails, as it does
// on a device that has no push service.
void installTokenSource(Application& application)
{
    auto path = foundation::Bundle::main().pathForResource("Settings", "plist");
    if (!path)
        return;
    auto settings = foundation::PropertyList::readFile(*path);
    if (!settings)
        return;
    const foundation::Value& token = (*settings)["RemoteNotificationToken"];
    std::optional<foundation::Data> bytes;
    if (const auto* data = token.data())
        bytes = *data;
    else if (const auto* text = token.string())
        bytes = parseHex(*text);
    // An absent token is an ordinary set-up and passes without a log line; one of another type or
    // with bad digits reaches the message below.
    if (token.isNull())
        return;
    if (!bytes || bytes->empty()) {
        foundation::log("Settings.plist: RemoteNotificationToken is not a device token; ignored");
        return;
    }
    // The lambda owns its copy of the bytes, since the settings they came from end with this
    // function.
    application.setRemoteNotificationTokenSource([token = *bytes] { return std::optional(token); });
}

// The URL goes to the application on the first turn of the run loop, after the launch, as a
// phone hands over a URL that another program opened.
void openAfterLaunch(const std::string& text)
{
    auto url = foundation::URL::URLWithString(text);
    if (!url) {
        foundation::log("refused the argument \"{}\", which is not a URL", text);
        return;
    }
    // The URL is captured by value, because the task runs after this function has returned.
    foundation::RunLoop::main().perform([url = *url] { Application::shared().openIncomingURL(url); });
}

} // namespace

int applicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName)
{
    const char* program = argc > 0 && argv && argv[0] ? argv[0] : "kestrava";
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    std::string error;
    auto options = LaunchOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), LaunchOptions::usage());
        return 2;
    }
    std::string principal = principalClassName ? principalClassName : "";
    if (!principal.empty() && principal != "UIApplication") {
        std::fprintf(stderr, "%s: no application class named %s\n", program, principal.c_str());
        return 1;
    }

    foundation::DeviceProfile profile = options->device.value_or(foundation::DeviceProfile::current());
    // The option's orientation replaces the profile's before the profile is made current, so the
    // profile and Device start out agreeing.
    if (options->orientation)
        profile.orientation = *options->orientation;
    foundation::DeviceProfile::setCurrent(profile);
    Device::current().setOrientation(deviceOrientationFor(profile.orientation));
    // A folder named by mistake is the person's to fix: one line, and nothing starts.
    if (auto problem = options->bundle ? LaunchOptions::bundleFolderProblem(*options->bundle) : std::nullopt) {
        std::fprintf(stderr, "%s: %s\n", program, problem->c_str());
        return 2;
    }
    // Must come before the home folder is worked out, which asks the main bundle for its
    // identifier.
    if (options->bundle)
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(*options->bundle));
    auto home = options->home.value_or(foundation::Container::defaultHome(foundation::Bundle::main().bundleIdentifier()));
    if (auto problem = LaunchOptions::homeFolderProblem(home)) {
        std::fprintf(stderr, "%s: %s\n", program, problem->c_str());
        return 2;
    }
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(home));

    auto delegate = ApplicationDelegateClasses::make(delegateClassName ? delegateClassName : "");
    // Also taken when a registered factory itself answers null.
    if (!delegate) {
        std::fprintf(stderr, "%s: no application delegate class named %s\n", program,
            delegateClassName ? delegateClassName : "(none)");
        return 1;
    }
    Application& application = Application::shared();
    application.setDelegate(std::move(delegate));
    installTokenSource(application);

    if (options->url)
        openAfterLaunch(*options->url);

    DesktopHost host({options->headless, options->snapshot, options->snapshotDelay, Screen::main().scale()});
    WindowScreen screen;
    return host.run(application, screen);
}

} // namespace ui
