/*
 * Shows sections of rows in a scroll view and keeps cells just for rows that overlap the bounds.
 * rebuild() reads counts, views and heights from the data source and delegate into sections_,
 * placeSections() turns them into tops and a content size, layoutStatics() frames headers and
 * footers, and tile() recycles and requests cells. With estimates on, row heights start as guesses
 * that are measured when shown or scrolled to. Edits run in a fixed order: keepMeasured() saves
 * heights in kept_, shiftSelection() moves state to the new paths, rebuild() uses kept_ up, and
 * tile() fills the view. Taps end in tapRow(), left swipes in swipeToDelete().
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchInterceptor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace platform {

namespace {
// Marks the header and footer views the table makes for titles.
constexpr int kTitleViewTag = -40417;
} // namespace

// Takes over a touch that sweeps to the left across a row that can be deleted.
class TableView::SwipeTracker : public TouchInterceptor {
public:
    explicit SwipeTracker(TableView* table) : table_(table) { }
    void touchBegan(const Touch& t) override
    {
        // The row is fixed where the touch starts, so a sweep that drifts over a neighbour still
        // acts on the first row.
        claimed_ = false;
        start_ = t.locationIn(table_);
        row_ = table_->indexPathForRowAtPoint(start_);
    }
    void touchMoved(const Touch& t) override
    {
        // Once claimed, a touch stays claimed. A touch outside the rows, or one that is already
        // scrolling the table, never becomes a swipe.
        if (claimed_ || !row_ || table_->isDragging())
            return;
        Point p = t.locationIn(table_);
        double dx = p.x - start_.x, dy = p.y - start_.y;
        // The sweep must go left by at least kSwipeDistance and be more than twice as wide as it
        // is high: with dy = 10, dx has to be below -20. swipeToDelete() still returns false when
        // the row has no cell, and the touch then stays unclaimed.
        if (dx <= -kSwipeDistance && std::abs(dx) > 2 * std::abs(dy) && table_->canSwipeDelete(*row_))
            claimed_ = table_->swipeToDelete(*row_);
    }
    bool claimsTouch() const override { return claimed_; }

private:
    // A plain pointer, because the table itself holds the tracker through swipeTracker_.
    TableView* table_;
    Point start_;
    std::optional<IndexPath> row_;
    bool claimed_ = false;
};

double TableView::SectionInfo::height() const
{
    // The 0.0 makes accumulate add in double. An int 0 would cut the fraction off after each row.
    return headerHeight + std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0) + footerHeight;
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style)
{
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color(0.94, 0.94, 0.96) : Color::white());
    swipeTracker_ = std::make_shared<SwipeTracker>(this);
    addTouchInterceptor(swipeTracker_);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // Nothing is asked here. The next layout, or the first call that needs a count or a rect,
    // reloads, and until then sections_ still describes the old data.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    delegate_ = delegate;
    // The scroll view part gets the same object under its own delegate type. Heights and section
    // views come from the delegate too, so the table has to load again.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(View::Ptr view)
{
    if (tableHeaderView_)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_)
        addSubview(tableHeaderView_);
    if (loaded_) {
        // The header's height is part of each section's top, so the sections are built again.
        // Saving the heights first lets rebuild() put rows back at the heights they had instead of
        // at estimates.
        keepMeasured();
        rebuild();
    }
    setNeedsLayout();
}

void TableView::setTableFooterView(View::Ptr view)
{
    if (tableFooterView_)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_)
        addSubview(tableFooterView_);
    if (loaded_) {
        keepMeasured();
        rebuild();
    }
    setNeedsLayout();
}

void TableView::setBackgroundView(View::Ptr view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 keeps it behind everything else; tile() inserts cells at index 1 while a background
    // view exists.
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// --- data

View::Ptr TableView::makeHeaderFooter(const std::string& title, bool header)
{
    auto view = std::make_shared<View>();
    // The tag lets layoutStatics() tell these views from the delegate's own and inset the label in
    // these alone.
    view->setTag(kTitleViewTag);
    // A plain header is filled because layoutStatics() holds it in place while rows pass under it,
    // and their content would show through a clear one.
    view->setBackgroundColor(
        style_ == TableViewStyle::Plain && header ? Color(0.9, 0.9, 0.92) : Color::clear());
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setBackgroundColor(Color::clear());
    label->setFont(
        header ? Font::boldSystemFont(style_ == TableViewStyle::Plain ? 17 : 15) : Font::systemFont(15));
    label->setTextColor(style_ == TableViewStyle::Plain ? Color::black() : Color(0.3, 0.34, 0.42));
    label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view->addSubview(label);
    return view;
}

void TableView::rebuild()
{
    // sections_ holds the pointers to the old header and footer views, so they leave the table
    // before it is cleared. Otherwise they would stay on screen beside the new ones.
    for (auto& s : sections_) {
        if (s.headerView)
            s.headerView->removeFromSuperview();
        if (s.footerView)
            s.footerView->removeFromSuperview();
    }
    sections_.clear();
    auto ds = dataSource_.lock();
    auto dg = delegate_.lock();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    // A negative count is taken as 0. Without a data source the count is 0 as well, so the loop
    // body can use ds without a check.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        SectionInfo info;
        info.top = y;
        info.headerTitle = ds->titleForHeaderInSection(*this, s);
        info.footerTitle = ds->titleForFooterInSection(*this, s);
        info.headerView = dg ? dg->viewForHeaderInSection(*this, s) : nullptr;
        info.footerView = dg ? dg->viewForFooterInSection(*this, s) : nullptr;
        if (!info.headerView && !info.headerTitle.empty())
            info.headerView = makeHeaderFooter(info.headerTitle, true);
        if (!info.footerView && !info.footerTitle.empty())
            info.footerView = makeHeaderFooter(info.footerTitle, false);
        // A negative answer means the delegate has no height of its own. Then a section with a
        // header view gets sectionHeaderHeight_, one without gets the gap in grouped style and 0
        // in plain style. An answer of 0 is used as it is. Footers follow the same rule.
        double hh = dg ? dg->heightForHeaderInSection(*this, s) : -1;
        if (hh < 0)
            hh = info.headerView ? sectionHeaderHeight_
                                 : (style_ == TableViewStyle::Grouped ? kGroupedSectionGap : 0);
        double fh = dg ? dg->heightForFooterInSection(*this, s) : -1;
        if (fh < 0)
            fh = info.footerView ? sectionFooterHeight_
                                 : (style_ == TableViewStyle::Grouped ? kGroupedSectionGap : 0);
        info.headerHeight = hh;
        info.footerHeight = fh;
        int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        info.rowHeights.reserve(static_cast<size_t>(rows));
        info.measured.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const IndexPath ip{s, r};
            // Without estimates each row's height is asked for now and counts as measured, so
            // kept_ plays no part and the later measuring steps return early.
            if (!estimates()) {
                double h = dg ? dg->heightForRowAtIndexPath(*this, ip) : -1;
                info.rowHeights.push_back(h < 0 ? rowHeight_ : h);
                info.measured.push_back(kMeasured);
                continue;
            }
            // shiftSelection() has already moved kept_ to the new paths, so a row that was pushed
            // down finds its own height here. A row with no entry, such as an inserted one, falls
            // through to the estimate.
            if (auto k = kept_.find(ip); k != kept_.end()) {
                info.rowHeights.push_back(k->second.first);
                info.measured.push_back(k->second.second);
                continue;
            }
            double h = dg ? dg->estimatedHeightForRowAtIndexPath(*this, ip) : -1;
            info.rowHeights.push_back(h < 0 ? estimatedRowHeight_ : h);
            info.measured.push_back(kEstimated);
        }
        y += info.height();
        sections_.push_back(std::move(info));
    }
    // The saved heights serve one rebuild. Left in place, they could be given to other rows after
    // a later change.
    kept_.clear();
    // Added on top of the other subviews, while tile() inserts cells near the bottom, so headers
    // stay above the rows.
    for (auto& s : sections_) {
        if (s.headerView)
            addSubview(s.headerView);
        if (s.footerView)
            addSubview(s.footerView);
    }
    placeSections();
    // Rows that are gone lose their selection.
    for (auto it = selected_.begin(); it != selected_.end();)
        it = validPath(*it) ? std::next(it) : selected_.erase(it);
    // Rows may have gone without a shift, so a swiped path past the new end is dropped as well.
    if (swipedRow_ && !validPath(*swipedRow_))
        swipedRow_.reset();
    layoutStatics();
}

void TableView::keepMeasured()
{
    // Saves each row's height with its state, estimates included, so that a rebuild does not ask
    // for them again. Call it before shiftSelection(), which moves the entries to new paths, and
    // before rebuild(), which reads and clears them.
    kept_.clear();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const auto& info = sections_[static_cast<size_t>(s)];
        for (int r = 0; r < static_cast<int>(info.rowHeights.size()); ++r)
            kept_[IndexPath{s, r}]
                = {info.rowHeights[static_cast<size_t>(r)], info.measured[static_cast<size_t>(r)]};
    }
}

std::size_t TableView::measuredRowCount() const
{
    std::size_t count = 0;
    // Rows standing at their last height (kLastMeasured) are not counted, since they are still to
    // be asked again.
    for (const auto& info : sections_)
        count += static_cast<std::size_t>(std::count(info.measured.begin(), info.measured.end(), kMeasured));
    return count;
}

void TableView::placeSections()
{
    // Each top is the sum of what stands above it. With a table header of 50 and sections of 120
    // and 80, the tops are 50 and 170, and the content is 250 high plus the table footer.
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (auto& info : sections_) {
        info.top = y;
        y += info.height();
    }
    double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    ScrollView::setContentSize({bounds().width(), y + footer});
}

bool TableView::measureRow(const IndexPath& ip)
{
    // Returns true just when a height was newly asked for. It changes the row's height alone, so
    // the caller has to run placeSections() afterwards, or the tops of later sections stay stale.
    if (!validPath(ip))
        return false;
    auto& info = sections_[static_cast<size_t>(ip.section)];
    const auto row = static_cast<size_t>(ip.row);
    if (info.measured[row] == kMeasured)
        return false;
    auto dg = delegate_.lock();
    const double h = dg ? dg->heightForRowAtIndexPath(*this, ip) : -1;
    info.rowHeights[row] = h < 0 ? rowHeight_ : h;
    info.measured[row] = kMeasured;
    return true;
}

void TableView::forEachRowInView(const std::function<void(const IndexPath&, bool measured)>& visit) const
{
    const Rect shown = bounds();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const auto& info = sections_[static_cast<size_t>(s)];
        // Tops grow from section to section, so the first one below the view ends the walk. Rows
        // that merely touch the upper or lower edge are left out, and so are rows of height 0.
        if (info.top > shown.maxY())
            break;
        double y = info.rowsTop();
        for (int r = 0; r < static_cast<int>(info.rowHeights.size()) && y < shown.maxY(); ++r) {
            const double h = info.rowHeights[static_cast<size_t>(r)];
            if (y + h > shown.minY() && h > 0)
                visit(IndexPath{s, r}, info.measured[static_cast<size_t>(r)] == kMeasured);
            y += h;
        }
    }
}

std::optional<IndexPath> TableView::firstRowInView() const
{
    std::optional<IndexPath> first;
    forEachRowInView([&](const IndexPath& ip, bool) {
        if (!first)
            first = ip;
    });
    return first;
}

// The first measured row below the last row in view that stands at an estimate:
// rows measured above it grow upwards, and a row measured again (redrawn) keeps
// its foot where it was. With no estimated row above a measured one, the first
// measured row in view.
std::optional<IndexPath> TableView::anchorRowInView() const
{
    // For rows in view measured, estimated, measured, estimated, measured, the second estimate
    // resets the choice and the last row is the anchor. For measured, estimated there is nothing
    // below the estimate, so the first row is.
    std::optional<IndexPath> firstMeasured;
    std::optional<IndexPath> belowEstimates;
    bool estimateSeen = false;
    forEachRowInView([&](const IndexPath& ip, bool measured) {
        if (!measured) {
            estimateSeen = true;
            belowEstimates.reset();
            return;
        }
        if (!firstMeasured)
            firstMeasured = ip;
        if (estimateSeen && !belowEstimates)
            belowEstimates = ip;
    });
    return belowEstimates ? belowEstimates : firstMeasured;
}

// Measures the rows in view that stand at estimates, from the top down, each
// placed after the ones measured before it, until every row in view is
// measured. A row in view measured before keeps its place on screen (see
// anchorRowInView): rows measured above it move the offset with it, so rows
// coming in from above grow upwards, not over what is read.
void TableView::measureShownRows()
{
    if (!estimates())
        return;
    bool changed = false;
    // One pass may not be enough: rows that turn out smaller than estimated let others into view,
    // and so does moving the offset. Each further pass needs at least one new measurement, and a
    // measured row is not measured again, so the loop ends.
    for (bool measuredSome = true; measuredSome;) {
        measuredSome = false;
        // The anchor and its top are taken before any height changes, so the difference after
        // placeSections() is exactly how far the measuring pushed it.
        const std::optional<IndexPath> anchor = anchorRowInView();
        const double anchorTop = anchor ? rectForRowAtIndexPath(*anchor).minY() : 0;
        const Rect shown = bounds();
        double y = sections_.empty() ? 0 : sections_.front().top;
        for (int s = 0; s < static_cast<int>(sections_.size()) && y < shown.maxY(); ++s) {
            auto& info = sections_[static_cast<size_t>(s)];
            y += info.headerHeight;
            for (int r = 0; r < static_cast<int>(info.rowHeights.size()) && y < shown.maxY(); ++r) {
                const auto row = static_cast<size_t>(r);
                // The first test takes rows that reach into the view from above. The second takes
                // a row whose estimate is 0 and which stands right at the top edge, where the
                // first test fails.
                if (info.measured[row] != kMeasured
                    && (y + info.rowHeights[row] > shown.minY() || y >= shown.minY()))
                    measuredSome = measureRow({s, r}) || measuredSome;
                // Adds the new height if the row was just measured, so the next row is judged by
                // where it really lands.
                y += info.rowHeights[row];
            }
            y += info.footerHeight;
        }
        if (!measuredSome)
            break;
        changed = true;
        placeSections();
        const double moved = anchor ? rectForRowAtIndexPath(*anchor).minY() - anchorTop : 0;
        if (moved != 0) {
            Point o = contentOffset();
            // If the anchor's top goes from 300 to 356, an offset of 120 becomes 176 and the row
            // stays still on screen. The offset does not go below its minimum. A tile() call set
            // off by this move returns at once, because tiling_ is set.
            o.y = std::max(minimumContentOffset().y, o.y + moved);
            setContentOffset(o);
        }
    }
    if (changed)
        layoutStatics();
}

// The row before (step -1) or after (+1) `ip`, across sections.
static std::optional<IndexPath> neighbourRow(const std::vector<int>& counts, IndexPath ip, int step)
{
    // Empty sections are stepped over because neither row 0 nor row -1 passes the range test
    // there. With counts 3, 0, 2, the row after {0,2} is {2,0}, and the row before {2,0} is {0,2}.
    // Past either end of the table the result is nullopt.
    ip.row += step;
    while (ip.section >= 0 && ip.section < static_cast<int>(counts.size())) {
        if (ip.row >= 0 && ip.row < counts[static_cast<size_t>(ip.section)])
            return ip;
        ip.section += step;
        if (ip.section < 0 || ip.section >= static_cast<int>(counts.size()))
            break;
        ip.row = step < 0 ? counts[static_cast<size_t>(ip.section)] - 1 : 0;
    }
    return std::nullopt;
}

// Before scrolling to a row: the row and those that will be in view beside it,
// so the offset is reckoned on heights that hold.
void TableView::measureAround(const IndexPath& ip, TableViewScrollPosition position)
{
    if (!estimates() || !validPath(ip))
        return;
    bool changed = measureRow(ip);
    std::vector<int> counts;
    for (const auto& info : sections_)
        counts.push_back(static_cast<int>(info.rowHeights.size()));
    const double h = bounds().height();
    const double target = sections_[static_cast<size_t>(ip.section)].rowHeights[static_cast<size_t>(ip.row)];
    // Walks away from the row in one direction, measuring until the rows passed fill the given
    // room or the table ends. The sum uses the new heights, so short rows make it go further.
    const auto cover = [&](double room, int step) {
        double covered = 0;
        for (auto at = neighbourRow(counts, ip, step); at && covered < room; at = neighbourRow(counts, *at, step)) {
            // measureRow() stands first on purpose: written after the ||, it would be skipped once
            // changed is true, and the remaining rows would keep their estimates.
            changed = measureRow(*at) || changed;
            covered += sections_[static_cast<size_t>(at->section)].rowHeights[static_cast<size_t>(at->row)];
        }
    };
    // With a view of 600 and a row of 100, Top measures 500 below the row, Bottom 500 above it,
    // and Middle 250 on each side. None measures the row alone.
    switch (position) {
    case TableViewScrollPosition::Top:
        cover(h - target, 1);
        break;
    case TableViewScrollPosition::Middle:
        cover((h - target) / 2, -1);
        cover((h - target) / 2, 1);
        break;
    case TableViewScrollPosition::Bottom:
        cover(h - target, -1);
        break;
    case TableViewScrollPosition::None:
        break;
    }
    // New heights move the sections below, so the tops must be set again before the caller reads
    // the row's rect.
    if (changed) {
        placeSections();
        layoutStatics();
    }
}

void TableView::layoutStatics()
{
    double w = bounds().width();
    // The bounds move with the content offset, so giving them to the background keeps it still on
    // screen. That is why contentOffsetDidChange() comes here when there is one.
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame(Rect(0, 0, w, f.height()));
    }
    double end = 0;
    // Plain tables keep the header of the section at the top in view while
    // its rows pass under it; the next section's header pushes it away.
    double pinTop = contentOffset().y + contentInset().top;
    for (auto& s : sections_) {
        double headerY = s.top;
        // For a section with top 100, height 500, header 30 and no footer, the header stands at
        // 100 while pinTop is 50, at 300 when it is 300, and stops at 570 when it is 590. The
        // inner min keeps it from leaving its own section.
        if (style_ == TableViewStyle::Plain && s.headerHeight > 0)
            headerY = std::max(s.top, std::min(pinTop, s.top + s.height() - s.footerHeight - s.headerHeight));
        if (s.headerView)
            s.headerView->setFrame(Rect(0, headerY, w, s.headerHeight));
        double footTop = s.top + s.height() - s.footerHeight;
        if (s.footerView)
            s.footerView->setFrame(Rect(0, footTop, w, s.footerHeight));
        end = s.top + s.height();
    }
    // With no sections the loop leaves end at 0, which would put the table footer over the table
    // header.
    if (sections_.empty())
        end = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame(Rect(0, end, w, f.height()));
    }
    // Header views show their titles in a label inset from the edges.
    for (auto& s : sections_)
        for (auto* v : {s.headerView.get(), s.footerView.get()})
            if (v && v->tag() == kTitleViewTag && !v->subviews().empty())
                v->subviews()[0]->setFrame(v->bounds().insetBy(style_ == TableViewStyle::Plain ? 10 : 20, 0));
}

void TableView::reloadData()
{
    // With estimates, a row measured before stands at its last height until it
    // is measured again in view, as a reloaded row does: forgotten, every row
    // above the reader's place would go back to its estimate and the unchanged
    // offset would show other rows (a page added at the end throwing the reader
    // back). A row never measured asks its estimate afresh.
    kept_.clear();
    if (estimates() && loaded_) {
        keepMeasured();
        // What is left are heights that were once measured. Marked kLastMeasured, they hold the
        // row's place but still fail the kMeasured test, so measureRow() asks again when the row
        // comes into view.
        std::erase_if(kept_, [](const auto& entry) { return entry.second.second == kEstimated; });
        for (auto& entry : kept_)
            entry.second.second = kLastMeasured;
    }
    recycleAll();
    selected_.clear();
    clearSwipe();
    // Set before rebuild(), because a data source or delegate that asks this table for a count or
    // a rect would otherwise start another reload. tile() also returns at once while it is false.
    loaded_ = true;
    rebuild();
    tile();
}

int TableView::numberOfSections()
{
    // Loads on demand, so the count is right even before the first layout.
    if (!loaded_)
        reloadData();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section)
{
    if (!loaded_)
        reloadData();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].rowHeights.size());
}

bool TableView::validPath(const IndexPath& ip) const
{
    return ip.section >= 0 && ip.section < static_cast<int>(sections_.size()) && ip.row >= 0
        && ip.row < static_cast<int>(sections_[static_cast<size_t>(ip.section)].rowHeights.size());
}

void TableView::shiftSelection(const std::function<std::optional<IndexPath>(const IndexPath&)>& map)
{
    // Moves everything stored by path, namely selection, saved heights, cells on screen and the
    // swiped row, through map. A nullopt means the row is gone and its entry is dropped. Each
    // collection is built anew, since changing paths in place could overwrite a neighbour that has
    // not moved yet.
    std::set<IndexPath> moved;
    for (auto& ip : selected_)
        if (auto n = map(ip))
            moved.insert(*n);
    selected_ = std::move(moved);
    std::map<IndexPath, std::pair<double, char>> kept;
    for (auto& [ip, height] : kept_)
        if (auto n = map(ip))
            kept[*n] = height;
    kept_ = std::move(kept);
    VisibleCells<TableViewCell>::Map cells;
    for (auto& [ip, cell] : visible_.all()) {
        if (auto n = map(ip)) {
            cells[*n] = cell;
        } else {
            // The delegate is not told here. deleteRowsAtIndexPaths() does that before the shift,
            // while the cell can still be found by its old path.
            cell->removeFromSuperview();
            reusable_.put(cell->reuseIdentifier(), cell);
        }
    }
    visible_.replace(std::move(cells));
    if (swipedRow_)
        swipedRow_ = map(*swipedRow_);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    // The data source already holds the new rows, so a first load includes them and there is
    // nothing to shift.
    if (!loaded_) {
        reloadData();
        return;
    }
    keepMeasured();
    // With estimates, rows put in above those in view leave them where they are
    // on screen (a page of older messages above the one being read).
    std::optional<IndexPath> anchor = estimates() ? firstRowInView() : std::nullopt;
    const double anchorOnScreen = anchor ? rectForRowAtIndexPath(*anchor).minY() - contentOffset().y : 0;
    auto sorted = paths;
    // Paths name places in the table after the insertion, so they are applied from the lowest up.
    // Inserting rows 1 and 2 moves old row 1 to 2 and then to 3. In the opposite order it would
    // end at 2, where a new row belongs.
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected;
    for (auto& s : sections_)
        expected.push_back(static_cast<int>(s.rowHeights.size()));
    for (auto& p : sorted) {
        if (p.section < 0 || p.section >= static_cast<int>(expected.size()))
            continue;
        ++expected[static_cast<size_t>(p.section)];
        const auto shift = [&](const IndexPath& ip) -> std::optional<IndexPath> {
            if (ip.section == p.section && ip.row >= p.row)
                return IndexPath{ip.section, ip.row + 1};
            return ip;
        };
        shiftSelection(shift);
        if (anchor)
            anchor = shift(*anchor);
    }
    rebuild();
    // The old counts plus the insertions must match what the data source reports now. If not, the
    // shifted cells and selection could belong to other rows, so everything is loaded afresh and
    // the selection is lost.
    bool consistent = expected.size() == sections_.size();
    for (size_t s = 0; consistent && s < expected.size(); ++s)
        consistent = expected[s] == static_cast<int>(sections_[s].rowHeights.size());
    if (!consistent) {
        Log::line("TableView: the rows inserted do not match the data source; reloading");
        reloadData();
        return;
    }
    if (anchor) {
        // Suppose the anchor stood at 500 with the offset at 480, thus 20 below the top edge. Two
        // new rows of 60 above it put it at 620, so moved is 620 - 20 - 480 = 120, and the offset
        // goes to 600.
        const double moved = rectForRowAtIndexPath(*anchor).minY() - anchorOnScreen - contentOffset().y;
        if (moved != 0)
            setContentOffset({contentOffset().x, contentOffset().y + moved});
    }
    tile();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    if (!loaded_) {
        reloadData();
        return;
    }
    keepMeasured();
    auto sorted = paths;
    // Here paths name places before the deletion, so they are applied from the highest down.
    // Deleting rows 1 and 3 takes 3 first; going upwards, deleting 1 would turn old row 3 into 2,
    // and path 3 would then hit old row 4.
    std::sort(sorted.rbegin(), sorted.rend());
    std::vector<int> expected;
    for (auto& s : sections_)
        expected.push_back(static_cast<int>(s.rowHeights.size()));
    for (auto& p : sorted) {
        // sections_ is not rebuilt until after the loop, so this checks against the old counts,
        // which the paths refer to.
        if (!validPath(p))
            continue;
        --expected[static_cast<size_t>(p.section)];
        if (auto cell = visible_.find(p)) {
            if (auto dg = delegate_.lock())
                dg->didEndDisplayingCell(*this, *cell, p);
        }
        shiftSelection([&](const IndexPath& ip) -> std::optional<IndexPath> {
            if (ip.section != p.section || ip.row < p.row)
                return ip;
            if (ip.row == p.row)
                return std::nullopt;
            return IndexPath{ip.section, ip.row - 1};
        });
    }
    rebuild();
    bool consistent = expected.size() == sections_.size();
    for (size_t s = 0; consistent && s < expected.size(); ++s)
        consistent = expected[s] == static_cast<int>(sections_[s].rowHeights.size());
    if (!consistent) {
        Log::line("TableView: the rows deleted do not match the data source; reloading");
        reloadData();
        return;
    }
    tile();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    if (!loaded_) {
        reloadData();
        return;
    }
    keepMeasured();
    for (auto& p : paths) {
        // Taking the cell off screen makes tile() ask the data source for a new one. The selection
        // is left alone, and tile() applies it to the new cell.
        recycle(p);
        // Asked again when next in view; its last height stands for it until then.
        if (auto k = kept_.find(p); k != kept_.end() && k->second.second == kMeasured)
            k->second.second = kLastMeasured;
    }
    rebuild();
    tile();
}

void TableView::insertSections(const std::set<int>& sections, TableViewRowAnimation)
{
    keepMeasured();
    // The set runs upwards, matching section numbers after the insertion: with sections 1 and 2
    // inserted, old section 1 moves to 2 and then to 3.
    for (int s : sections)
        shiftSelection([&](const IndexPath& ip) -> std::optional<IndexPath> {
            return ip.section >= s ? IndexPath{ip.section + 1, ip.row} : ip;
        });
    // The shifted cells are given up too, so each section on screen is asked for its rows again
    // under its new number.
    recycleAll();
    rebuild();
    tile();
}

void TableView::deleteSections(const std::set<int>& sections, TableViewRowAnimation)
{
    keepMeasured();
    // Goes from the highest number down, so that removing one section does not renumber those
    // still to be removed.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        int s = *it;
        shiftSelection([&](const IndexPath& ip) -> std::optional<IndexPath> {
            if (ip.section == s)
                return std::nullopt;
            return ip.section > s ? IndexPath{ip.section - 1, ip.row} : ip;
        });
    }
    recycleAll();
    rebuild();
    tile();
}

void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation)
{
    keepMeasured();
    // Unlike a reload of single rows, this forgets the heights, and with estimates on the rows of
    // these sections start from a fresh estimate.
    std::erase_if(kept_, [&](const auto& entry) { return sections.count(entry.first.section) != 0; });
    for (auto& ip : visible_.indexPaths())
        if (sections.count(ip.section))
            recycle(ip);
    rebuild();
    tile();
}

// --- cells

void TableView::registerCell(const std::string& identifier, std::function<TableViewCell::Ptr()> factory)
{
    // Registering an identifier again replaces its factory, but cells already waiting in the queue
    // are still handed out first.
    factories_[identifier] = std::move(factory);
}

TableViewCell::Ptr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    // The cast holds because only cells are put into reusable_. The result is null when no cell
    // with this identifier is waiting.
    auto cell = std::static_pointer_cast<TableViewCell>(reusable_.take(identifier));
    if (!cell)
        return nullptr;
    ++cell->reuseCount_;
    // Traces of the last row are cleared before prepareForReuse(), so a subclass starts from a
    // plain cell there.
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->hideDeleteConfirmation();
    cell->prepareForReuse();
    return cell;
}

TableViewCell::Ptr TableView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    // Tries a waiting cell first, then the registered factory, whose result is passed on as it is,
    // and last builds a default cell for an identifier without a factory.
    if (auto cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto f = factories_.find(identifier);
    if (f != factories_.end() && f->second)
        return f->second();
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
}

void TableView::recycle(const IndexPath& ip)
{
    auto cell = visible_.take(ip);
    if (!cell)
        return;
    cell->removeFromSuperview();
    // The delete button leaves with its cell, so no row may still count as swiped. Otherwise the
    // next tap would be spent on putting away a button that is not there.
    if (swipedRow_ == ip)
        swipedRow_.reset();
    reusable_.put(cell->reuseIdentifier(), cell);
    // Told last, when the cell is off the table and no longer found by its path.
    if (auto dg = delegate_.lock())
        dg->didEndDisplayingCell(*this, *cell, ip);
}

void TableView::recycleAll()
{
    for (auto& ip : visible_.indexPaths())
        recycle(ip);
}

void TableView::configureEditing(TableViewCell& cell, const IndexPath& ip)
{
    auto ds = dataSource_.lock();
    auto dg = delegate_.lock();
    cell.setEditing(editing_);
    // The handlers below can be called after the cell or the table has gone, so they hold neither
    // and check both first. They also look up the path when tapped instead of keeping ip, because
    // insertions and deletions move a cell to other rows.
    std::weak_ptr<TableViewCell> weakCell = std::static_pointer_cast<TableViewCell>(cell.sharedView());
    std::weak_ptr<void> life = lifeToken();
    if (editing_ && ds && ds->canEditRowAtIndexPath(*this, ip)) {
        auto style = dg ? dg->editingStyleForRowAtIndexPath(*this, ip) : TableViewCellEditingStyle::Delete;
        if (style != TableViewCellEditingStyle::None) {
            cell.showEditingControl(true, [this, weakCell, life, style] {
                auto alive = life.lock();
                auto c = weakCell.lock();
                if (!alive || !c)
                    return;
                auto path = indexPathForCell(*c);
                if (!path)
                    return;
                // Inserting is committed at the first tap. Deleting takes two steps: the control
                // shows a confirmation button, and that button commits.
                if (style == TableViewCellEditingStyle::Insert) {
                    if (auto d = dataSource_.lock())
                        d->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, *path);
                    return;
                }
                // A second tap on the control while the button shows puts it away.
                if (c->showingDeleteConfirmation()) {
                    clearSwipe();
                    return;
                }
                clearSwipe();
                auto dgl = delegate_.lock();
                std::string title
                    = dgl ? dgl->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *path) : "删除";
                c->showDeleteConfirmation(title, [this, weakCell, life] {
                    auto alive2 = life.lock();
                    auto c2 = weakCell.lock();
                    if (alive2 && c2)
                        if (auto p2 = indexPathForCell(*c2))
                            commitDelete(*p2);
                });
                // Set after clearSwipe(), which would reset it. From here on, a tap on another row
                // just closes the button.
                swipedRow_ = path;
            });
        } else {
            cell.showEditingControl(false, {});
        }
    } else {
        cell.showEditingControl(false, {});
    }
    cell.updateAccessoryButton([this, weakCell, life] {
        auto alive = life.lock();
        auto c = weakCell.lock();
        if (!alive || !c)
            return;
        if (auto path = indexPathForCell(*c))
            if (auto d = delegate_.lock())
                d->accessoryButtonTappedForRowWithIndexPath(*this, *path);
    });
}

void TableView::tile()
{
    // Delegate and data source calls below, and a moved offset, can lead back here. The flag stops
    // a second pass from changing visible_ while this one walks it.
    if (tiling_ || !loaded_)
        return;
    tiling_ = true;
    // Holds the table until the end, in case a callback lets go of its last owner.
    auto keep = weak_from_this().lock();
    // Runs before the bounds are read, since measuring may move the offset.
    measureShownRows();
    Rect visibleRect = bounds();
    double w = visibleRect.width();
    // Rows that left the visible area go back to the queue first, so the data
    // source can take them for the rows that arrive.
    std::vector<IndexPath> leaving;
    // Collected first and recycled afterwards, because recycle() takes entries out of the map this
    // loop walks.
    for (auto& [ip, cell] : visible_.all()) {
        if (!validPath(ip)) {
            leaving.push_back(ip);
            continue;
        }
        Rect r = rectForRowAtIndexPath(ip);
        if (!(r.maxY() > visibleRect.minY() && r.minY() < visibleRect.maxY()))
            leaving.push_back(ip);
    }
    for (auto& ip : leaving)
        recycle(ip);
    auto ds = dataSource_.lock();
    for (int s = 0; ds && s < static_cast<int>(sections_.size()); ++s) {
        auto& info = sections_[static_cast<size_t>(s)];
        if (info.top > visibleRect.maxY() || info.top + info.height() < visibleRect.minY())
            continue;
        double y = info.rowsTop();
        for (int r = 0; r < static_cast<int>(info.rowHeights.size()); ++r) {
            double h = info.rowHeights[static_cast<size_t>(r)];
            IndexPath ip{s, r};
            // The same rule as in forEachRowInView(): a row touching the edge or of height 0 gets
            // no cell.
            bool shown = y + h > visibleRect.minY() && y < visibleRect.maxY() && h > 0;
            if (shown) {
                // A row that already has a cell keeps it and gets a new frame, as heights or the
                // width may have changed.
                if (auto shownCell = visible_.find(ip)) {
                    shownCell->setFrame(Rect(0, y, w, h));
                } else if (auto cell = ds->cellForRowAtIndexPath(*this, ip)) {
                    // Stored before the delegate hears of it, so cellForRowAtIndexPath() already
                    // finds the cell from within willDisplayCell().
                    visible_.put(ip, cell);
                    cell->setFrame(Rect(0, y, w, h));
                    cell->setSelected(selected_.count(ip) != 0);
                    configureEditing(*cell, ip);
                    if (auto dg = delegate_.lock())
                        dg->willDisplayCell(*this, *cell, ip);
                    // Goes in at the bottom, just above a background view if there is one, so
                    // section headers stay in front.
                    insertSubview(cell, backgroundView_ ? 1 : 0);
                } else {
                    Log::line("TableView: no cell for row " + ip.toString());
                }
            }
            y += h;
            if (y > visibleRect.maxY())
                break;
        }
    }
    tiling_ = false;
}

void TableView::layoutSubviews()
{
    // A reload lays out the headers and tiles by itself, so nothing is left to do after it.
    if (!loaded_) {
        reloadData();
        return;
    }
    layoutStatics();
    tile();
}

void TableView::contentOffsetDidChange()
{
    if (!loaded_)
        return;
    // In grouped style without a background nothing but the rows depends on the offset, so the
    // headers are not framed again on every scroll step.
    if (style_ == TableViewStyle::Plain || backgroundView_)
        layoutStatics();
    tile();
}

TableViewCell::Ptr TableView::cellForRowAtIndexPath(const IndexPath& ip)
{
    // Finds cells on screen only. A row out of view gives null, and the data source is not asked.
    return visible_.find(ip);
}

std::vector<TableViewCell::Ptr> TableView::visibleCells()
{
    return visible_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    return visible_.indexPaths();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell)
{
    return visible_.indexPathOf(cell);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p)
{
    if (!loaded_)
        reloadData();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        auto& info = sections_[static_cast<size_t>(s)];
        double y = info.rowsTop();
        for (int r = 0; r < static_cast<int>(info.rowHeights.size()); ++r) {
            double h = info.rowHeights[static_cast<size_t>(r)];
            // The lower edge belongs to the next row: with two rows of 44, y = 44 is row 1. Points
            // on headers, footers or beside the table match no row.
            if (p.y >= y && p.y < y + h && p.x >= 0 && p.x < bounds().width())
                return IndexPath{s, r};
            y += h;
        }
    }
    return std::nullopt;
}

View::Ptr TableView::headerViewForSection(int section)
{
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return nullptr;
    return sections_[static_cast<size_t>(section)].headerView;
}

View::Ptr TableView::footerViewForSection(int section)
{
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return nullptr;
    return sections_[static_cast<size_t>(section)].footerView;
}

// --- geometry

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip)
{
    if (!loaded_)
        reloadData();
    if (!validPath(ip))
        return Rect();
    auto& info = sections_[static_cast<size_t>(ip.section)];
    double y = info.rowsTop();
    // Adds up the rows before it, so the cost grows with the row number. With estimates on, the
    // rect holds just until a row above is measured.
    for (int r = 0; r < ip.row; ++r)
        y += info.rowHeights[static_cast<size_t>(r)];
    return Rect(0, y, bounds().width(), info.rowHeights[static_cast<size_t>(ip.row)]);
}

Rect TableView::rectForSection(int section)
{
    if (!loaded_)
        reloadData();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return Rect();
    auto& info = sections_[static_cast<size_t>(section)];
    return Rect(0, info.top, bounds().width(), info.height());
}

Rect TableView::rectForHeaderInSection(int section)
{
    // Gives the place where the header rests in the content, not where a plain table holds it
    // while scrolling.
    Rect r = rectForSection(section);
    if (r.isEmpty())
        return Rect();
    return Rect(0, r.y(), r.width(), sections_[static_cast<size_t>(section)].headerHeight);
}

Rect TableView::rectForFooterInSection(int section)
{
    Rect r = rectForSection(section);
    if (r.isEmpty())
        return Rect();
    double fh = sections_[static_cast<size_t>(section)].footerHeight;
    return Rect(0, r.maxY() - fh, r.width(), fh);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated)
{
    if (!loaded_)
        reloadData();
    // Must come before the rect is read, because measuring rows above moves this one.
    measureAround(ip, position);
    Rect r = rectForRowAtIndexPath(ip);
    if (!validPath(ip))
        return;
    double h = bounds().height();
    Point o = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top:
        o.y = r.minY();
        break;
    case TableViewScrollPosition::Middle:
        o.y = r.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        // The row ends where the visible area does, above a bottom inset (a bar over the list).
        o.y = r.maxY() - h + contentInset().bottom;
        break;
    // Moves as little as possible: a row already in view leaves the offset alone, one above comes
    // to the top edge and one below to the bottom edge.
    case TableViewScrollPosition::None:
        if (r.minY() < o.y)
            o.y = r.minY();
        else if (r.maxY() > o.y + h)
            o.y = r.maxY() - h;
        break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Rows near the ends cannot always take the wanted place. Middle for a row centred at 22 in a
    // view of 600 asks for -278 and gets the minimum.
    o.y = std::clamp(o.y, min.y, max.y);
    setContentOffset(o, animated);
}

// --- selection

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (selected_.empty())
        return std::nullopt;
    // The set is ordered by path, so with several rows selected this is the topmost one, not the
    // latest.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return {selected_.begin(), selected_.end()};
}

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated, TableViewScrollPosition position)
{
    if (!loaded_)
        reloadData();
    if (!validPath(ip))
        return;
    // Selecting in code calls neither the will nor the did methods of the delegate; tapRow() does
    // that for taps.
    if (!allowsMultipleSelection_) {
        // Walks a copy, because deselecting erases from selected_.
        for (auto& old : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            if (old != ip)
                deselectRowAtIndexPath(old, animated);
    }
    selected_.insert(ip);
    // A row out of view has no cell to mark. tile() sets the state from selected_ when the row
    // arrives.
    if (auto cell = cellForRowAtIndexPath(ip))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    selected_.erase(ip);
    if (auto cell = cellForRowAtIndexPath(ip))
        cell->setSelected(false, animated);
}

void TableView::tapRow(const IndexPath& ip)
{
    if (editing_ ? !allowsSelectionDuringEditing_ : !allowsSelection_)
        return;
    // The delegate may drop the table in one of the calls below, so it is held until the method
    // returns.
    auto keep = weak_from_this().lock();
    auto dg = delegate_.lock();
    if (allowsMultipleSelection_ && selected_.count(ip)) {
        // The delegate can return another row to act on, or nullopt to refuse. Without a delegate
        // the tapped row is used.
        auto target = dg ? dg->willDeselectRowAtIndexPath(*this, ip) : ip;
        if (!target)
            return;
        deselectRowAtIndexPath(*target, false);
        if (dg)
            dg->didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    auto target = dg ? dg->willSelectRowAtIndexPath(*this, ip) : ip;
    // The path may come from the delegate, so it is checked again before it enters the selection.
    if (!target || !validPath(*target))
        return;
    if (!allowsMultipleSelection_) {
        for (auto& old : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (old == *target)
                continue;
            auto d = dg ? dg->willDeselectRowAtIndexPath(*this, old) : old;
            // A refusal leaves the old row selected next to the new one, even in single selection.
            if (!d)
                continue;
            deselectRowAtIndexPath(*d, false);
            if (dg)
                dg->didDeselectRowAtIndexPath(*this, *d);
        }
    }
    // In single selection, tapping the selected row again changes nothing in the set, but
    // didSelectRowAtIndexPath() is still called.
    selected_.insert(*target);
    if (auto cell = cellForRowAtIndexPath(*target))
        cell->setSelected(true);
    if (dg)
        dg->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const Touch& t)
{
    touchedRow_ = indexPathForRowAtPoint(t.locationIn(this));
    // While a delete button is open the touch is only remembered. It will close the button, so the
    // row is not highlighted.
    if (swipedRow_)
        return;
    if (touchedRow_ && (editing_ ? allowsSelectionDuringEditing_ : allowsSelection_)) {
        auto dg = delegate_.lock();
        if (!dg || dg->shouldHighlightRowAtIndexPath(*this, *touchedRow_))
            if (auto cell = cellForRowAtIndexPath(*touchedRow_))
                if (cell->selectionStyle() != TableViewCellSelectionStyle::None)
                    cell->setHighlighted(true);
    }
}

// Movement needs no work here, since touchesEnded() compares the rows at start and end.
void TableView::touchesMoved(const Touch&) { }

void TableView::touchesEnded(const Touch& t)
{
    // Copied and cleared before anything else, so no touched row is left behind when a callback in
    // tapRow() comes back to the table.
    auto row = touchedRow_;
    touchedRow_.reset();
    if (row)
        if (auto cell = cellForRowAtIndexPath(*row))
            cell->setHighlighted(false);
    if (swipedRow_) {
        // A tap anywhere else puts the delete button away and selects nothing.
        clearSwipe();
        return;
    }
    // The finger must lift over the row it went down on; sliding to another one selects nothing.
    if (row && indexPathForRowAtPoint(t.locationIn(this)) == row)
        tapRow(*row);
}

void TableView::touchesCancelled(const Touch&)
{
    if (touchedRow_)
        if (auto cell = cellForRowAtIndexPath(*touchedRow_))
            cell->setHighlighted(false);
    touchedRow_.reset();
}

// --- editing

void TableView::setEditing(bool editing, bool)
{
    // Has to run before editing_ changes: clearSwipe() reads the old value to decide whether the
    // cell leaves editing and whether the delegate hears that it ended.
    clearSwipe();
    editing_ = editing;
    for (auto& [ip, cell] : visible_.all())
        configureEditing(*cell, ip);
}

bool TableView::canSwipeDelete(const IndexPath& ip)
{
    if (editing_ || !validPath(ip))
        return false;
    auto ds = dataSource_.lock();
    // The data source must be there, take commits and allow this row to be edited. The delegate
    // can still rule a swipe out by giving a style other than Delete; without one, Delete is
    // assumed.
    if (!ds || !ds->commitsEditing(*this) || !ds->canEditRowAtIndexPath(*this, ip))
        return false;
    auto dg = delegate_.lock();
    auto style = dg ? dg->editingStyleForRowAtIndexPath(*this, ip) : TableViewCellEditingStyle::Delete;
    return style == TableViewCellEditingStyle::Delete;
}

bool TableView::swipeToDelete(const IndexPath& ip)
{
    if (!canSwipeDelete(ip))
        return false;
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell)
        return false;
    // Closes a button open on another row first, so at most one row is swiped, and comes before
    // swipedRow_ is set below.
    clearSwipe();
    auto dg = delegate_.lock();
    // Paired with didEndEditingRowAtIndexPath(), which clearSwipe() or commitDelete() sends when
    // the swipe ends.
    if (dg)
        dg->willBeginEditingRowAtIndexPath(*this, ip);
    std::string title = dg ? dg->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : "删除";
    std::weak_ptr<TableViewCell> weakCell = cell;
    std::weak_ptr<void> life = lifeToken();
    cell->setEditing(true);
    cell->showDeleteConfirmation(title, [this, weakCell, life] {
        auto alive = life.lock();
        auto c = weakCell.lock();
        if (alive && c)
            if (auto p = indexPathForCell(*c))
                commitDelete(*p);
    });
    swipedRow_ = ip;
    return true;
}

void TableView::clearSwipe()
{
    if (!swipedRow_)
        return;
    auto ip = *swipedRow_;
    // Cleared before the callbacks, so a call that comes back here returns at once and the
    // delegate is not told twice.
    swipedRow_.reset();
    if (auto cell = cellForRowAtIndexPath(ip)) {
        cell->hideDeleteConfirmation();
        // In editing mode the cell keeps its editing look, and the delegate is not told, since no
        // swipe began there.
        if (!editing_)
            cell->setEditing(false);
    }
    if (!editing_)
        if (auto dg = delegate_.lock())
            dg->didEndEditingRowAtIndexPath(*this, ip);
}

void TableView::commitDelete(const IndexPath& ip)
{
    auto keep = weak_from_this().lock();
    // Read before the commit, because the data source may switch editing on or off while it
    // handles the deletion.
    bool swiped = !editing_;
    if (auto cell = cellForRowAtIndexPath(ip)) {
        cell->hideDeleteConfirmation();
        if (swiped)
            cell->setEditing(false);
    }
    // Reset before the commit, during which the data source may well delete the row. Left set, the
    // path could be carried over to other work on the table.
    swipedRow_.reset();
    if (auto ds = dataSource_.lock())
        ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
    // Sent after the commit, when ip may already name the row that moved up into the gap.
    if (swiped)
        if (auto dg = delegate_.lock())
            dg->didEndEditingRowAtIndexPath(*this, ip);
}

std::string TableView::describeProperties() const
{
    char buf[96];
    // Even two counts of 20 digits with the fixed words come to 67 characters, so the buffer holds
    // the whole text.
    std::snprintf(buf, sizeof buf, " sections=%zu visible=%zu%s", sections_.size(), visible_.size(),
        editing_ ? " editing" : "");
    return ScrollView::describeProperties() + buf;
}

} // namespace platform
