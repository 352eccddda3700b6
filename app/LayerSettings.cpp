/*
 * Copies host settings from foundation::Settings into the network layer and TQWPMedia, leaving a
 * layer's current value in place where a setting is missing, empty or rejected.
 */
#include "app/LayerSettings.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/net/Settings.h"
#include "plugin/TQWPMedia.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

std::optional<std::string> nonEmptySetting(const char* key)
{
    auto value = foundation::Settings::stringForKey(key);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

// "host" or "host:port"; false (and nothing changed) for a port that is not a number
// from 1 to 65535.
bool readHostAndPort(const std::string& text, std::string& host, int& port)
{
    // The last colon splits the text: "example.org:8080" gives "example.org" and 8080.
    auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        host = text;
        return true;
    }
    int number = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, number);
    // from_chars stops at the first character that does not fit a number, so "host:80x" fails on
    // end != last, "host:" on the error and ":80" on colon == 0.
    if (colon == 0 || error != std::errc() || end != last || number < 1 || number > 65535)
        return false;
    host = text.substr(0, colon);
    port = number;
    return true;
}

} // namespace

void applySettingsToLayers()
{
    // Starts from the current values so that fields not read here survive setCurrent.
    net::Settings network = net::Settings::current();
    if (auto probe = nonEmptySetting("ReachabilityHost")) {
        if (!readHostAndPort(*probe, network.reachabilityHost, network.reachabilityPort))
            foundation::log("setting ReachabilityHost \"{}\" is not a host or host:port; keeping {}", *probe,
                network.reachabilityHost);
    }
    net::Settings::setCurrent(network);

    auto webHost = nonEmptySetting("YouTubeWebHost");
    auto imageHost = nonEmptySetting("YouTubeImageHost");
    // The two hosts are set together, so a missing one passes its current value.
    if (webHost || imageHost)
        TQWPMedia::setYouTubeHosts(webHost.value_or(TQWPMedia::youTubeWebHost()),
            imageHost.value_or(TQWPMedia::youTubeImageHost()));
}
