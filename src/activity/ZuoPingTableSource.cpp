/*
 * Turns a flat list of works into table rows of two, and a tile's tag back into its work.
 */
#include "activity/ZuoPingTableSource.h"

#include "activity/ZuoPingCell.h"

namespace hs {

void ZuoPingTableSource::attach(platform::TableView& table)
{
    table.registerCell(ZuoPingCell::kReuseIdentifier, [] { return std::make_shared<ZuoPingCell>(); });
    // shared_from_this needs a shared_ptr owner, so a source on the stack cannot be attached.
    table.setDataSource(shared_from_this());
    table.setDelegate(shared_from_this());
}

int ZuoPingTableSource::numberOfRowsInSection(platform::TableView&, int)
{
    // Rounds up: 5 works give (5 + 1) / 2 = 3 rows, the last with a left tile alone.
    return static_cast<int>((works.size() + 1) / 2);
}

double ZuoPingTableSource::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

platform::TableViewCell::Ptr ZuoPingTableSource::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(ZuoPingCell::kReuseIdentifier, indexPath);
    const auto left = static_cast<size_t>(indexPath.row) * 2;
    // A row past the end of the list, or a cell of another type, is returned without a fill.
    if (auto row = std::dynamic_pointer_cast<ZuoPingCell>(cell); row && left < works.size()) {
        const WorkInfo_sq* right = left + 1 < works.size() ? &works[left + 1] : nullptr;
        // Tiles get a weak reference, so a cell that outlives the source reports to nobody.
        row->fill(works[left], right, indexPath.row, weak_from_this());
    }
    return cell;
}

void ZuoPingTableSource::zuoPingViewDidTouchDown(int tag)
{
    if (tag < 0 || static_cast<size_t>(tag) >= works.size() || !onOpen)
        return;
    onOpen(works[static_cast<size_t>(tag)]);
}

} // namespace hs
