#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/GuardedCall.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace foundation {

// The observers of one center, shared with its tokens only weakly: a token that outlives
// its center finds nothing to remove itself from.
class NotificationCenter::Registry {
public:
    struct Observer {
        Observer(uint64_t id, std::string name, const void* object, Block block)
            : id(id)
            , name(std::move(name))
            , object(object)
            , block(std::move(block))
        {
        }

        uint64_t id;
        std::string name;
        const void* object;
        Block block;
        // Cleared on removal, so that a delivery already under way skips it from then on.
        std::atomic<bool> active { true };
    };

    uint64_t add(std::string name, const void* object, Block block)
    {
        std::lock_guard lock(_mutex);
        uint64_t id = _nextID++;
        _observers.push_back(std::make_shared<Observer>(id, std::move(name), object, std::move(block)));
        return id;
    }

    void remove(uint64_t id)
    {
        std::shared_ptr<Observer> removed;
        std::lock_guard lock(_mutex);
        auto found = std::find_if(_observers.begin(), _observers.end(),
            [&](const std::shared_ptr<Observer>& observer) { return observer->id == id; });
        if (found == _observers.end())
            return;
        (*found)->active = false;
        // The block's captures go after the lock (declared after `removed`) is released.
        removed = std::move(*found);
        _observers.erase(found);
    }

    // A snapshot in registration order, so that observers may add and remove observers
    // while they are called.
    std::vector<std::shared_ptr<Observer>> observersFor(const Notification& notification) const
    {
        std::vector<std::shared_ptr<Observer>> matching;
        std::lock_guard lock(_mutex);
        for (const auto& observer : _observers) {
            bool nameMatches = observer->name.empty() || observer->name == notification.name;
            bool objectMatches = !observer->object || observer->object == notification.object;
            if (nameMatches && objectMatches)
                matching.push_back(observer);
        }
        return matching;
    }

private:
    mutable std::mutex _mutex;
    uint64_t _nextID = 1;
    std::vector<std::shared_ptr<Observer>> _observers;
};

ObservationToken::ObservationToken(ObservationToken&& other) noexcept
    : _center(std::move(other._center))
    , _id(std::exchange(other._id, 0))
{
}

ObservationToken& ObservationToken::operator=(ObservationToken&& other) noexcept
{
    if (this != &other) {
        remove();
        _center = std::move(other._center);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

ObservationToken::~ObservationToken()
{
    remove();
}

void ObservationToken::remove()
{
    if (_id == 0)
        return;
    if (auto registry = _center.lock())
        static_cast<NotificationCenter::Registry*>(registry.get())->remove(_id);
    _center.reset();
    _id = 0;
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: other threads may still post while the process ends.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::NotificationCenter()
    : _registry(std::make_shared<Registry>())
{
}

NotificationCenter::~NotificationCenter() = default;

ObservationToken NotificationCenter::addObserver(std::string name, const void* object, Block block)
{
    if (!block)
        return {};
    return ObservationToken(_registry, _registry->add(std::move(name), object, std::move(block)));
}

void NotificationCenter::post(const Notification& notification)
{
    std::string where = "an observer of " + notification.name;
    for (const auto& observer : _registry->observersFor(notification)) {
        if (observer->active)
            callGuarded([&] { observer->block(notification); }, where);
    }
}

void NotificationCenter::post(std::string name, const void* object, Value userInfo)
{
    post(Notification { std::move(name), object, std::move(userInfo) });
}

} // namespace foundation
