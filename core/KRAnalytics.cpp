/*
 * Passes events and screen views straight to the SDK's shared instance, so startTracking has to
 * run first for them to reach a tracker. The send methods do not decode their text; a caller
 * holding percent-escaped text runs it through decodedText beforehand.
 */
#include "core/KRAnalytics.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/sdk/Analytics.h"

void KRAnalytics::startTracking(const std::optional<std::string>& trackingID)
{
    auto& analytics = sdk::Analytics::sharedInstance();
    analytics.setTrackUncaughtExceptions(true);
    analytics.setDispatchInterval(10.0);
    analytics.setDebug(false);
    analytics.trackerWithTrackingId(trackingID.value_or(""));
}

void KRAnalytics::sendEvent(const std::string& category, const std::string& action, const std::string& label)
{
    foundation::log("analytics event ({}) ({}) ({})", category, action, label);
    sdk::Analytics::sharedInstance().sendEventWithCategory(category, action, label);
}

void KRAnalytics::sendScreenView(const std::string& name)
{
    sdk::Analytics::sharedInstance().sendView(name);
}

std::string KRAnalytics::decodedText(std::string_view text)
{
    // "caff%C3%A8" gives "caffè", while "50%" does not decode and is returned unchanged below.
    if (auto decoded = foundation::percentDecode(text))
        return *decoded;
    return std::string(text);
}
