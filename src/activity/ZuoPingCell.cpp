/*
 * Fills a table row with one or two work tiles, built anew on each fill and tagged with their
 * index in the list.
 */
#include "activity/ZuoPingCell.h"

#include "clients/activity/WorkInfo_sq.h"

namespace hs {

ZuoPingCell::ZuoPingCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
}

void ZuoPingCell::fill(
    const WorkInfo_sq& left, const WorkInfo_sq* right, int index, std::weak_ptr<ZuoPingViewDelegate> delegate)
{
    // Clearing the vector does not take the old tiles off the content view, so they are removed
    // from it first.
    for (const auto& tile : tiles_)
        tile->removeFromSuperview();
    tiles_.clear();
    // Row 3 gets tags 6 and 7. The right tile starts at 165, 10 points after the left one ends (10
    // + 145).
    addTile(left, 10, 2 * index, delegate);
    if (right)
        addTile(*right, 165, 2 * index + 1, delegate);
}

void ZuoPingCell::addTile(
    const WorkInfo_sq& info, double x, int tag, const std::weak_ptr<ZuoPingViewDelegate>& delegate)
{
    auto tile = std::make_shared<ZuoPingView>(info);
    tile->setFrame(platform::Rect(x, 10, ZuoPingView::kWidth, ZuoPingView::kHeight));
    tile->setTag(tag);
    tile->delegate = delegate;
    contentView()->addSubview(tile);
    tiles_.push_back(std::move(tile));
}

} // namespace hs
