#pragma once
// A scrolling grid of items laid out by a flow layout. Like the table, it asks
// its data source for cells only for the items on screen and hands items that
// scrolled off back through dequeueReusableCell(). Taps select items.
#include "platform/ui/CellReuseQueue.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VisibleCells.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class CollectionView;

enum class CollectionItemAnimation { None, Fade };

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    virtual CollectionViewCell::Ptr cellForItemAtIndexPath(CollectionView&, const IndexPath&) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // A size with a negative width means the layout's item size.
    virtual Size sizeForItemAtIndexPath(CollectionView&, const IndexPath&) { return {-1, -1}; }
    virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) { }
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { }
};

class CollectionView : public ScrollView {
public:
    explicit CollectionView(const Rect& frame = Rect(), CollectionViewFlowLayout layout = {});
    ~CollectionView() override;

    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    const CollectionViewFlowLayout& layout() const { return layout_; }
    void setLayout(const CollectionViewFlowLayout& layout);

    void registerCell(const std::string& identifier, std::function<CollectionViewCell::Ptr()> factory);
    // A used cell when one waits, else a new one from the registered factory.
    CollectionViewCell::Ptr dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    void reloadData();
    // Items the data source has gained or lost at these index paths (insertions
    // name final positions, deletions the positions before). Cells shown keep
    // their items and move to the new places; new items fade in and removed
    // ones fade out over kItemAnimationDuration. Counts that do not match the
    // data source reload everything instead.
    static constexpr double kItemAnimationDuration = 0.3;
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
        CollectionItemAnimation animation = CollectionItemAnimation::Fade);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
        CollectionItemAnimation animation = CollectionItemAnimation::Fade);
    // Cells of removed items still fading out.
    size_t fadingCellCount() const { return fading_.size(); }
    int numberOfSections();
    int numberOfItemsInSection(int section);
    CollectionViewCell::Ptr cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<CollectionViewCell::Ptr> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point); // content coordinates
    Rect frameForItemAtIndexPath(const IndexPath& indexPath);
    void scrollToItemAtIndexPath(const IndexPath& indexPath, bool animated);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool on) { allowsMultiple_ = on; }
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void contentOffsetDidChange() override { tile(); }
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const override { return delegate_.lock(); }

private:
    void computeFrames();
    void tile();
    void recycle(const IndexPath& ip);
    void tapItem(const IndexPath& ip);
    // Moves shown cells and selections to their new index paths, then lays out again.
    void applyUpdate(const std::function<std::optional<IndexPath>(const IndexPath&)>& move,
        const std::vector<IndexPath>& inserted, CollectionItemAnimation animation,
        std::vector<CollectionViewCell::Ptr> removed);

    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    CollectionViewFlowLayout layout_;
    bool loaded_ = false;
    std::vector<std::vector<Rect>> frames_;
    VisibleCells<CollectionViewCell> visible_;
    CellReuseQueue reusable_;
    std::map<std::string, std::function<CollectionViewCell::Ptr()>> factories_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
    bool tiling_ = false;
    std::vector<CollectionViewCell::Ptr> fading_;
};

} // namespace platform
