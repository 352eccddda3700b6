#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SVBanner;

// The one client of the maker's service in the process: it subscribes the device for push
// notifications, remembers whether the service confirmed the subscription, reports the
// usage events that open and close each period of use, and fetches the banners of the
// banner positions that screens ask for. The shared instance lives
// until the process ends. Main thread only; replies arrive on the main run loop and reach
// the instance only while it is alive.
class SVManager : public std::enable_shared_from_this<SVManager> {
public:
    static std::shared_ptr<SVManager> defaultManager();
    // Tests only: forgets the shared instance, so that the next defaultManager() makes a
    // new one, which reads the stored flag again.
    static void resetDefaultManager();

    // Reads `registered` from the user defaults (NO when absent).
    void loadConfig();
    // Stores `registered` in the user defaults and writes them.
    void saveConfig();

    // The token as sent: its bytes in lower-case hexadecimal, in groups of four bytes
    // separated by single spaces. Empty without a token.
    std::string tokenFromData() const;

    // Subscribes the device, with its push token when there is one.
    void update();
    // Sends one usage event; a null value, number or options is left out of the request.
    void sendEventWithKey(const std::string& key, const foundation::Value& value,
        const foundation::Value& numberValue, const foundation::Value& options);
    // "app_open" and "app_close"; other names send nothing.
    void sendEvent(std::string_view event);

    using BannerReceivedBlock = std::function<void(std::shared_ptr<SVBanner>)>;
    // One block per position, replacing the position's earlier one; an empty block removes it.
    void setBannerReceivedBlock(BannerReceivedBlock block, const std::string& position);
    // Asks the service for a banner for the position; the position's block, as it is when
    // the reply arrives, receives it.
    void getBannerWithPosition(const std::string& position);
    // The same, once `delay` seconds have passed.
    void getBannerWithPosition(const std::string& position, double delay);
    // The positions' blocks are dropped: replies still on their way reach nobody.
    void removeBannerPositions(const std::vector<std::string>& positions);
    // The first banner received for that position (as the banner names it), or nothing.
    std::shared_ptr<SVBanner> getCachedBannerWithPosition(std::string_view position) const;
    // Report that the banner was shown or clicked; replies and failures are ignored.
    void sendImpressionEvent(const std::shared_ptr<SVBanner>& banner);
    void sendClickEvent(const std::shared_ptr<SVBanner>& banner);

    const std::string& api_key() const { return _api_key; }
    // Without a key nothing is sent: requests that can only fail would give the device's
    // identifiers away for nothing.
    void setApi_key(std::string apiKey) { _api_key = std::move(apiKey); }
    const std::optional<foundation::Data>& tokenData() const { return _tokenData; }
    void setTokenData(std::optional<foundation::Data> tokenData) { _tokenData = std::move(tokenData); }
    bool registered() const { return _registered; }

    static constexpr const char* registeredKey = "SVManagerRegistered";

private:
    SVManager();

    // The service's address followed by the path; nothing (and a log line) when the
    // address is missing, unreadable or would send the key in the clear to another machine.
    static std::optional<foundation::URL> serviceURL(std::string_view path);
    bool hasApiKey(std::string_view purpose) const;
    void subscriptionReplied(const std::string& body, const std::string& globalIdentifier);
    // "/products/<api key>", or nothing (and a log line) when the key cannot go in a path.
    std::optional<std::string> productPath(std::string_view purpose) const;
    void bannerReplied(const std::string& body, const std::string& position);
    void sendBannerEvent(const std::shared_ptr<SVBanner>& banner, std::string_view event);
    // The text with the key and the token hidden, for log lines of replies and errors.
    std::string withoutSecrets(std::string text) const;

    std::optional<foundation::Date> _lastOpenDate;
    std::map<std::string, std::function<void(std::shared_ptr<SVBanner>)>> _bannerPositionsAndReceivedBlocks;
    std::vector<std::shared_ptr<SVBanner>> _banners;
    std::string _api_key;
    bool _registered = false;
    std::optional<foundation::Data> _tokenData;
};
