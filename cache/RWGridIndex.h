#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// A row and a column of a grid, optionally of a named grid mode. Archived as a dictionary
// under the keys "row", "column" and "modeIdentifier".
class RWGridIndex {
public:
    RWGridIndex() = default;
    RWGridIndex(uint32_t row, uint32_t column) : _row(row), _column(column) {}
    RWGridIndex(std::optional<std::string> modeIdentifier, uint32_t row, uint32_t column)
        : _row(row), _column(column), _modeIdentifier(std::move(modeIdentifier))
    {
    }
    static RWGridIndex indexWithRow(uint32_t row, uint32_t column) { return RWGridIndex(row, column); }
    static RWGridIndex indexWithModeIdentifier(std::optional<std::string> modeIdentifier, uint32_t row, uint32_t column)
    {
        return RWGridIndex(std::move(modeIdentifier), row, column);
    }

    uint32_t row() const { return _row; }
    uint32_t column() const { return _column; }
    const std::optional<std::string>& modeIdentifier() const { return _modeIdentifier; }

    foundation::Value archive() const;
    // Missing or unreadable entries give 0 and no mode.
    static RWGridIndex indexWithArchive(const foundation::Value& archive);

    // Same row and column, and both without a mode or with equal modes.
    bool isEqual(const RWGridIndex& other) const;
    bool operator==(const RWGridIndex& other) const { return isEqual(other); }

private:
    uint32_t _row = 0;
    uint32_t _column = 0;
    std::optional<std::string> _modeIdentifier;
};
