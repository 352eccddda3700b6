#include "platform/sdk/Analytics.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/sdk/AnalyticsHitQueue.h"

#include <cstdlib>
#include <exception>

namespace sdk {

namespace {

// Never destroyed, like the run loop: the dispatch timer and the container it writes to
// must not be torn down in an unknown order while the process ends.
std::shared_ptr<Analytics>& sharedSlot()
{
    static auto* instance = new std::shared_ptr<Analytics>(Analytics::create());
    return *instance;
}

// The instance that last turned on the tracking of uncaught exceptions.
std::weak_ptr<Analytics>& exceptionReporter()
{
    static std::weak_ptr<Analytics> reporter;
    return reporter;
}

std::terminate_handler previousTerminateHandler = nullptr;

std::string describeCurrentException()
{
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown exception";
    }
}

[[noreturn]] void reportUncaughtException()
{
    // The analytics objects belong to the main thread; an exception ending another thread
    // is left to the handler that was there before.
    if (std::current_exception() && foundation::isMainThread()) {
        if (auto analytics = exceptionReporter().lock())
            analytics->recordUncaughtException(describeCurrentException());
    }
    if (previousTerminateHandler)
        previousTerminateHandler();
    std::abort();
}

void installTerminateHandler()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousTerminateHandler = std::set_terminate(reportUncaughtException);
}

} // namespace

std::shared_ptr<Analytics> Analytics::create()
{
    return std::shared_ptr<Analytics>(new Analytics);
}

Analytics::Analytics()
    : _queue(std::make_shared<AnalyticsHitQueue>())
{
    scheduleDispatchTimer();
}

Analytics::~Analytics()
{
    if (_dispatchTimer)
        _dispatchTimer->invalidate();
}

Analytics& Analytics::sharedInstance()
{
    return *sharedSlot();
}

void Analytics::setSharedInstance(std::shared_ptr<Analytics> analytics)
{
    sharedSlot() = analytics ? std::move(analytics) : create();
}

void Analytics::setTrackUncaughtExceptions(bool track)
{
    _trackUncaughtExceptions = track;
    if (!track)
        return;
    exceptionReporter() = weak_from_this();
    installTerminateHandler();
}

void Analytics::setDispatchInterval(double seconds)
{
    _dispatchInterval = seconds;
    scheduleDispatchTimer();
}

void Analytics::scheduleDispatchTimer()
{
    if (_dispatchTimer)
        _dispatchTimer->invalidate();
    _dispatchTimer = nullptr;
    if (!(_dispatchInterval > 0))
        return;
    // The run loop holds the timer; the timer holds the queue only weakly, so an instance
    // that goes stops its dispatches with it.
    _dispatchTimer = foundation::Timer::scheduledTimer(
        _dispatchInterval, true, [weakQueue = std::weak_ptr<AnalyticsHitQueue>(_queue)](foundation::Timer&) {
            if (auto queue = weakQueue.lock())
                queue->dispatch();
        });
}

void Analytics::setDebug(bool debug)
{
    _queue->setDebug(debug);
}

bool Analytics::debug() const
{
    return _queue->debug();
}

std::shared_ptr<Tracker> Analytics::trackerWithTrackingId(const std::string& trackingId)
{
    if (trackingId.empty()) {
        foundation::log("analytics: no tracking id, no tracker");
        return nullptr;
    }
    auto& tracker = _trackers[trackingId];
    if (!tracker)
        tracker = std::make_shared<Tracker>(trackingId, _queue);
    if (!_defaultTracker)
        _defaultTracker = tracker;
    return tracker;
}

void Analytics::sendView(const std::string& screen)
{
    if (!_defaultTracker) {
        foundation::log("analytics: no tracker; screen view dropped");
        return;
    }
    _defaultTracker->sendView(screen);
}

void Analytics::sendEventWithCategory(const std::string& category, const std::string& action, const std::string& label)
{
    if (!_defaultTracker) {
        foundation::log("analytics: no tracker; event dropped");
        return;
    }
    _defaultTracker->sendEventWithCategory(category, action, label);
}

void Analytics::dispatch()
{
    _queue->dispatch();
}

size_t Analytics::pendingHitCount() const
{
    return _queue->pendingCount();
}

void Analytics::recordUncaughtException(const std::string& description)
{
    if (!_trackUncaughtExceptions || !_defaultTracker)
        return;
    _defaultTracker->sendException(description, true);
    _queue->dispatch();
}

} // namespace sdk
