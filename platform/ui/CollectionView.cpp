/*
 * Turns the data source's counts and the delegate's sizes into one frame per item, then keeps
 * cells only for frames that meet the visible bounds. computeFrames() fills frames_ in content
 * coordinates; tile() compares them with bounds(), queues the cells that left and asks the data
 * source for missing ones. Loading waits for a layout pass or a query that needs the frames;
 * loaded_ marks it done, and a new data source or delegate clears it. Selection is kept by index
 * path in selected_, not only in the cells, so it outlasts a cell that scrolls off.
 */
#include "platform/ui/CollectionView.h"

#include "platform/foundation/Log.h"

#include <algorithm>

namespace platform {

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame), layout_(layout)
{
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // The next layout pass sees this and reloads, so the new source is not asked for anything
    // here.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setLayout(const CollectionViewFlowLayout& layout)
{
    layout_ = layout;
    if (loaded_) {
        computeFrames();
        tile();
    }
}

void CollectionView::registerCell(
    const std::string& identifier, std::function<CollectionViewCell::Ptr()> factory)
{
    factories_[identifier] = std::move(factory);
}

CollectionViewCell::Ptr CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    if (auto cell = std::static_pointer_cast<CollectionViewCell>(reusable_.take(identifier))) {
        ++cell->reuseCount_;
        // The cell may still be selected or highlighted from the item it showed before; tile()
        // sets the selection for the new item.
        cell->setSelected(false);
        cell->setHighlighted(false);
        cell->prepareForReuse();
        return cell;
    }
    auto f = factories_.find(identifier);
    if (f != factories_.end() && f->second)
        return f->second();
    // Without a factory a plain cell is made with the identifier, so the caller still gets a cell.
    return std::make_shared<CollectionViewCell>(identifier);
}

// Lays items out line by line, with y running down through the sections, and replaces frames_ as a
// whole. Shown cells are not moved here; tile() has to follow.
void CollectionView::computeFrames()
{
    frames_.clear();
    auto ds = dataSource_.lock();
    auto dg = delegate_.lock();
    double width = bounds().width();
    double y = 0;
    int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        std::vector<Rect> items;
        y += layout_.headerReferenceSize.height + layout_.sectionInset.top;
        int count = std::max(0, ds->numberOfItemsInSection(*this, s));
        double left = layout_.sectionInset.left;
        double avail = width - left - layout_.sectionInset.right;
        std::vector<Size> sizes;
        for (int i = 0; i < count; ++i) {
            Size sz = dg ? dg->sizeForItemAtIndexPath(*this, {s, i}) : Size{-1, -1};
            sizes.push_back(sz.width < 0 ? layout_.itemSize : sz);
        }
        int i = 0;
        bool firstLine = true;
        while (i < count) {
            // Gather one line.
            int start = i;
            // The first item is taken without a width check, so one wider than the line gets a
            // line of its own and the loop moves on.
            double used = sizes[static_cast<size_t>(i)].width;
            double lineHeight = sizes[static_cast<size_t>(i)].height;
            ++i;
            while (i < count
                && used + layout_.minimumInteritemSpacing + sizes[static_cast<size_t>(i)].width
                    <= avail + 1e-9) {
                used += layout_.minimumInteritemSpacing + sizes[static_cast<size_t>(i)].width;
                lineHeight = std::max(lineHeight, sizes[static_cast<size_t>(i)].height);
                ++i;
            }
            int n = i - start;
            bool last = i >= count;
            // Lines before a section's last are stretched to both edges: with 300 available, three
            // items 90 wide and spacing 10 use 290, so the 10 left over is split in two and the
            // spacing becomes 15. The last line keeps the minimum spacing, and n > 1 avoids
            // dividing by zero.
            double spacing = layout_.minimumInteritemSpacing;
            if (!last && n > 1)
                spacing += (avail - used) / (n - 1);
            if (!firstLine)
                y += layout_.minimumLineSpacing;
            firstLine = false;
            double x = left;
            for (int k = start; k < i; ++k) {
                Size sz = sizes[static_cast<size_t>(k)];
                // Lower items are centred in the line: one 30 high in a line of 50 starts 10 down.
                items.push_back(Rect(x, y + (lineHeight - sz.height) / 2, sz.width, sz.height));
                x += sz.width + spacing;
            }
            y += lineHeight;
        }
        y += layout_.sectionInset.bottom + layout_.footerReferenceSize.height;
        frames_.push_back(std::move(items));
    }
    ScrollView::setContentSize({width, y});
    // Selected index paths that the new counts no longer cover are dropped.
    for (auto it = selected_.begin(); it != selected_.end();) {
        bool valid = it->section >= 0 && it->section < static_cast<int>(frames_.size()) && it->row >= 0
            && it->row < static_cast<int>(frames_[static_cast<size_t>(it->section)].size());
        it = valid ? std::next(it) : selected_.erase(it);
    }
}

void CollectionView::reloadData()
{
    for (auto& ip : visible_.indexPaths())
        recycle(ip);
    selected_.clear();
    // Set before computeFrames(): a data source that asks this view for its counts meanwhile would
    // otherwise start another reload, and tile() does nothing while it is false.
    loaded_ = true;
    computeFrames();
    tile();
}

int CollectionView::numberOfSections()
{
    if (!loaded_)
        reloadData();
    return static_cast<int>(frames_.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    if (!loaded_)
        reloadData();
    if (section < 0 || section >= static_cast<int>(frames_.size()))
        return 0;
    return static_cast<int>(frames_[static_cast<size_t>(section)].size());
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& ip)
{
    // This call loads if needed and gives 0 for an unknown section, so both indexes below are in
    // range.
    if (ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section))
        return Rect();
    return frames_[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)];
}

