#include "platform/foundation/RunLoop.h"

#include "platform/foundation/GuardedCall.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace foundation {

namespace {

std::atomic<std::thread::id> mainThreadId;

// The longest single wait for work; long waits are split so that a huge due date never
// overflows the wait's duration.
constexpr double longestWait = 3600;
// How often runUntil() looks at its predicate while nothing happens on the loop, for
// predicates on state that other threads change without posting to the loop.
constexpr double predicatePollInterval = 0.01;

using SteadyTime = std::chrono::steady_clock::time_point;

SteadyTime steadyAfter(double seconds)
{
    auto duration = std::chrono::duration<double>(std::clamp(seconds, 0.0, longestWait));
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration);
}

} // namespace

bool isMainThread()
{
    RunLoop::main();
    return std::this_thread::get_id() == mainThreadId.load();
}

class RunLoop::Impl {
public:
    // One entry of the schedule: a delayed call, or a timer, which the run loop holds
    // until it is invalidated.
    struct Entry {
        std::function<void()> block;
        std::shared_ptr<Timer> timer;
    };
    using Key = std::pair<Date, uint64_t>;

    // What the current turn does when it ends.
    struct Turn {
        std::vector<std::function<void()>> endBlocks;
        std::vector<std::shared_ptr<void>> keptAlive;
        bool empty() const { return endBlocks.empty() && keptAlive.empty(); }
    };

    const Clock& clock() const
    {
        std::lock_guard lock(_mutex);
        return *_clock;
    }

    void setClock(std::shared_ptr<Clock> clock)
    {
        std::lock_guard lock(_mutex);
        // Another thread may be reading the clock it was handed; it stays valid.
        _retiredClocks.push_back(std::move(_clock));
        _clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    }

    bool isClock(const Clock& clock) const
    {
        std::lock_guard lock(_mutex);
        return _clock.get() == &clock;
    }

    // Blocks already waiting have woken the loop, which runs them all before it waits.
    void post(std::function<void()> block)
    {
        std::lock_guard lock(_mutex);
        pushLocked(std::move(block));
    }

    void post(std::vector<std::function<void()>> blocks)
    {
        std::lock_guard lock(_mutex);
        for (auto& block : blocks)
            pushLocked(std::move(block));
    }

    uint64_t schedule(Date due, Entry entry)
    {
        std::lock_guard lock(_mutex);
        // A date that is not a number would break the order of the schedule.
        if (std::isnan(due.timeIntervalSince1970()))
            due = _clock->now();
        uint64_t number = _nextEntry++;
        _schedule.emplace(Key(due, number), std::move(entry));
        wakeLocked();
        return number;
    }

    void unschedule(Date due, uint64_t number)
    {
        // The entry may hold the last reference to its timer, whose block may post work:
        // it is released after the lock (declared after it).
        std::map<Key, Entry>::node_type removed;
        std::lock_guard lock(_mutex);
        auto found = _schedule.find(Key(due, number));
        if (found != _schedule.end())
            removed = _schedule.extract(found);
    }

    void requestStop()
    {
        std::lock_guard lock(_mutex);
        _stopRequested = true;
        wakeLocked();
    }

    bool takeStopRequest()
    {
        std::lock_guard lock(_mutex);
        return std::exchange(_stopRequested, false);
    }

    std::optional<Date> nextDueDate() const
    {
        std::lock_guard lock(_mutex);
        if (_schedule.empty())
            return std::nullopt;
        return _schedule.begin()->first.first;
    }

    Turn& currentTurn() { return _turns.empty() ? _outside : _turns.back(); }

    // One turn: the posted blocks, then each entry that is due by the clock as the turn
    // starts, with the blocks that it posts run before the next entry; then the end of
    // the turn.
    bool runTurn()
    {
        Date limit = clock().now();
        beginTurn();
        bool ran = false;
        for (;;) {
            while (runPostedBlock())
                ran = true;
            auto entry = takeDue(limit);
            if (!entry)
                break;
            ran = true;
            if (entry->timer)
                entry->timer->runDue();
            else
                callGuarded(entry->block, "a delayed call");
        }
        return endTurn() || ran;
    }

