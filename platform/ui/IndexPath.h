#pragma once

#include <compare>
#include <string>

namespace ui {

// A row of a table: its section and its row within the section. Index paths order by
// section, then row, as the table lists them.
class IndexPath {
public:
    constexpr IndexPath() = default;
    static constexpr IndexPath indexPathForRow(int row, int section) { return IndexPath(section, row); }

    constexpr int section() const { return _section; }
    constexpr int row() const { return _row; }

    constexpr auto operator<=>(const IndexPath&) const = default;

    // "[section, row]", for logs and test messages.
    std::string description() const { return "[" + std::to_string(_section) + ", " + std::to_string(_row) + "]"; }

private:
    constexpr IndexPath(int section, int row) : _section(section), _row(row) {}

    int _section = 0;
    int _row = 0;
};

} // namespace ui
