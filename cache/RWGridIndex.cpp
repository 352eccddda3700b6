/*
 * Turns a grid position into a dictionary value and back, and compares positions; both directions
 * must use the same keys, or an entry is lost on reading.
 */
#include "cache/RWGridIndex.h"

#include <algorithm>
#include <limits>

namespace {

uint32_t indexOf(const foundation::Value& value)
{
    // Clamped before narrowing: 4294967296 becomes 4294967295, where a bare cast would wrap to 0.
    return uint32_t(std::min<uint64_t>(value.unsignedIntegerValue(), std::numeric_limits<uint32_t>::max()));
}

} // namespace

foundation::Value RWGridIndex::archive() const
{
    foundation::Dictionary archive;
    archive.set("row", _row);
    archive.set("column", _column);
    // Left out without a mode, so that no mode and an empty name stay distinct.
    if (_modeIdentifier)
        archive.set("modeIdentifier", *_modeIdentifier);
    return archive;
}

RWGridIndex RWGridIndex::indexWithArchive(const foundation::Value& archive)
{
    std::optional<std::string> modeIdentifier;
    if (auto* mode = archive["modeIdentifier"].string())
        modeIdentifier = *mode;
    return RWGridIndex(std::move(modeIdentifier), indexOf(archive["row"]), indexOf(archive["column"]));
}

bool RWGridIndex::isEqual(const RWGridIndex& other) const
{
    return _row == other._row && _column == other._column && _modeIdentifier == other._modeIdentifier;
}