    // Waits until a block is posted, the schedule changes, the first entry falls due by
    // the clock, the deadline passes or (when asked) a stop is requested.
    void waitForWork(std::optional<SteadyTime> deadline, bool wakeOnStop)
    {
        std::unique_lock lock(_mutex);
        if (!_posted.empty() || (wakeOnStop && _stopRequested))
            return;
        double seconds = longestWait;
        if (!_schedule.empty())
            seconds = _schedule.begin()->first.first.timeIntervalSinceDate(_clock->now());
        if (seconds <= 0)
            return;
        SteadyTime until = steadyAfter(seconds);
        if (deadline)
            until = std::min(until, *deadline);
        uint64_t changes = _changes;
        _wakeUp.wait_until(lock, until, [&] { return _changes != changes; });
    }

    void discardPendingWork()
    {
        // Dropping a block can release objects that post or schedule again; repeat until
        // nothing is left.
        for (;;) {
            std::deque<std::function<void()>> posted;
            std::map<Key, Entry> schedule;
            std::vector<Turn> turns;
            {
                std::lock_guard lock(_mutex);
                posted.swap(_posted);
                schedule.swap(_schedule);
                _stopRequested = false;
            }
            turns.push_back(std::exchange(_outside, {}));
            for (auto& turn : _turns)
                turns.push_back(std::exchange(turn, {}));
            bool nothingLeft = posted.empty() && schedule.empty()
                && std::all_of(turns.begin(), turns.end(), [](const Turn& turn) { return turn.empty(); });
            if (nothingLeft)
                return;
            for (auto& [key, entry] : schedule) {
                if (entry.timer)
                    entry.timer->invalidate();
            }
        }
    }

private:
    void pushLocked(std::function<void()> block)
    {
        if (!block)
            return;
        _posted.push_back(std::move(block));
        if (_posted.size() == 1)
            wakeLocked();
    }

    void wakeLocked()
    {
        ++_changes;
        _wakeUp.notify_all();
    }

    bool runPostedBlock()
    {
        std::function<void()> block;
        {
            std::lock_guard lock(_mutex);
            if (_posted.empty())
                return false;
            block = std::move(_posted.front());
            _posted.pop_front();
        }
        callGuarded(block, "a main queue block");
        return true;
    }

    std::optional<Entry> takeDue(Date limit)
    {
        std::lock_guard lock(_mutex);
        if (_schedule.empty() || _schedule.begin()->first.first > limit)
            return std::nullopt;
        auto node = _schedule.extract(_schedule.begin());
        return std::move(node.mapped());
    }

    void beginTurn()
    {
        _turns.emplace_back();
        // What was asked for outside any turn belongs to this one.
        if (_turns.size() == 1)
            std::swap(_turns.back(), _outside);
    }

    bool endTurn()
    {
        // By index: an end-of-turn block may run a nested turn, which grows the stack.
        size_t depth = _turns.size() - 1;
        bool ran = false;
        for (;;) {
            auto blocks = std::exchange(_turns[depth].endBlocks, {});
            auto objects = std::exchange(_turns[depth].keptAlive, {});
            if (blocks.empty() && objects.empty())
                break;
            for (const auto& block : blocks)
                callGuarded(block, "an end-of-turn block");
            ran = ran || !blocks.empty();
            // Released after the blocks, which may still use them; releasing may ask for
            // more end-of-turn work, which the next round does.
            objects.clear();
        }
        _turns.pop_back();
        return ran;
    }

    mutable std::mutex _mutex;
    std::condition_variable _wakeUp;
    uint64_t _changes = 0;
    std::shared_ptr<Clock> _clock = std::make_shared<SystemClock>();
    std::vector<std::shared_ptr<Clock>> _retiredClocks;
    std::deque<std::function<void()>> _posted;
    std::map<Key, Entry> _schedule;
    uint64_t _nextEntry = 1;
    bool _stopRequested = false;

