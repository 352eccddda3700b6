/*
 * Turns each screen view, event or exception into a dictionary with its kind and the tracking id,
 * and passes it through one helper that adds the time and hands it to the hit queue. The queue is
 * held weakly, so a tracker that outlives its analytics instance does not keep the queue alive.
 */
#include "platform/sdk/Tracker.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/AnalyticsHitQueue.h"

namespace sdk {

namespace {

void enqueue(const std::weak_ptr<AnalyticsHitQueue>& weakQueue, foundation::Dictionary hit)
{
    auto queue = weakQueue.lock();
    if (!queue) {
        foundation::log("analytics: the tracker's analytics instance is gone; hit dropped");
        return;
    }
    // Stamped at the send, since the queue may write the hit out much later.
    hit.set("time", foundation::Date::now().timeIntervalSince1970());
    queue->enqueue(std::move(hit));
}

} // namespace

Tracker::Tracker(std::string trackingId, std::weak_ptr<AnalyticsHitQueue> queue)
    : _trackingId(std::move(trackingId))
    , _queue(std::move(queue))
{
}

void Tracker::sendView(const std::string& screen)
{
    enqueue(_queue, { { "kind", "screenView" }, { "trackingId", _trackingId }, { "screenName", screen } });
}

void Tracker::sendEventWithCategory(const std::string& category, const std::string& action, const std::string& label)
{
    enqueue(_queue,
        { { "kind", "event" }, { "trackingId", _trackingId }, { "category", category }, { "action", action },
            { "label", label } });
}

void Tracker::sendException(const std::string& description, bool fatal)
{
    enqueue(_queue,
        { { "kind", "exception" }, { "trackingId", _trackingId }, { "description", description },
            { "fatal", fatal } });
}

} // namespace sdk
