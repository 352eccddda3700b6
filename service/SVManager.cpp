/*
 * Sends the application's subscription, events and banner requests to the service as asynchronous
 * form posts. A request is built only after the API key and the service address have passed their
 * checks; otherwise the reason is logged and nothing goes out. Replies come back through handlers
 * that hold the manager weakly and update the registered flag or the banner cache, and a received
 * banner is then handed to the block kept for the position asked for. Reply and error texts pass
 * through withoutSecrets before they are logged.
 */
#include "service/SVManager.h"

#include "platform/foundation/DeviceIdentifiers.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FormDataRequest.h"
#include "service/SVBanner.h"
#include "service/SVReplies.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Returned by reference, so that defaultManager can fill the one shared pointer and
// resetDefaultManager can empty it.
std::shared_ptr<SVManager>& sharedManager()
{
    static std::shared_ptr<SVManager> manager;
    return manager;
}

// Text that goes into a request path as one segment: a "/" or a dot segment would point the
// request at another address of the service.
bool isPathSegment(std::string_view text)
{
    // Only a whole "." or ".." is refused, so "a..b" passes while "a/b" and the empty text do not.
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos;
}

void replaceAll(std::string& text, const std::string& secret)
{
    // An empty text is found at every position, so the loop below would never end.
    if (secret.empty())
        return;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "<hidden>");
}

} // namespace

std::shared_ptr<SVManager> SVManager::defaultManager()
{
    auto& manager = sharedManager();
    if (!manager)
        manager = std::shared_ptr<SVManager>(new SVManager);
    // The request methods rely on weak_from_this(), which works only because the manager is owned
    // by a shared_ptr from the start.
    return manager;
}

void SVManager::resetDefaultManager()
{
    // Whoever still holds the old manager keeps it alive; otherwise its outstanding replies are
    // dropped, as their weak handles no longer lock. The next defaultManager() call makes a new
    // one, which reads the stored flag again.
    sharedManager().reset();
}

SVManager::SVManager()
{
    loadConfig();
}

void SVManager::loadConfig()
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.synchronize();
    _registered = defaults.boolForKey(registeredKey);
}

void SVManager::saveConfig()
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(_registered, registeredKey);
    // Written out at once, so the flag does not depend on how the application ends.
    defaults.synchronize();
}

// Gives the token as lower-case hex with a space after every four bytes: the six bytes 0a 1b 2c 3d
// 4e 5f become "0a1b2c3d 4e5f". Without a token the text is empty. The same text is posted and
// hidden in logs, so a change of format affects both.
std::string SVManager::tokenFromData() const
{
    std::string text;
    if (!_tokenData)
        return text;
    for (size_t index = 0; index < _tokenData->size(); ++index) {
        if (index > 0 && index % 4 == 0)
            text += ' ';
        text += fmt::format("{:02x}", (*_tokenData)[index]);
    }
    return text;
}

void SVManager::update()
{
    if (!hasApiKey("the device is not subscribed"))
        return;
    auto url = serviceURL("/notifications/devices/subscribe");
    if (!url)
        return;

    const foundation::DeviceIdentifiers identifiers;
    const auto& device = foundation::DeviceProfile::current();
    // Kept in a variable because the reply is checked against the very identifier that was sent.
    std::string globalIdentifier = identifiers.globalIdentifier();

    auto request = net::FormDataRequest::requestWithURL(*url);
    // A device without a token is still subscribed; the field is simply left out.
    if (_tokenData)
        request->setPostValue("device[token]", tokenFromData());
    request->setPostValue("device[uuid]", identifiers.applicationIdentifier());
    request->setPostValue("device[guid]", globalIdentifier);
    request->setPostValue("device[name]", foundation::DeviceIdentifiers::deviceName());
    request->setPostValue("device[osname]", device.systemName);
    request->setPostValue("device[osversion]", device.systemVersion);
    request->setPostValue("device[modelname]", device.model);
    request->setPostValue("api_key", _api_key);

    std::weak_ptr<SVManager> weak = weak_from_this();
    request->setCompletionHandler([weak, globalIdentifier](const net::Response& response) {
        if (auto self = weak.lock())
            self->subscriptionReplied(response.body(), globalIdentifier);
    });
    // A failed request leaves the registered flag as it was; only a reply changes it.
    request->setFailureHandler([weak](const foundation::Error& error) {
        if (auto self = weak.lock())
            foundation::log("error: {}", self->withoutSecrets(error.description()));
    });
    request->startAsynchronous();
}

void SVManager::subscriptionReplied(const std::string& body, const std::string& globalIdentifier)
{
    // A reply that does not confirm ends the registration for this run only: the stored
    // flag keeps what the service last confirmed.
    if (!SVReplies::confirmsDevice(body, globalIdentifier)) {
        _registered = false;
        return;
    }
    // Set before saving, because saveConfig writes the field as it stands. If a later reply does
    // not confirm, the field turns false but the stored value stays true, and the next start reads
    // true again.
    _registered = true;
    saveConfig();
}

