#pragma once
// A row (or item) of a section in a table or collection view.
#include <compare>
#include <string>

namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return {section, row}; }
    int item() const { return row; }
    auto operator<=>(const IndexPath&) const = default;
    std::string toString() const { return "[" + std::to_string(section) + "," + std::to_string(row) + "]"; }
};

} // namespace platform
