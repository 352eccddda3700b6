#pragma once

#include <functional>
#include <memory>

namespace ui {

// Target and action as phones have them: a call on an object that is held weakly, skipped once
// the object is gone. An action may take the sender (as the class it expects; a sender of
// another class skips the call) or nothing.
template <typename Sender, typename Target, typename Argument>
std::function<void(Sender&)> bindAction(const std::shared_ptr<Target>& target, void (Target::*action)(Argument&))
{
    return [weak = std::weak_ptr<Target>(target), action](Sender& sender) {
        auto strong = weak.lock();
        auto* typed = dynamic_cast<Argument*>(&sender);
        if (strong && typed)
            ((*strong).*action)(*typed);
    };
}

template <typename Sender, typename Target>
std::function<void(Sender&)> bindAction(const std::shared_ptr<Target>& target, void (Target::*action)())
{
    return [weak = std::weak_ptr<Target>(target), action](Sender&) {
        if (auto strong = weak.lock())
            ((*strong).*action)();
    };
}

} // namespace ui
