/*
 * Counts running requests under a mutex and turns the count into an on/off flag. Starts and ends
 * may come from any thread; each then has update() run on the main thread, which switches on at
 * once but off only through a delayed switchOff(). The listener hears of each change after the
 * lock is released.
 */
#include "platform/net/NetworkActivity.h"

#include "platform/foundation/RunLoop.h"

namespace net {

namespace {

void onMainThread(std::function<void()> block)
{
    if (foundation::isMainThread())
        block();
    else
        foundation::RunLoop::main().perform(std::move(block));
}

} // namespace

NetworkActivity& NetworkActivity::shared()
{
    static NetworkActivity* activity = new NetworkActivity;
    return *activity;
}

bool NetworkActivity::isActive() const
{
    std::lock_guard lock(_mutex);
    return _active;
}

void NetworkActivity::setListener(std::function<void(bool active)> listener)
{
    std::lock_guard lock(_mutex);
    _listener = std::move(listener);
}

void NetworkActivity::requestStarted()
{
    {
        std::lock_guard lock(_mutex);
        ++_running;
        // Outdates a pending switch-off. If A ends at 0 s and B runs from 0.2 to 0.3 s, A's timer
        // at 0.5 s carries generation 1, finds 2 and does nothing; B's own timer switches off at
        // 0.8 s.
        ++_generation;
        _offScheduled = false;
    }
    onMainThread([] { shared().update(); });
}

void NetworkActivity::requestEnded()
{
    {
        std::lock_guard lock(_mutex);
        if (_running > 0)
            --_running;
    }
    onMainThread([] { shared().update(); });
}

void NetworkActivity::update()
{
    std::unique_lock lock(_mutex);
    // Looks at the count as it is now, so a request that started and ended before this ran never
    // turns the flag on.
    if (_running > 0) {
        if (_active)
            return;
        _active = true;
        lock.unlock();
        notify(true);
        return;
    }
    if (!_active || _offScheduled)
        return;
    _offScheduled = true;
    const uint64_t generation = _generation;
    lock.unlock();
    foundation::RunLoop::main().performAfter(offDelay, [generation] { shared().switchOff(generation); });
}

void NetworkActivity::switchOff(uint64_t generation)
{
    {
        std::lock_guard lock(_mutex);
        if (generation != _generation || _running > 0 || !_active)
            return;
        _active = false;
        _offScheduled = false;
    }
    notify(false);
}

void NetworkActivity::notify(bool active)
{
    std::function<void(bool)> listener;
    {
        // Copied so that the call runs unlocked: a listener that calls isActive() or setListener()
        // would otherwise deadlock on this mutex.
        std::lock_guard lock(_mutex);
        listener = _listener;
    }
    if (listener)
        listener(active);
}

} // namespace net
