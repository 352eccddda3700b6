#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The application's notifications that pause and resume every running banner countdown,
// as the application object posts them.
inline constexpr const char* SVApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* SVApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";

// One banner handed out by the maker's service for a banner position, and its expiry
// countdown: the banner is shown for `refresh_rate` seconds of time in the foreground,
// then its screen drops it and asks for the position again. Screens hold their current
// banner; the service client keeps every banner it received. Main thread only.
class SVBanner : public std::enable_shared_from_this<SVBanner> {
public:
    using ExpiredBlock = std::function<void()>;
    struct Size {
        float width = 0;
        float height = 0;
    };

    // An empty banner: rate 100, refresh rate 60 s.
    static std::shared_ptr<SVBanner> banner();
    // The banner of a reply, or nothing when the reply names no banner (no usable "id").
    static std::shared_ptr<SVBanner> bannerFromDictionary(const foundation::Value& dictionary);
    ~SVBanner();
    SVBanner(const SVBanner&) = delete;
    SVBanner& operator=(const SVBanner&) = delete;

    // Reads the reply's members; a reply without a usable "id" changes nothing.
    void updateWithDictionary(const foundation::Value& dictionary);

    // Reports to the service that the banner was shown.
    void sendImpression();
    // Clicks are not reported to the service.
    void sendClicked() {}

    // Arms the countdown afresh (whatever ran before is stopped) and starts it; the block
    // runs once, after `refresh_rate` seconds of running time. While armed, the countdown
    // pauses when the application enters the background and resumes when it is active.
    void startExpirationCountdownWithExpiredBlock(ExpiredBlock block);
    // Keeps the running time used so far; pausing a countdown that is not running counts
    // nothing more.
    void pauseExpirationCountdown();
    // Runs the rest of a paused countdown, or expires at once when none is left. False
    // (and nothing else) when no countdown is armed. A countdown already running goes on.
    bool startPausedExpirationCountdown();
    // Disarms the countdown; the block will not run.
    void stopExpirationCountdown();

    // Same banner: same bannerID.
    bool isEqual(const SVBanner& other) const { return _bannerID == other._bannerID; }

    const std::string& bannerID() const { return _bannerID; }
    const std::string& publisherID() const { return _publisherID; }
    const std::string& position() const { return _position; }
    const std::string& html() const { return _html; }
    uint32_t refresh_rate() const { return _refresh_rate; }
    uint32_t rate() const { return _rate; }
    const std::string& adnetwork() const { return _adnetwork; }
    Size size() const { return _size; }

    static constexpr uint32_t defaultRefreshRate = 60;

private:
    SVBanner() = default;
    void scheduleExpiration(double seconds);
    void bannerExpired();
    void dropTimer();
    // No timer and no observation of the application's state.
    void disarm();
    void observeApplicationState();

    double _expireOffset = 0;
    std::optional<foundation::Date> _startedDate;
    std::shared_ptr<foundation::Timer> _expiration_timer;
    ExpiredBlock _expiration_block;
    foundation::ObservationToken _backgroundObservation;
    foundation::ObservationToken _activeObservation;

    std::string _bannerID;
    std::string _publisherID;
    std::string _position;
    std::string _html;
    uint32_t _refresh_rate = defaultRefreshRate;
    uint32_t _rate = 100;
    std::string _adnetwork;
    Size _size;
};
