/*
 * Measures a property list from its raw bytes: how deep it nests and, for the binary form, how
 * many objects it stands for once shared references are expanded. The binary check validates the
 * trailer, then walks the graph depth first from the top object, and a failure at any level ends
 * the whole walk. An object is walked once at most; later references reuse its stored size and
 * height. The XML check only keeps a running depth over container tags.
 */
#include "platform/foundation/PropertyListLimits.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace foundation::propertylist_limits {

namespace {

constexpr size_t HeaderSize = 8;
constexpr size_t TrailerSize = 32;
constexpr uint64_t MinExpandedObjects = 1 << 18;

// The object graph of a binary property list ("bplist00"), walked once with the expanded
// size and the height of every object remembered.
class BinaryGraph {
public:
    explicit BinaryGraph(std::string_view bytes) : _bytes(bytes) {}

    // The checks build on each other: the size test makes the trailer readable, the integer sizes
    // must be 1 to 8 before they divide anything or reach number(), and the offset table test
    // keeps the later subtraction from wrapping.
    bool withinLimits()
    {
        if (_bytes.size() < HeaderSize + TrailerSize)
            return false;
        size_t trailer = _bytes.size() - TrailerSize;
        _offsetSize = uint8_t(_bytes[trailer + 6]);
        _referenceSize = uint8_t(_bytes[trailer + 7]);
        if (!validIntegerSize(_offsetSize) || !validIntegerSize(_referenceSize))
            return false;
        _objectCount = number(trailer + 8, 8);
        uint64_t top = number(trailer + 16, 8);
        _offsetTable = number(trailer + 24, 8);
        _objectsEnd = trailer;
        if (_objectCount == 0 || top >= _objectCount || _offsetTable < HeaderSize || _offsetTable > trailer)
            return false;
        // Dividing avoids an overflowing product and keeps each offset entry read later before the
        // trailer: 100 bytes of table with 2-byte offsets allow at most 50 objects.
        if (_objectCount > (trailer - _offsetTable) / _offsetSize)
            return false;
        _limit = std::max<uint64_t>(MinExpandedObjects, 4 * _objectCount);
        _expanded.assign(size_t(_objectCount), 0);
        _height.assign(size_t(_objectCount), 0);
        _state.assign(size_t(_objectCount), State::New);
        return visit(top, 0).has_value();
    }

private:
    enum class State : uint8_t { New, Visiting, Done };

    static bool validIntegerSize(uint8_t size) { return size >= 1 && size <= 8; }

    // Big-endian: the bytes 01 02 give 258. The caller must have checked that the range lies
    // inside the bytes.
    uint64_t number(size_t at, size_t size) const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value = (value << 8) | uint8_t(_bytes[at + i]);
        return value;
    }

    // The element count of a container object and where its references start.
    std::optional<std::pair<uint64_t, size_t>> count(size_t at) const
    {
        // The low four bits are the count unless all are set; then an integer object holding it
        // follows. A3 gives 3, with references from the next byte; AF 10 14 has one count byte, so
        // 20, with references three bytes after the start. isKey() uses this for string lengths
        // too.
        uint8_t low = uint8_t(_bytes[at]) & 0x0F;
        if (low != 0x0F)
            return std::pair<uint64_t, size_t>(low, at + 1);
        if (at + 1 >= _objectsEnd)
            return std::nullopt;
        uint8_t marker = uint8_t(_bytes[at + 1]);
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            return std::nullopt;
        size_t size = size_t(1) << (marker & 0x0F);
        if (at + 2 + size > _objectsEnd)
            return std::nullopt;
        return std::pair<uint64_t, size_t>(number(at + 2, size), at + 2 + size);
    }

    // Dictionary keys must be strings without a NUL character: libplist aborts on such a
    // key when it is read back.
    bool isKey(uint64_t index) const
    {
        if (index >= _objectCount)
            return false;
        uint64_t offset = number(size_t(_offsetTable) + size_t(index) * _offsetSize, _offsetSize);
        if (offset < HeaderSize || offset >= _objectsEnd)
            return false;
        auto at = size_t(offset);
        uint8_t type = uint8_t(_bytes[at]) >> 4;
        if (type != 0x5 && type != 0x6)
            return false;
        auto characters = count(at);
        if (!characters)
            return false;
        auto [length, start] = *characters;
        // For type 6 the count is in two-byte units, so a NUL is a pair of zero bytes; a single
        // zero byte is ordinary there, as in 00 41 for the letter A.
        size_t unit = type == 0x6 ? 2 : 1;
        if (length > (_objectsEnd - start) / unit)
            return false;
        std::string_view text = _bytes.substr(start, size_t(length) * unit);
        if (unit == 1)
            return text.find('\0') == std::string_view::npos;
        for (size_t i = 0; i < text.size(); i += 2) {
            if (text[i] == '\0' && text[i + 1] == '\0')
                return false;
        }
        return true;
    }

