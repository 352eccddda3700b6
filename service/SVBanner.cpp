#include "service/SVBanner.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "service/SVManager.h"

#include <algorithm>
#include <limits>

namespace {

// The banner's id as text: the service sends a number or a string. Anything else, or an
// empty text, names no banner.
std::optional<std::string> idText(const foundation::Value& value)
{
    if (value.isInteger())
        return value.stringValue();
    if (const std::string* text = value.string(); text && !text->empty())
        return *text;
    return std::nullopt;
}

// A text member: JSON null leaves the field as it was; a member that is missing or not a
// string leaves the field empty.
void readText(const foundation::Dictionary& reply, const char* key, std::string& field)
{
    const foundation::Value* value = reply.find(key);
    if (value && value->isNull())
        return;
    const std::string* text = value ? value->string() : nullptr;
    field = text ? *text : std::string();
}

// A count read from a number or from text that starts with digits; negative counts and
// other types read as 0, counts past the field's range as its largest value.
uint32_t countValue(const foundation::Value& value)
{
    if (!value.isInteger() && !value.isReal() && !value.isString())
        return 0;
    return uint32_t(std::min<uint64_t>(value.unsignedIntegerValue(), std::numeric_limits<uint32_t>::max()));
}

// A count member: JSON null leaves the field as it was, a missing member gives 0.
void readCount(const foundation::Dictionary& reply, const char* key, uint32_t& field)
{
    const foundation::Value* value = reply.find(key);
    if (value && value->isNull())
        return;
    field = value ? countValue(*value) : 0;
}

// A side of the banner's size: JSON null stands for the usual banner side.
float sizeSide(const foundation::Dictionary& reply, const char* key, float usual)
{
    const foundation::Value* value = reply.find(key);
    if (!value)
        return 0;
    return value->isNull() ? usual : float(countValue(*value));
}

} // namespace

std::shared_ptr<SVBanner> SVBanner::banner()
{
    return std::shared_ptr<SVBanner>(new SVBanner);
}

std::shared_ptr<SVBanner> SVBanner::bannerFromDictionary(const foundation::Value& dictionary)
{
    auto made = banner();
    made->updateWithDictionary(dictionary);
    return made->_bannerID.empty() ? nullptr : made;
}

SVBanner::~SVBanner()
{
    dropTimer();
}

void SVBanner::updateWithDictionary(const foundation::Value& dictionary)
{
    const foundation::Dictionary& reply = dictionary.dictionary();
    const foundation::Value* id = reply.find("id");
    std::optional<std::string> bannerID = id ? idText(*id) : std::nullopt;
    if (!bannerID)
        return;
    _bannerID = std::move(*bannerID);
    readText(reply, "publisherID", _publisherID);
    readText(reply, "html", _html);
    readText(reply, "adnetwork", _adnetwork);
    readText(reply, "position", _position);
    readCount(reply, "rate", _rate);
    readCount(reply, "refresh_rate", _refresh_rate);
    _size.width = sizeSide(reply, "size_width", 320);
    _size.height = sizeSide(reply, "size_height", 45);
    if (_refresh_rate == 0)
        _refresh_rate = defaultRefreshRate;
}

void SVBanner::sendImpression()
{
    SVManager::defaultManager()->sendImpressionEvent(shared_from_this());
}

void SVBanner::startExpirationCountdownWithExpiredBlock(ExpiredBlock block)
{
    stopExpirationCountdown();
    _expiration_block = std::move(block);
    scheduleExpiration(_refresh_rate);
    observeApplicationState();
}

void SVBanner::pauseExpirationCountdown()
{
    // Only a running stretch adds to the time used: a screen that goes off screen and then
    // into the background pauses twice, and the second pause must not count the first
    // stretch again.
    if (_expiration_timer) {
        dropTimer();
        if (_startedDate)
            _expireOffset += foundation::Date::now().timeIntervalSinceDate(*_startedDate);
    }
    foundation::log("bannerID: {}: pauseExpirationCountdown: new offset {:g}", _bannerID, _expireOffset);
}

bool SVBanner::startPausedExpirationCountdown()
{
    if (!_expiration_block)
        return false;
    // One timer per countdown: a resume without an earlier pause leaves it running.
    if (_expiration_timer)
        return true;
    double remaining = double(_refresh_rate) - _expireOffset;
    if (remaining <= 0) {
        bannerExpired();
        return true;
    }
    scheduleExpiration(remaining);
    return true;
}

void SVBanner::stopExpirationCountdown()
{
    _expireOffset = 0;
    _startedDate.reset();
    _expiration_block = nullptr;
    disarm();
}

void SVBanner::scheduleExpiration(double seconds)
{
    _expiration_timer = foundation::Timer::scheduledTimer(seconds, false, [weak = weak_from_this()](foundation::Timer&) {
        if (auto self = weak.lock())
            self->bannerExpired();
    });
    _startedDate = foundation::Date::now();
}

void SVBanner::bannerExpired()
{
    foundation::log("bannerID: {}: bannerExpired", _bannerID);
    // The screen usually lets go of the banner in the block.
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
    // Disarmed before the block runs, so that a block that starts a new countdown keeps it.
    ExpiredBlock block = std::move(_expiration_block);
    _expiration_block = nullptr;
    disarm();
    if (block)
        block();
}

void SVBanner::dropTimer()
{
    if (_expiration_timer)
        _expiration_timer->invalidate();
    _expiration_timer.reset();
}

void SVBanner::disarm()
{
    dropTimer();
    _backgroundObservation.remove();
    _activeObservation.remove();
}

void SVBanner::observeApplicationState()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<SVBanner> weak = weak_from_this();
    _backgroundObservation = center.addObserver(SVApplicationDidEnterBackgroundNotification, nullptr,
        [weak](const foundation::Notification&) {
            if (auto self = weak.lock())
                self->pauseExpirationCountdown();
        });
    _activeObservation = center.addObserver(SVApplicationDidBecomeActiveNotification, nullptr,
        [weak](const foundation::Notification&) {
            if (auto self = weak.lock())
                self->startPausedExpirationCountdown();
        });
}
