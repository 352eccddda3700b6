/*
 * Turns the command line into a LaunchOptions value in one pass from left to right, and checks the
 * named folders in two separate functions. Parsing stops at the first mistake, fills in the
 * message and returns nothing, so a caller never gets half-read options. It doesn't look at the
 * disk for the bundle or home; the folder checks do that, and the one for the home also creates
 * it.
 */
#include "platform/ui/LaunchOptions.h"

#include "platform/foundation/Files.h"

#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

std::optional<double> parseSeconds(const std::string& text)
{
    // Needed before strtod: with an empty text the end pointer equals the start, and the check
    // below would accept it as 0.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "1.5" passes, while "1.5s" stops before its end. strtod
    // also reads "inf" and "nan", which are no usable delay.
    if (end != text.c_str() + text.size() || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

std::optional<foundation::InterfaceOrientation> parseOrientation(const std::string& text)
{
    using foundation::InterfaceOrientation;
    if (text == "portrait")
        return InterfaceOrientation::Portrait;
    // Of the two landscape orientations the command line can ask only for this one.
    if (text == "landscape")
        return InterfaceOrientation::LandscapeRight;
    return std::nullopt;
}

} // namespace

const char* LaunchOptions::usage()
{
    return "usage: [options] [URL]\n"
           "options: --bundle DIR  --home DIR  --device iphone|iphone-4inch|ipad\n"
           "         --orientation portrait|landscape  --headless\n"
           "         --snapshot FILE.png [--after SECONDS]\n";
}

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    LaunchOptions options;
    bool delayGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--headless") {
            options.headless = true;
            continue;
        }
        // Anything without a leading dash is the URL. An empty argument isn't, and ends as an
        // unknown option below.
        if (!option.empty() && option[0] != '-') {
            if (options.url) {
                error = "one URL at most, not " + *options.url + " and " + option;
                return std::nullopt;
            }
            options.url = option;
            continue;
        }
        // An option that takes a value must stand both in this list and in the chain below, whose
        // last branch treats whatever remains as --after.
        bool takesValue = option == "--bundle" || option == "--home" || option == "--device"
            || option == "--orientation" || option == "--snapshot" || option == "--after";
        if (!takesValue) {
            error = "unknown option " + option;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        // Steps over the value so that the loop doesn't read it as an option. It is taken as it
        // stands, even with a leading dash, and a repeated option replaces the earlier value.
        const std::string& value = arguments[++i];
        if (option == "--bundle") {
            options.bundle = value;
        } else if (option == "--home") {
            options.home = value;
        } else if (option == "--device") {
            foundation::DeviceProfile profile;
            if (!foundation::DeviceProfile::named(value, profile)) {
                error = "unknown device " + value + " (iphone, iphone-4inch or ipad)";
                return std::nullopt;
            }
            options.device = profile;
        } else if (option == "--orientation") {
            options.orientation = parseOrientation(value);
            if (!options.orientation) {
                error = "unknown orientation " + value + " (portrait or landscape)";
                return std::nullopt;
            }
        } else if (option == "--snapshot") {
            if (value.empty()) {
                error = "--snapshot needs a file name";
                return std::nullopt;
            }
            options.snapshot = value;
        } else {
            auto seconds = parseSeconds(value);
            if (!seconds) {
                error = "--after needs a number of seconds, not " + value;
                return std::nullopt;
            }
            options.snapshotDelay = *seconds;
            delayGiven = true;
        }
    }
    // Checked after the loop because --after may come before its --snapshot.
    if (delayGiven && !options.snapshot) {
        error = "--after goes with --snapshot";
        return std::nullopt;
    }
    return options;
}

std::optional<std::string> LaunchOptions::bundleFolderProblem(const std::filesystem::path& bundle)
{
    std::error_code error;
    // The overload with an error code doesn't throw on a failed lookup. A path that can't be
    // examined has neither type tested here as good, so it gets the second message. Links are
    // followed, so a link to a folder counts as one.
    auto status = std::filesystem::status(bundle, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "the bundle folder " + bundle.string() + " does not exist";
    if (status.type() != std::filesystem::file_type::directory)
        return "the bundle " + bundle.string() + " is not a folder";
    return std::nullopt;
}

std::optional<std::string> LaunchOptions::homeFolderProblem(const std::filesystem::path& home)
{
    std::error_code error;
    auto status = std::filesystem::status(home, error);
    // A missing home is fine, since it is made next; only something else in its place is refused,
    // before any attempt to create it.
    if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::directory)
        return "the home " + home.string() + " is not a folder";
    if (!foundation::files::createDirectories(home))
        return "the home folder " + home.string() + " cannot be made";
    if (!foundation::files::isWritableFolder(home))
        return "the home folder " + home.string() + " cannot be written";
    return std::nullopt;
}

} // namespace ui