void CollectionView::recycle(const IndexPath& ip)
{
    auto cell = visible_.take(ip);
    if (!cell)
        return;
    cell->removeFromSuperview();
    reusable_.put(cell->reuseIdentifier(), cell);
}

void CollectionView::tile()
{
    // A nested call, for example from a content offset change while cells are being placed,
    // returns at once.
    if (!loaded_ || tiling_)
        return;
    tiling_ = true;
    // Holds the view, when a shared_ptr owns it, until the data source calls below are over.
    auto keep = weak_from_this().lock();
    Rect area = bounds();
    // Collected first, because recycle() takes entries out of visible_, which the loop is walking.
    std::vector<IndexPath> leaving;
    for (auto& [ip, cell] : visible_.all()) {
        Rect f = frameForItemAtIndexPath(ip);
        if (f.isEmpty() || !f.intersects(area))
            leaving.push_back(ip);
    }
    for (auto& ip : leaving)
        recycle(ip);
    auto ds = dataSource_.lock();
    for (int s = 0; ds && s < static_cast<int>(frames_.size()); ++s) {
        auto& items = frames_[static_cast<size_t>(s)];
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const Rect& f = items[static_cast<size_t>(i)];
            if (!f.intersects(area))
                continue;
            IndexPath ip{s, i};
            // A cell already shown is kept and only moved, so the data source is asked just for
            // items new to the area.
            if (auto shown = visible_.find(ip)) {
                shown->setFrame(f);
                continue;
            }
            auto cell = ds->cellForItemAtIndexPath(*this, ip);
            if (!cell) {
                Log::line("CollectionView: no cell for item " + ip.toString());
                continue;
            }
            cell->setFrame(f);
            cell->setSelected(selected_.count(ip) != 0);
            visible_.put(ip, cell);
            addSubview(cell);
        }
    }
    tiling_ = false;
}

void CollectionView::layoutSubviews()
{
    if (!loaded_) {
        reloadData();
        return;
    }
    // computeFrames() stores the bounds width as the content width, so a difference means the line
    // breaks are out of date; a height change needs only tile().
    if (contentSize().width != bounds().width())
        computeFrames();
    tile();
}

CollectionViewCell::Ptr CollectionView::cellForItemAtIndexPath(const IndexPath& ip)
{
    return visible_.find(ip);
}

std::vector<CollectionViewCell::Ptr> CollectionView::visibleCells()
{
    return visible_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    return visible_.indexPaths();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell)
{
    return visible_.indexPathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p)
{
    if (!loaded_)
        reloadData();
    for (size_t s = 0; s < frames_.size(); ++s)
        for (size_t i = 0; i < frames_[s].size(); ++i)
            if (frames_[s][i].contains(p))
                return IndexPath{static_cast<int>(s), static_cast<int>(i)};
    return std::nullopt;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& ip, bool animated)
{
    Rect f = frameForItemAtIndexPath(ip);
    if (!f.isEmpty())
        scrollRectToVisible(f, animated);
}

// Selects without telling the delegate, unlike tapItem().
void CollectionView::selectItemAtIndexPath(const IndexPath& ip, bool)
{
    if (ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section))
        return;
    if (!allowsMultiple_) {
        // Walks a copy, because deselectItemAtIndexPath() erases from selected_.
        for (auto& old : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            deselectItemAtIndexPath(old, false);
    }
    selected_.insert(ip);
    if (auto c = cellForItemAtIndexPath(ip))
        c->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool)
{
    selected_.erase(ip);
    if (auto c = cellForItemAtIndexPath(ip))
        c->setSelected(false);
}

void CollectionView::tapItem(const IndexPath& ip)
{
    if (!allowsSelection_)
        return;
    auto keep = weak_from_this().lock();
    auto dg = delegate_.lock();
    // With multiple selection a second tap deselects, without asking
    // shouldSelectItemAtIndexPath().
    if (allowsMultiple_ && selected_.count(ip)) {
        deselectItemAtIndexPath(ip, false);
        if (dg)
            dg->didDeselectItemAtIndexPath(*this, ip);
        return;
    }
    if (dg && !dg->shouldSelectItemAtIndexPath(*this, ip))
        return;
    // Other items are deselected and reported before the new one. Tapping the item already
    // selected keeps it and reports didSelectItemAtIndexPath() again.
    if (!allowsMultiple_) {
        for (auto& old : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (old == ip)
                continue;
            deselectItemAtIndexPath(old, false);
            if (dg)
                dg->didDeselectItemAtIndexPath(*this, old);
        }
    }
    selected_.insert(ip);
    if (auto c = cellForItemAtIndexPath(ip))
        c->setSelected(true);
    if (dg)
        dg->didSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesBegan(const Touch& t)
{
    touched_ = indexPathForItemAtPoint(t.locationIn(this));
    if (touched_ && allowsSelection_)
        if (auto c = cellForItemAtIndexPath(*touched_))
            c->setHighlighted(true);
}

void CollectionView::touchesEnded(const Touch& t)
{
    auto ip = touched_;
    touched_.reset();
    if (!ip)
        return;
    if (auto c = cellForItemAtIndexPath(*ip))
        c->setHighlighted(false);
    // Lifting the finger over another item or a gap is no tap.
    if (indexPathForItemAtPoint(t.locationIn(this)) == ip)
        tapItem(*ip);
}

void CollectionView::touchesCancelled(const Touch&)
{
    if (touched_)
        if (auto c = cellForItemAtIndexPath(*touched_))
            c->setHighlighted(false);
    touched_.reset();
}

} // namespace platform
