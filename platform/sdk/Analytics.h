#pragma once

#include "platform/sdk/Tracker.h"

#include <map>
#include <memory>
#include <string>

namespace foundation {
class Timer;
}

namespace sdk {

class AnalyticsHitQueue;

// Stand-in for the usage-analytics service: trackers queue screen views and events, and
// every dispatch interval (a repeating timer on the main run loop) and at dispatch() the
// queued hits are appended as JSON lines to "Analytics/events.jsonl" in the current
// container's Library folder. One shared instance lives for the whole run; main thread
// only.
class Analytics : public std::enable_shared_from_this<Analytics> {
public:
    static std::shared_ptr<Analytics> create();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // The instance the application configures at launch. Another one can be set in a
    // test's set-up (null brings a fresh one); a reference from sharedInstance() lasts
    // until the next setSharedInstance.
    static Analytics& sharedInstance();
    static void setSharedInstance(std::shared_ptr<Analytics> analytics);

    // When on, an exception that ends the process on the main thread is recorded as a
    // fatal exception hit of the default tracker and written out before the process ends.
    void setTrackUncaughtExceptions(bool track);
    bool trackUncaughtExceptions() const { return _trackUncaughtExceptions; }

    // Seconds between dispatches, 120 until set; zero or less leaves only dispatch().
    void setDispatchInterval(double seconds);
    double dispatchInterval() const { return _dispatchInterval; }

    // When on, every queued hit is logged.
    void setDebug(bool debug);
    bool debug() const;

    // The tracker for the id, made on first use; the first one made becomes the default
    // tracker. An empty id makes no tracker (null, logged).
    std::shared_ptr<Tracker> trackerWithTrackingId(const std::string& trackingId);
    std::shared_ptr<Tracker> defaultTracker() const { return _defaultTracker; }
    void setDefaultTracker(std::shared_ptr<Tracker> tracker) { _defaultTracker = std::move(tracker); }

    // Through the default tracker; without one the hit is dropped and logged.
    void sendView(const std::string& screen);
    void sendEventWithCategory(const std::string& category, const std::string& action, const std::string& label);

    // Writes out every queued hit now.
    void dispatch();
    size_t pendingHitCount() const;

    // Called when the process is about to end because of an uncaught exception.
    void recordUncaughtException(const std::string& description);

private:
    Analytics();
    void scheduleDispatchTimer();

    std::shared_ptr<AnalyticsHitQueue> _queue;
    std::map<std::string, std::shared_ptr<Tracker>> _trackers;
    std::shared_ptr<Tracker> _defaultTracker;
    std::shared_ptr<foundation::Timer> _dispatchTimer;
    double _dispatchInterval = 120;
    bool _trackUncaughtExceptions = false;
};

} // namespace sdk
