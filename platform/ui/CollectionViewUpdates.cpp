// Animated insertion and removal of a collection view's items.
#include "platform/ui/Animator.h"
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <map>

namespace platform {

namespace {

// The item counts per section as the view knows them, and as the data source now says.
std::vector<int> knownCounts(const std::vector<std::vector<Rect>>& frames)
{
    std::vector<int> out;
    for (auto& s : frames)
        out.push_back(static_cast<int>(s.size()));
    return out;
}

// The section is checked before it is used as an index. With counts {3}, row 2 of section 0 is in
// range and row 3 is not.
bool inRange(const std::vector<int>& counts, const IndexPath& ip)
{
    return ip.section >= 0 && ip.section < static_cast<int>(counts.size()) && ip.row >= 0
        && ip.row < counts[static_cast<size_t>(ip.section)];
}

// Whether the data source now holds exactly the expected counts per section.
bool sourceHolds(CollectionViewDataSource* ds, CollectionView& view, const std::vector<int>& expected)
{
    // Section counts are compared first, so the loop asks the source only about sections it has. A
    // missing source counts as a mismatch.
    if (!ds || ds->numberOfSectionsInCollectionView(view) != static_cast<int>(expected.size()))
        return false;
    for (size_t s = 0; s < expected.size(); ++s)
        if (ds->numberOfItemsInSection(view, static_cast<int>(s)) != expected[s])
            return false;
    return true;
}

} // namespace

// The index paths name positions after the insertion, and the data source must already hold the
// new items. When the counts disagree or a path is out of range, the view reloads without
// animation.
void CollectionView::insertItemsAtIndexPaths(
    const std::vector<IndexPath>& indexPaths, CollectionItemAnimation animation)
{
    if (!loaded_) {
        reloadData();
        return;
    }
    auto ds = dataSource_.lock();
    std::vector<int> before = knownCounts(frames_);
    std::vector<int> expected = before;
    std::map<int, std::vector<int>> rows;
    for (auto& ip : indexPaths)
        if (ip.section >= 0 && ip.section < static_cast<int>(expected.size())) {
            ++expected[static_cast<size_t>(ip.section)];
            rows[ip.section].push_back(ip.row);
        }
    bool matches = sourceHolds(ds.get(), *this, expected);
    for (auto& ip : indexPaths)
        matches = matches && inRange(expected, ip);
    if (!matches) {
        reloadData();
        return;
    }
    // Ascending order matters, because each insertion shifts the row that the next one is tested
    // against. Inserting 1 and 2 takes old row 1 to 2 and then to 3; tested as 2, 1 it would stop
    // at 2, a place meant for a new item.
    for (auto& [s, list] : rows)
        std::sort(list.begin(), list.end());
    applyUpdate(
        [&rows](const IndexPath& old) -> std::optional<IndexPath> {
            int row = old.row;
            if (auto it = rows.find(old.section); it != rows.end())
                for (int at : it->second)
                    if (at <= row)
                        ++row;
            return IndexPath{old.section, row};
        },
        indexPaths, animation, {});
}

// The index paths name positions before the deletion, while the data source must already be
// without the items.
void CollectionView::deleteItemsAtIndexPaths(
    const std::vector<IndexPath>& indexPaths, CollectionItemAnimation animation)
{
    if (!loaded_) {
        reloadData();
        return;
    }
    auto ds = dataSource_.lock();
    std::vector<int> before = knownCounts(frames_);
    std::set<IndexPath> gone;
    for (auto& ip : indexPaths)
        if (inRange(before, ip))
            gone.insert(ip);
    std::vector<int> expected = before;
    for (auto& ip : gone)
        --expected[static_cast<size_t>(ip.section)];
    // A repeated or out-of-range path leaves the set smaller than the list, and that too leads to
    // a reload.
    if (gone.size() != indexPaths.size() || !sourceHolds(ds.get(), *this, expected)) {
        reloadData();
        return;
    }
    std::vector<CollectionViewCell::Ptr> removed;
    for (auto& ip : gone)
        if (auto cell = visible_.take(ip))
            removed.push_back(cell);
    applyUpdate(
        [&gone](const IndexPath& old) -> std::optional<IndexPath> {
            if (gone.count(old))
                return std::nullopt;
            int row = old.row;
            // Compares with the original row, not the shrinking one, so the order of the deletions
            // does not matter. After deleting rows 1 and 3, old row 4 becomes 2.
            for (auto& g : gone)
                if (g.section == old.section && g.row < old.row)
                    --row;
            return IndexPath{old.section, row};
        },
        {}, animation, std::move(removed));
}

// Common last step of insertion and deletion. `move` maps an old position to its new one, or to
// nothing for a deleted item. Visible cells and the selection are rekeyed with it before the
// frames are computed and tiled, so they already agree with the new positions.
void CollectionView::applyUpdate(const std::function<std::optional<IndexPath>(const IndexPath&)>& move,
    const std::vector<IndexPath>& inserted, CollectionItemAnimation animation,
    std::vector<CollectionViewCell::Ptr> removed)
{
    auto keep = weak_from_this().lock();
    VisibleCells<CollectionViewCell>::Map moved;
    for (auto& [ip, cell] : visible_.all())
        if (auto to = move(ip))
            moved[*to] = cell;
    visible_.replace(std::move(moved));
    std::set<IndexPath> selected;
    for (auto& ip : selected_)
        if (auto to = move(ip))
            selected.insert(*to);
    selected_ = std::move(selected);
    computeFrames();
    tile();

    const bool fade = animation == CollectionItemAnimation::Fade && Animator::enabled();
    for (auto& cell : removed) {
        if (!fade) {
            cell->removeFromSuperview();
            reusable_.put(cell->reuseIdentifier(), cell);
            continue;
        }
        // Keeps the cell listed while it fades; the completion below takes it off again and puts
        // it in the pool.
        fading_.push_back(cell);
        std::weak_ptr<CollectionView> weak = std::static_pointer_cast<CollectionView>(keep);
        View::animate(
            kItemAnimationDuration, [cell] { cell->setAlpha(0); },
            [weak, cell](bool) {
                cell->removeFromSuperview();
                // Opaque again before it goes to the pool, or a later item could get an invisible
                // cell.
                cell->setAlpha(1);
                if (auto self = weak.lock()) {
                    std::erase(self->fading_, cell);
                    self->reusable_.put(cell->reuseIdentifier(), cell);
                }
            });
    }
    // Runs after tile(), which works from the new frames. An inserted item without a visible cell
    // needs no fade.
    if (fade)
        for (auto& ip : inserted)
            if (auto cell = visible_.find(ip)) {
                cell->setAlpha(0);
                View::animate(kItemAnimationDuration, [cell] { cell->setAlpha(1); });
            }
}

} // namespace platform
