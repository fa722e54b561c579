/*
 * Places a data source's cells in a scroll view, page by page or in rows going down, and reports
 * taps, page changes and pulls. The setters for source, rows, columns and margin just mark the
 * grid and ask for layout; layoutSubviews() then rebuilds the cells in one go. While scrolling,
 * scrollViewDidScroll() sets flags, and scrollViewDidEndDecelerating() turns them into a request
 * to the data source.
 */
#include "widgets/FlipGridView.h"

#include "widgets/FlipGridViewCell.h"

#include "platform/foundation/Log.h"
#include "platform/ui/InterfaceOrientation.h"

#include <cmath>

namespace hs {

using namespace platform;

namespace {

unsigned flipGridCeilDiv(unsigned a, unsigned b)
{
    // 7 cells at 6 a page: (7 + 5) / 6 = 2 pages; no cells give 0.
    return b == 0 ? 0 : (a + b - 1) / b;
}

} // namespace

FlipGridView::FlipGridView(const Rect& frame) : View(frame)
{
    createSubviews();
}

FlipGridView::~FlipGridView() = default;

void FlipGridView::createSubviews()
{
    cellMargin_ = 5;
    numberOfRows_ = 3;
    numberOfColumns_ = 2;
    currentPageIndex_ = 0;
    layoutStyle_ = Vertical;
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setContentMode(ContentMode::Redraw);
    setBackgroundColor(Color::clear());

    scrollView_ = std::make_shared<ScrollView>(bounds());
    // The pointer shares delegateAnchor_'s count but points at this grid, so the grid does not
    // come to own itself.
    scrollView_->setDelegate(std::shared_ptr<ScrollViewDelegate>(delegateAnchor_, this));
    scrollView_->setBackgroundColor(backgroundColor());
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    scrollView_->setAlwaysBounceHorizontal(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // Needs scrollView_, so it cannot come earlier.
    setLayoutStyle(Vertical);
    addSubview(scrollView_);
    reloadData();
    refresh_flag_ = more_flag_ = isLoadingMore_ = isRefresh_ = false;
}

void FlipGridView::setLayoutStyle(int style)
{
    layoutStyle_ = style;
    const bool paged = style == Paged;
    // Scrolling changes at once; the cells take their new places at the next rebuild.
    scrollView_->setPagingEnabled(paged);
    scrollView_->setShowsVerticalScrollIndicator(!paged);
    scrollView_->setAlwaysBounceVertical(!paged);
}

void FlipGridView::reloadData()
{
    // Several changes before the next layout pass cost one rebuild.
    needsReload_ = true;
    setNeedsLayout();
}

void FlipGridView::setDataSource(std::weak_ptr<FlipGridViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    reloadData();
}

void FlipGridView::setNumberOfRows(unsigned rows)
{
    numberOfRows_ = rows;
    reloadData();
}

void FlipGridView::setNumberOfColumns(unsigned columns)
{
    numberOfColumns_ = columns;
    reloadData();
}

void FlipGridView::setCellMargin(unsigned margin)
{
    cellMargin_ = margin;
    reloadData();
}

unsigned FlipGridView::numberOfRows() const
{
    // Landscape swaps the two: 3 rows of 2 become 2 rows of 3, and a page still holds 6.
    return isLandscape(InterfaceRotation::statusBarOrientation()) ? numberOfColumns_ : numberOfRows_;
}

unsigned FlipGridView::numberOfColumns() const
{
    return isLandscape(InterfaceRotation::statusBarOrientation()) ? numberOfRows_ : numberOfColumns_;
}

unsigned FlipGridView::numberOfPages() const
{
    if (layoutStyle_ != Paged)
        return 1;
    auto source = dataSource_.lock();
    const int count = source ? source->numberOfCellsInGridView(const_cast<FlipGridView&>(*this)) : 0;
    // A negative count is taken as none, before the cast would make it huge.
    return flipGridCeilDiv(static_cast<unsigned>(std::max(count, 0)), numberOfRows() * numberOfColumns());
}

unsigned FlipGridView::numberOfTatalRows() const
{
    if (layoutStyle_ != Vertical)
        return numberOfRows();
    auto source = dataSource_.lock();
    const int count = source ? source->numberOfCellsInGridView(const_cast<FlipGridView&>(*this)) : 0;
    return flipGridCeilDiv(static_cast<unsigned>(std::max(count, 0)), numberOfColumns());
}

void FlipGridView::layoutSubviews()
{
    View::layoutSubviews();
    if (needsReload_ || !(builtSize_ == bounds().size))
        rebuild();
}

void FlipGridView::rebuild()
{
    // Cleared before the source is asked, so a reload it requests meanwhile is kept for the next
    // pass.
    needsReload_ = false;
    builtSize_ = bounds().size;
    auto source = dataSource_.lock();
    const unsigned rows = numberOfRows(), columns = numberOfColumns();
    // Zero rows or columns would be a division by zero below.
    if (!source || rows == 0 || columns == 0)
        return;
    const double width = scrollView_->bounds().width(), height = scrollView_->bounds().height();
    const double h = height / rows, w = width / columns;
    if (layoutStyle_ == Paged)
        scrollView_->setContentSize(Size{width * numberOfPages(), height});
    else
        scrollView_->setContentSize(Size{width, h * numberOfTatalRows()});

    scrollView_->removeAllSubviews();
    const double margin = cellMargin_;
    for (int i = 0; i < source->numberOfCellsInGridView(*this); ++i) {
        auto cell = source->gridViewCellAtIndex(*this, i);
        // A missing cell leaves its slot empty; the later ones do not move up.
        if (!cell)
            continue;
        cell->setGridView(this);
        cell->setIndex(i);
        const unsigned index = static_cast<unsigned>(i);
        Rect slot;
        if (layoutStyle_ == Paged) {
            const unsigned page = index / (rows * columns);
            // With 3 rows of 2, index 8 is on page 1: 8 / 2 - 1 * 3 = row 1, column 0.
            const unsigned row = index / columns - page * rows;
            const unsigned column = index % columns;
            slot = Rect(width * page + w * column, h * row, w, h);
        } else {
            slot = Rect(w * (index % columns), h * (index / columns), w, h);
        }
        // Each cell gives up the margin on all four sides, so neighbours stand 10 apart at a
        // margin of 5.
        cell->setFrame(Rect(
            slot.x() + margin, slot.y() + margin, slot.width() - 2 * margin, slot.height() - 2 * margin));
        scrollView_->addSubview(cell);
    }
}

void FlipGridView::cellWasSelected(FlipGridViewCell& cell)
{
    if (auto delegate = delegate_.lock())
        delegate->gridViewDidSelectCell(*this, cell, cell.index());
}

void FlipGridView::cellWasDoubleTapped(FlipGridViewCell& cell)
{
    if (auto delegate = delegate_.lock())
        delegate->gridViewDidDoubleTapCell(*this, cell, cell.index());
}

void FlipGridView::selectAfterDelay(FlipGridViewCell& cell)
{
    // The timers end with this grid; a cell removed meanwhile is not reported.
    std::weak_ptr<View> weakCell = cell.sharedView();
    // The wait leaves time for cancelPendingSelections() to take the selection back.
    pendingSelections_.emplace_back(Timer::scheduled(kSelectionDelay, false, [this, weakCell] {
        auto alive = std::static_pointer_cast<FlipGridViewCell>(weakCell.lock());
        if (alive && alive->gridView() == this)
            cellWasSelected(*alive);
    }));
}

void FlipGridView::cancelPendingSelections()
{
    pendingSelections_.clear();
}

void FlipGridView::updateCurrentPageIndex()
{
    const double frameWidth = scrollView_->frame().width();
    if (frameWidth <= 0)
        return;
    const double x = scrollView_->contentOffset().x;
    // Rounds to the nearest page: at width 320, x 150 gives 0 and x 170 gives 1. A bounce past the
    // left edge can give -1, which becomes 0.
    const double page = std::floor((x - frameWidth / 2) / frameWidth) + 1;
    currentPageIndex_ = page < 0 ? 0 : static_cast<unsigned>(page);
    if (auto delegate = delegate_.lock())
        delegate->gridViewChangedPageToIndex(*this, static_cast<int>(currentPageIndex_));
}

void FlipGridView::scrollViewDidScroll(ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y;
    // Not armed again while a load runs. Arming it drops a waiting refresh; pulling above the top,
    // unless a refresh runs, drops a waiting load.
    if (!isLoadingMore_ && y > kTriggerOffset) {
        more_flag_ = true;
        refresh_flag_ = false;
    }
    if (!isRefresh_) {
        if (y < 0)
            more_flag_ = false;
        if (y < -kTriggerOffset)
            refresh_flag_ = true;
    }
}

void FlipGridView::scrollViewDidEndDecelerating(ScrollView&)
{
    updateCurrentPageIndex();
    Log::line("==========scrollViewDidEndDecelerating===========");
    if (more_flag_) {
        more_flag_ = false;
        // Goes up before the call, so whatever the source sets it to meanwhile stands.
        isLoadingMore_ = true;
        if (auto source = dataSource_.lock())
            source->loadMoreForGrid();
        Log::line("loadMoreForGrid=====");
    }
    if (refresh_flag_) {
        refresh_flag_ = false;
        isRefresh_ = true;
        if (auto source = dataSource_.lock())
            source->RefreshGrid();
        Log::line("refresh_flag=====");
    }
    more_flag_ = refresh_flag_ = false;
}

void FlipGridView::scrollViewDidEndScrollingAnimation(ScrollView&)
{
    // A scroll made by code ends here and not in the deceleration callback; it reports the page
    // but asks for no data.
    updateCurrentPageIndex();
}

} // namespace hs