void SVManager::sendEventWithKey(const std::string& key, const foundation::Value& value,
    const foundation::Value& numberValue, const foundation::Value& options)
{
    if (!hasApiKey(fmt::format("the event {} is not sent", key)))
        return;
    auto url = serviceURL("/product/events/add");
    if (!url)
        return;

    auto request = net::FormDataRequest::requestWithURL(*url);
    request->setShouldAttemptPersistentConnection(false);
    request->setPostValue("api_key", _api_key);
    request->setPostValue("guid", foundation::DeviceIdentifiers().globalIdentifier());
    request->setPostValue("type", key);
    // Null stands for "not given": each of the three optional fields is left out rather than sent
    // empty.
    if (!value.isNull())
        request->setPostValue("value", value);
    if (!numberValue.isNull())
        request->setPostValue("numberValue", numberValue.stringValue());
    // A string goes out unchanged, any other value as its description. The isString() test also
    // guards the dereference.
    if (!options.isNull())
        request->setPostValue("data", options.isString() ? *options.string() : options.description());

    std::weak_ptr<SVManager> weak = weak_from_this();
    request->setCompletionHandler([weak](const net::Response& response) {
        if (auto self = weak.lock())
            foundation::log("response: {}", self->withoutSecrets(response.body()));
    });
    request->setFailureHandler([weak](const foundation::Error& error) {
        if (auto self = weak.lock())
            foundation::log("error: {}", self->withoutSecrets(error.description()));
    });
    request->startAsynchronous();
}

void SVManager::sendEvent(std::string_view event)
{
    // Names other than these two are ignored without a log line.
    if (event == "app_open") {
        // Noted before the key and address checks, so a later close can report its duration even
        // if this event could not be sent.
        _lastOpenDate = foundation::Date::now();
        sendEventWithKey("app_open", {}, {}, {});
    } else if (event == "app_close") {
        // The absolute value covers a clock set back in between: opened at 100 and closed at 70
        // gives 30, not -30. A close without an earlier open reports 0. The open date is kept, so
        // a second close counts from the same open.
        double seconds = _lastOpenDate ? std::fabs(foundation::Date::now().timeIntervalSinceDate(*_lastOpenDate)) : 0.0;
        sendEventWithKey("app_close", {}, seconds, {});
    }
}

void SVManager::setBannerReceivedBlock(BannerReceivedBlock block, const std::string& position)
{
    // A position has one block at most: a new one replaces the old, and an empty one removes the
    // entry, so every stored block can be called without a test.
    if (block)
        _bannerPositionsAndReceivedBlocks[position] = std::move(block);
    else
        _bannerPositionsAndReceivedBlocks.erase(position);
}

void SVManager::getBannerWithPosition(const std::string& position)
{
    // productPath logs the reason itself when it gives nothing, so returning is enough here.
    auto product = productPath(fmt::format("no banner is asked for {}", position));
    if (!product)
        return;
    auto url = serviceURL(*product + "/banner");
    if (!url)
        return;

    auto request = net::FormDataRequest::requestWithURL(*url);
    request->setPostValue("device_guid", foundation::DeviceIdentifiers().globalIdentifier());
    request->setPostValue("position", position);

    std::weak_ptr<SVManager> weak = weak_from_this();
    // The position is copied into the handler, since the caller's string may be gone when the
    // reply arrives.
    request->setCompletionHandler([weak, position](const net::Response& response) {
        if (auto self = weak.lock())
            self->bannerReplied(response.body(), position);
    });
    // A failure is only logged. The received block does not run, so a caller waiting for a banner
    // hears nothing.
    request->setFailureHandler([weak](const foundation::Error& error) {
        if (auto self = weak.lock())
            foundation::log("getBannerWithPosition: error: {}", self->withoutSecrets(error.description()));
    });
    request->startAsynchronous();
}

void SVManager::getBannerWithPosition(const std::string& position, double delay)
{
    // A waiting request is not cancelled by removing the position's block: it still goes out and
    // its banner is still cached, but no block runs.
    foundation::RunLoop::main().performAfter(delay, [weak = weak_from_this(), position] {
        if (auto self = weak.lock())
            self->getBannerWithPosition(position);
    });
}

