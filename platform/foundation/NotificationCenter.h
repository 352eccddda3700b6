#pragma once

#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace foundation {

// A named notification. The object is compared by identity only and never dereferenced.
struct Notification {
    std::string name;
    const void* object = nullptr;
    Value userInfo;
};

class NotificationCenter;

// Keeps an observation alive; destroying or resetting it removes the observer.
class ObservationToken {
public:
    ObservationToken() = default;
    ObservationToken(ObservationToken&& other) noexcept;
    ObservationToken& operator=(ObservationToken&& other) noexcept;
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;
    ~ObservationToken();

    void remove();
    bool isActive() const { return _id != 0; }

private:
    friend class NotificationCenter;
    ObservationToken(std::weak_ptr<void> center, uint64_t id) : _center(std::move(center)), _id(id) {}
    std::weak_ptr<void> _center;
    uint64_t _id = 0;
};

// Delivers notifications synchronously on the posting thread, to observers in the order
// they registered. An observer removed during a delivery is not called after its removal;
// one added during a delivery is called from the next post on.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    NotificationCenter();
    ~NotificationCenter();

    // An empty name observes every notification; a null object observes every sender.
    [[nodiscard]] ObservationToken addObserver(std::string name, const void* object, Block block);
    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, Value userInfo = {});

    class Registry;

private:
    std::shared_ptr<Registry> _registry;
};

} // namespace foundation