    // The expanded object count below `index`, reached at `depth`; nothing when a limit
    // is passed or the layout is broken.
    std::optional<uint64_t> visit(uint64_t index, int depth)
    {
        if (index >= _objectCount || depth > MaxDepth)
            return std::nullopt;
        auto slot = size_t(index);
        // Reached again while its own children are still being walked: the object contains itself,
        // and expanding it would never end.
        if (_state[slot] == State::Visiting)
            return std::nullopt;
        if (_state[slot] == State::Done) {
            // The stored height is relative to the object, so it is checked against each new
            // depth: a height of 3 fits at depth 254 (sum 257) but not at 255.
            if (depth + _height[slot] > MaxDepth + 1)
                return std::nullopt;
            return _expanded[slot];
        }
        _state[slot] = State::Visiting;
        uint64_t offset = number(size_t(_offsetTable) + slot * _offsetSize, _offsetSize);
        if (offset < HeaderSize || offset >= _objectsEnd)
            return std::nullopt;
        auto at = size_t(offset);
        uint8_t type = uint8_t(_bytes[at]) >> 4;
        uint64_t total = 1;
        int height = 1;
        if (type == 0xA || type == 0xB || type == 0xC || type == 0xD) {
            auto elements = count(at);
            if (!elements)
                return std::nullopt;
            auto [elementCount, references] = *elements;
            uint64_t referenceCount = type == 0xD ? elementCount * 2 : elementCount;
            // The first test guards the doubled count: 2^63 pairs would wrap to 0 references and
            // pass the second test.
            if (elementCount > _objectsEnd || referenceCount > (_objectsEnd - references) / _referenceSize)
                return std::nullopt;
            for (uint64_t i = 0; i < referenceCount; ++i) {
                uint64_t child = number(references + size_t(i) * _referenceSize, _referenceSize);
                if (type == 0xD && i < elementCount && !isKey(child))
                    return std::nullopt;
                auto below = visit(child, depth + 1);
                if (!below)
                    return std::nullopt;
                // A shared child is added for each reference to it: an array naming the same
                // ten-number array ten times totals 1 + 10 * 11 = 111. Neither term exceeds
                // _limit, so the sum cannot wrap.
                total += *below;
                if (total > _limit)
                    return std::nullopt;
                height = std::max(height, 1 + _height[size_t(child)]);
            }
        }
        _state[slot] = State::Done;
        _expanded[slot] = total;
        _height[slot] = height;
        return total;
    }

    std::string_view _bytes;
    uint8_t _offsetSize = 0;
    uint8_t _referenceSize = 0;
    uint64_t _objectCount = 0;
    uint64_t _offsetTable = 0;
    size_t _objectsEnd = 0;
    uint64_t _limit = 0;
    std::vector<uint64_t> _expanded;
    std::vector<int> _height;
    std::vector<State> _state;
};

bool startsWithAt(std::string_view text, size_t at, std::string_view word)
{
    return text.compare(at, word.size(), word) == 0;
}

} // namespace

bool binaryWithinLimits(std::string_view bytes)
{
    return BinaryGraph(bytes).withinLimits();
}

bool xmlWithinLimits(std::string_view text)
{
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        bool closing = startsWithAt(text, at, "</");
        size_t name = at + (closing ? 2 : 1);
        if (!startsWithAt(text, name, "array") && !startsWithAt(text, name, "dict"))
            continue;
        if (closing) {
            // Stops at 0: otherwise three closing tags at the start would let 260 nested opening
            // tags pass as 257.
            depth = std::max(depth - 1, 0);
            continue;
        }
        size_t end = text.find('>', name);
        // A self-closing tag opens no level, and no closing tag would come to undo the count.
        if (end != std::string_view::npos && text[end - 1] == '/')
            continue;
        // The root container is level 0.
        if (++depth > MaxDepth + 1)
            return false;
    }
    return true;
}

} // namespace foundation::propertylist_limits