void SVManager::bannerReplied(const std::string& body, const std::string& position)
{
    std::optional<foundation::Error> error;
    // There are three outcomes: an unusable reply sets the error, a reply without a banner gives
    // nothing, and only a real banner reaches the cache and the block.
    auto banner = SVReplies::banner(body, error);
    if (error) {
        foundation::log("getBannerWithPosition: {}", withoutSecrets(error->localizedDescription()));
        return;
    }
    if (!banner) {
        foundation::log("no banner available: {}", position);
        return;
    }
    // The cache holds one object per banner id, the latest received, at the end: ids 1, 2 and then
    // 1 again leave 2, 1. A screen that holds the replaced object keeps it alive.
    std::erase_if(_banners, [&](const std::shared_ptr<SVBanner>& cached) { return cached->isEqual(*banner); });
    _banners.push_back(banner);

    // The block of the position that was asked for, whatever position the reply names. A
    // copy: the block may replace or remove itself.
    auto found = _bannerPositionsAndReceivedBlocks.find(position);
    if (found == _bannerPositionsAndReceivedBlocks.end())
        return;
    BannerReceivedBlock block = found->second;
    // Called last, when the banner is already cached, so the block can look it up or ask for the
    // next one.
    block(banner);
}

// Drops the blocks only; cached banners of these positions stay.
void SVManager::removeBannerPositions(const std::vector<std::string>& positions)
{
    for (const auto& position : positions)
        _bannerPositionsAndReceivedBlocks.erase(position);
}

std::shared_ptr<SVBanner> SVManager::getCachedBannerWithPosition(std::string_view position) const
{
    // Compares the position the banner itself carries, not the one it was asked for. The search
    // starts at the oldest entry, so of two banners with the same position the one received
    // earlier is returned.
    auto found = std::find_if(_banners.begin(), _banners.end(),
        [&](const std::shared_ptr<SVBanner>& banner) { return banner->position() == position; });
    return found == _banners.end() ? nullptr : *found;
}

void SVManager::sendImpressionEvent(const std::shared_ptr<SVBanner>& banner)
{
    sendBannerEvent(banner, "new_impression");
}

void SVManager::sendClickEvent(const std::shared_ptr<SVBanner>& banner)
{
    sendBannerEvent(banner, "new_click");
}

// Reports one event of a banner and forgets it: no handlers are set, so neither the reply nor a
// failure is noticed. The event's name becomes the last part of the path.
void SVManager::sendBannerEvent(const std::shared_ptr<SVBanner>& banner, std::string_view event)
{
    if (!banner)
        return;
    auto product = productPath(fmt::format("the banner event {} is not sent", event));
    if (!product)
        return;
    // The id comes from the service's reply, so it is checked before it is put into the path. Id
    // 12 with "new_click" gives a path ending in "/banners/12/events/new_click".
    if (!isPathSegment(banner->bannerID())) {
        foundation::log("SVManager: the banner id \"{}\" cannot be part of an address; the banner event {} is not sent",
            banner->bannerID(), event);
        return;
    }
    auto url = serviceURL(fmt::format("{}/banners/{}/events/{}", *product, banner->bannerID(), event));
    if (!url)
        return;
    auto request = net::FormDataRequest::requestWithURL(*url);
    request->setPostValue("device_guid", foundation::DeviceIdentifiers().globalIdentifier());
    request->startAsynchronous();
}

// The purpose is the tail of the log line, worded as what will not happen.
std::optional<std::string> SVManager::productPath(std::string_view purpose) const
{
    if (!hasApiKey(purpose))
        return std::nullopt;
    // Stricter than hasApiKey, because here the key is part of the path; the subscription and the
    // product events send it as a form field and need only a key that is not empty.
    if (!isPathSegment(_api_key)) {
        foundation::log("SVManager: the API key cannot be part of an address, {}", purpose);
        return std::nullopt;
    }
    return "/products/" + _api_key;
}

std::optional<foundation::URL> SVManager::serviceURL(std::string_view path)
{
    // Read anew for each request, so a changed setting applies from the next one.
    auto setting = foundation::Settings::stringForKey("ServiceBaseURL");
    auto base = setting ? foundation::URL::URLWithString(*setting) : std::nullopt;
    // The test for a missing address comes first, as the others dereference it.
    if (!base || base->host().empty() || (base->scheme() != "https" && base->scheme() != "http")) {
        foundation::log("error: the service address (setting ServiceBaseURL) is missing or unreadable");
        return std::nullopt;
    }
    // The key and the device's identifiers travel in the body: in the clear only to a
    // server on this machine.
    if (base->scheme() == "http" && !foundation::isLoopbackHost(base->host())) {
        foundation::log("error: the service address {} is not https; nothing is sent", base->absoluteString());
        return std::nullopt;
    }
    return base->URLByAppendingPathComponent(path);
}

// Logs only when the key is missing, so callers just return; the line then reads "no API key, the
// device is not subscribed".
bool SVManager::hasApiKey(std::string_view purpose) const
{
    if (!_api_key.empty())
        return true;
    foundation::log("SVManager: no API key, {}", purpose);
    return false;
}

// Works on its own copy, so the caller's text is untouched. An unset key or token is empty here,
// and replaceAll skips it.
std::string SVManager::withoutSecrets(std::string text) const
{
    replaceAll(text, _api_key);
    replaceAll(text, tokenFromData());
    return text;
}
