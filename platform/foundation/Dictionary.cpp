// Dictionary is declared beside Value, whose values it holds.
#include "platform/foundation/Value.h"

#include <algorithm>

namespace foundation {

Dictionary::Dictionary() = default;
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

// A repeated key keeps its first place and takes its last value: a=1, b=2, a=3 gives a=3, b=2.
Dictionary::Dictionary(std::initializer_list<Entry> entries)
{
    for (const auto& entry : entries)
        set(entry.first, entry.second);
}

size_t Dictionary::size() const { return _entries.size(); }
bool Dictionary::empty() const { return _entries.empty(); }
bool Dictionary::contains(std::string_view key) const { return position(key).has_value(); }
const std::vector<Dictionary::Entry>& Dictionary::entries() const { return _entries; }

// An empty index means that the entries are few enough to scan. Once it has content it is trusted
// alone, so each change to the entries must keep it complete.
std::optional<size_t> Dictionary::position(std::string_view key) const
{
    if (!_index.empty()) {
        auto found = _index.find(key);
        if (found == _index.end())
            return std::nullopt;
        return found->second;
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].first == key)
            return i;
    }
    return std::nullopt;
}

// Below the threshold the index stays empty, which sends position() back to scanning.
void Dictionary::rebuildIndex()
{
    _index.clear();
    if (_entries.size() < IndexThreshold)
        return;
    _index.reserve(_entries.size());
    for (size_t i = 0; i < _entries.size(); ++i)
        _index.emplace(_entries[i].first, i);
}

const Value* Dictionary::find(std::string_view key) const
{
    auto at = position(key);
    return at ? &_entries[*at].second : nullptr;
}

// The pointer leads into the entries' vector: adding or removing an entry may invalidate it.
Value* Dictionary::find(std::string_view key)
{
    auto at = position(key);
    return at ? &_entries[*at].second : nullptr;
}

void Dictionary::set(std::string key, Value value)
{
    if (auto at = position(key)) {
        _entries[*at].second = std::move(value);
        return;
    }
    _entries.emplace_back(std::move(key), std::move(value));
    // A live index gains just the new entry. Without one, the entry that brings the size up to the
    // threshold causes all of them to be indexed together.
    if (!_index.empty())
        _index.emplace(_entries.back().first, _entries.size() - 1);
    else if (_entries.size() >= IndexThreshold)
        rebuildIndex();
}

bool Dictionary::remove(std::string_view key)
{
    auto at = position(key);
    if (!at)
        return false;
    _entries.erase(_entries.begin() + std::ptrdiff_t(*at));
    // Erasing moves each later entry down by one, so the positions stored for them are stale. The
    // rebuild also drops the index when the size falls below the threshold.
    if (!_index.empty())
        rebuildIndex();
    return true;
}

std::vector<std::string> Dictionary::keys() const
{
    std::vector<std::string> result;
    result.reserve(_entries.size());
    for (const auto& entry : _entries)
        result.push_back(entry.first);
    return result;
}

// Dictionaries are equal when they hold the same keys with equal values, in any order.
bool Dictionary::operator==(const Dictionary& other) const
{
    if (size() != other.size())
        return false;
    // Keys are unique and the sizes match, so finding each of our keys in the other dictionary
    // leaves it no room for extra ones.
    return std::all_of(_entries.begin(), _entries.end(), [&](const Entry& entry) {
        const Value* theirs = other.find(entry.first);
        return theirs && *theirs == entry.second;
    });
}

} // namespace foundation
