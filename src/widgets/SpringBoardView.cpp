/*
 * Lays out icons three to a row inside a screen-sized scroll view. A reload asks the data source
 * for a count and then for each item's attributes, builds a GridItem for every non-null answer and
 * places them; a tap comes back from the item and goes on to the delegate. Both partners are weak
 * references locked at the moment of use, so either may already be gone.
 */
#include "widgets/SpringBoardView.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

SpringBoardView::SpringBoardView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::white());
    scrollView_ = std::make_shared<ScrollView>(Rect(0, 0, Screen::kWidth, Screen::mainScreen().height()));
    scrollView_->setContentSize(frame.size);
    scrollView_->setScrollEnabled(true);
    scrollView_->setBackgroundColor(Color::rgb255(239, 239, 244)); // the grouped-table colour
    addSubview(scrollView_);
}

SpringBoardView::~SpringBoardView() = default;

void SpringBoardView::reloadData()
{
    auto dataSource = dataSource_.lock();
    const long long count = dataSource ? dataSource->numberOfRowsInSpringBoardView(*this) : 0;
    // Walks a copy, because removing a view changes the scroll view's own list. Clearing comes
    // before the count check, so a missing source or a zero count leaves an empty grid.
    for (const auto& view : std::vector<Ptr>(scrollView_->subviews()))
        view->removeFromSuperview();
    if (count <= 0)
        return;
    for (long long row = 0; row < count; ++row) {
        const Json attributes = dataSource->detailListContentItem(*this, row);
        // A null answer adds no view, so later items close up instead of leaving a gap.
        if (attributes.is_null())
            continue;
        auto item = std::make_shared<GridItem>(attributes);
        item->setDelegate(self_.as<GridItemDelegate>(this));
        item->setBadgeNumber(jsonInt(attributes, "badg"));
        scrollView_->addSubview(item);
    }
    layoutItems();
}

std::vector<std::shared_ptr<GridItem>> SpringBoardView::items() const
{
    std::vector<std::shared_ptr<GridItem>> items;
    for (const auto& view : scrollView_->subviews())
        if (auto item = std::dynamic_pointer_cast<GridItem>(view))
            items.push_back(item);
    return items;
}

void SpringBoardView::layoutItems()
{
    // Full rows of three, then the rest from the first column on the next row
    // (one or two items alone make that short row).
    size_t position = 0;
    for (const auto& view : scrollView_->subviews()) {
        // Position 4 is column 1 of row 1: x = 35 + 97 = 132, y = 30 + 94 = 124.
        const double x = kFirstColumnX + kColumnStep * static_cast<double>(position % 3);
        const double y = kFirstRowY + kRowStep * static_cast<double>(position / 3);
        view->setFrame(Rect(x, y, GridItem::kWidth, GridItem::kIconHeight));
        ++position;
    }
}

void SpringBoardView::gridItemClick(const Json& attributes)
{
    if (auto delegate = delegate_.lock())
        delegate->springBoardDidSelectRowAtAttribute(*this, attributes);
}

} // namespace hs
