#pragma once

#include <memory>
#include <string>

namespace sdk {

class AnalyticsHitQueue;

// Sends screen views and events for one tracking id. Hits are stamped with the run loop's
// clock and queued; the analytics instance that made the tracker dispatches them. Made by
// Analytics::trackerWithTrackingId; once that instance is gone, hits are dropped. Main
// thread only.
class Tracker {
public:
    Tracker(std::string trackingId, std::weak_ptr<AnalyticsHitQueue> queue);

    const std::string& trackingId() const { return _trackingId; }

    void sendView(const std::string& screen);
    // An event without a value.
    void sendEventWithCategory(const std::string& category, const std::string& action, const std::string& label);
    // A failure the application did not handle; fatal when the process ends because of it.
    void sendException(const std::string& description, bool fatal);

private:
    std::string _trackingId;
    std::weak_ptr<AnalyticsHitQueue> _queue;
};

} // namespace sdk
