#pragma once

#include <list>
#include <map>
#include <string>
#include <utility>

namespace gfx {

// Keeps the most recently used values by key, up to a count: the drawing caches (laid-out
// texts, blurred shadows, gradients) that let unchanged frames skip their costly parts.
// Not shared between threads: each drawing thread keeps its own.
template <typename Value>
class RecentlyUsed {
public:
    explicit RecentlyUsed(size_t capacity) : _capacity(capacity) {}

    // The value, now the most recent; nothing when it is not kept.
    const Value* find(const std::string& key)
    {
        auto found = _values.find(key);
        if (found == _values.end())
            return nullptr;
        _order.splice(_order.begin(), _order, found->second.second);
        return &found->second.first;
    }

    const Value& insert(const std::string& key, Value value)
    {
        if (auto found = _values.find(key); found != _values.end()) {
            found->second.first = std::move(value);
            _order.splice(_order.begin(), _order, found->second.second);
            return found->second.first;
        }
        _order.push_front(key);
        auto entry = _values.emplace(key, std::pair(std::move(value), _order.begin())).first;
        while (_values.size() > _capacity) {
            _values.erase(_order.back());
            _order.pop_back();
        }
        return entry->second.first;
    }

private:
    size_t _capacity;
    std::list<std::string> _order; // most recently used first
    std::map<std::string, std::pair<Value, std::list<std::string>::iterator>> _values;
};

} // namespace gfx
