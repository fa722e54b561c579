#pragma once
// The cells a table or collection view shows, by index path, with the lookups
// both views answer from them.
#include "platform/ui/IndexPath.h"
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

template<class Cell>
class VisibleCells {
public:
    using CellPtr = std::shared_ptr<Cell>;
    using Map = std::map<IndexPath, CellPtr>;

    CellPtr find(const IndexPath& ip) const
    {
        auto it = cells_.find(ip);
        return it == cells_.end() ? nullptr : it->second;
    }
    void put(const IndexPath& ip, CellPtr cell) { cells_[ip] = std::move(cell); }
    // Removes the cell shown for ip and hands it back (nullptr when none is).
    CellPtr take(const IndexPath& ip)
    {
        auto it = cells_.find(ip);
        if (it == cells_.end())
            return nullptr;
        auto cell = std::move(it->second);
        cells_.erase(it);
        return cell;
    }
    std::vector<CellPtr> cells() const
    {
        std::vector<CellPtr> out;
        for (auto& [ip, cell] : cells_)
            out.push_back(cell);
        return out;
    }
    std::vector<IndexPath> indexPaths() const
    {
        std::vector<IndexPath> out;
        for (auto& [ip, cell] : cells_)
            out.push_back(ip);
        return out;
    }
    std::optional<IndexPath> indexPathOf(const Cell& cell) const
    {
        for (auto& [ip, c] : cells_)
            if (c.get() == &cell)
                return ip;
        return std::nullopt;
    }
    size_t size() const { return cells_.size(); }
    const Map& all() const { return cells_; }
    void replace(Map cells) { cells_ = std::move(cells); }

private:
    Map cells_;
};

} // namespace platform