    // Main thread only.
    std::vector<Turn> _turns;
    Turn _outside;
};

RunLoop& RunLoop::main()
{
    // Never destroyed: other threads may still post to it while the process ends.
    static RunLoop* instance = [] {
        mainThreadId.store(std::this_thread::get_id());
        return new RunLoop;
    }();
    return *instance;
}

RunLoop::RunLoop()
    : _impl(std::make_unique<Impl>())
{
}

RunLoop::~RunLoop() = default;

void RunLoop::setClock(std::shared_ptr<Clock> clock)
{
    _impl->setClock(std::move(clock));
}

const Clock& RunLoop::clock() const
{
    return _impl->clock();
}

void RunLoop::perform(std::function<void()> block)
{
    _impl->post(std::move(block));
}

void RunLoop::performEach(std::vector<std::function<void()>> blocks)
{
    _impl->post(std::move(blocks));
}

void RunLoop::performAfter(double delay, std::function<void()> block)
{
    if (!block)
        return;
    _impl->schedule(now().addingTimeInterval(delay), Impl::Entry { std::move(block), nullptr });
}

void RunLoop::performAtEndOfTurn(std::function<void()> block)
{
    if (!block)
        return;
    if (!isMainThread()) {
        perform([block = std::move(block)] { RunLoop::main().performAtEndOfTurn(block); });
        return;
    }
    _impl->currentTurn().endBlocks.push_back(std::move(block));
}

void RunLoop::keepAliveUntilEndOfTurn(std::shared_ptr<void> object)
{
    if (!object)
        return;
    if (!isMainThread()) {
        perform([object = std::move(object)] { RunLoop::main().keepAliveUntilEndOfTurn(object); });
        return;
    }
    _impl->currentTurn().keptAlive.push_back(std::move(object));
}

void RunLoop::run()
{
    if (!isMainThread()) {
        log("RunLoop::run() called off the main thread; ignored");
        return;
    }
    for (;;) {
        _impl->runTurn();
        if (_impl->takeStopRequest())
            return;
        _impl->waitForWork(std::nullopt, true);
    }
}

void RunLoop::stop()
{
    _impl->requestStop();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeout)
{
    if (!isMainThread()) {
        log("RunLoop::runUntil() called off the main thread; ignored");
        return false;
    }
    if (predicate())
        return true;
    SteadyTime deadline = steadyAfter(timeout);
    for (;;) {
        _impl->runTurn();
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        _impl->waitForWork(std::min(deadline, steadyAfter(predicatePollInterval)), false);
    }
}

bool RunLoop::runPending()
{
    if (!isMainThread()) {
        log("RunLoop::runPending() called off the main thread; ignored");
        return false;
    }
    return _impl->runTurn();
}

void RunLoop::discardPendingWork()
{
    _impl->discardPendingWork();
}

void RunLoop::advance(ManualClock& clock, double seconds)
{
    Date end = clock.now().addingTimeInterval(std::max(seconds, 0.0));
    if (!_impl->isClock(clock) || !isMainThread()) {
        clock.setNow(end);
        return;
    }
    // First what is already due, then each due date inside the window as its own turn,
    // at its own time; entries booked by these turns inside the window are found here too.
    _impl->runTurn();
    for (auto next = _impl->nextDueDate(); next && *next <= end; next = _impl->nextDueDate()) {
        if (*next > clock.now())
            clock.setNow(*next);
        _impl->runTurn();
    }
    clock.setNow(end);
    _impl->runTurn();
}

uint64_t RunLoop::schedule(Date due, std::shared_ptr<Timer> timer)
{
    return _impl->schedule(due, Impl::Entry { nullptr, std::move(timer) });
}

void RunLoop::unschedule(Date due, uint64_t entry)
{
    _impl->unschedule(due, entry);
}

} // namespace foundation
