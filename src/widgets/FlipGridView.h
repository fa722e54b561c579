#pragma once
// Cells of a data source laid out in rows and columns inside a scroll view:
// one vertical list of rows (style 0, what every album uses) or horizontal
// pages of rows × columns (style 1). Taps, double taps and page changes go to
// the delegate; a pull below -70 points or a scroll past +70 points that ends
// decelerating asks the data source to refresh or to load more, once, until
// it reports the request finished. Every reload builds all cells again.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace hs {

class FlipGridView;
class FlipGridViewCell;

class FlipGridViewDataSource {
public:
    virtual ~FlipGridViewDataSource() = default;
    virtual int numberOfCellsInGridView(FlipGridView& grid) = 0;
    virtual std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView& grid, int index) = 0;
    // Reload the first page; call isRefreshFinished() when done.
    virtual void RefreshGrid() = 0;
    // Fetch the next page; call loadMoreFinished() when done.
    virtual void loadMoreForGrid() = 0;
};

class FlipGridViewDelegate {
public:
    virtual ~FlipGridViewDelegate() = default;
    virtual void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int /*index*/) { }
    virtual void gridViewDidDoubleTapCell(FlipGridView&, FlipGridViewCell&, int /*index*/) { }
    virtual void gridViewChangedPageToIndex(FlipGridView&, int /*page*/) { }
};

class FlipGridView : public platform::View, public platform::ScrollViewDelegate {
public:
    enum LayoutStyle { Vertical = 0, Paged = 1 };
    // Offsets beyond which a refresh (below) or a load-more (above) is armed.
    static constexpr double kTriggerOffset = 70;
    // A single tap waits this long for a second one.
    static constexpr double kSelectionDelay = 0.3;

    explicit FlipGridView(const platform::Rect& frame = platform::Rect());
    ~FlipGridView() override;

    void createSubviews();
    // Builds every cell again at the next layout pass.
    void reloadData();

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // Neither is owned.
    void setDataSource(std::weak_ptr<FlipGridViewDataSource> dataSource);
    std::shared_ptr<FlipGridViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<FlipGridViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<FlipGridViewDelegate> delegate() const { return delegate_.lock(); }

    // Rows per page and columns; exchanged while the screen is in landscape.
    unsigned numberOfRows() const;
    void setNumberOfRows(unsigned rows);
    unsigned numberOfColumns() const;
    void setNumberOfColumns(unsigned columns);
    unsigned cellMargin() const { return cellMargin_; }
    void setCellMargin(unsigned margin);
    int layoutStyle() const { return layoutStyle_; }
    // Also sets paging, the vertical indicator and bouncing for the style.
    void setLayoutStyle(int style);

    bool isLoadingMore() const { return isLoadingMore_; }
    void setIsLoadingMore(bool on) { isLoadingMore_ = on; }
    bool isRefresh() const { return isRefresh_; }
    void setIsRefresh(bool on) { isRefresh_ = on; }
    bool refreshArmed() const { return refresh_flag_; }
    bool moreArmed() const { return more_flag_; }
    unsigned currentPageIndex() const { return currentPageIndex_; }
    void setCurrentPageIndex(unsigned page) { currentPageIndex_ = page; }
    // 1 unless paged: the cells over rows × columns, rounded up.
    unsigned numberOfPages() const;
    void setNumberOfPages(unsigned pages) { numberOfPages_ = pages; }
    // In the vertical list the cells over the columns, rounded up; else the rows.
    unsigned numberOfTatalRows() const;
    void setNumberOfTatalRows(unsigned rows) { numberOfTatalRows_ = rows; }

    // The data source's requests ended.
    void isRefreshFinished() { isRefresh_ = false; }
    void loadMoreFinished() { isLoadingMore_ = false; }

    // From the cells.
    void cellWasSelected(FlipGridViewCell& cell);
    void cellWasDoubleTapped(FlipGridViewCell& cell);
    // A tap waits for a possible second one; a double tap anywhere cancels it.
    void selectAfterDelay(FlipGridViewCell& cell);
    void cancelPendingSelections();

    void updateCurrentPageIndex();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;

    void layoutSubviews() override;

private:
    void rebuild();

    std::shared_ptr<platform::ScrollView> scrollView_;
    // Lends the scroll view a weak handle on this grid as its delegate.
    std::shared_ptr<int> delegateAnchor_ = std::make_shared<int>(0);
    std::weak_ptr<FlipGridViewDataSource> dataSource_;
    std::weak_ptr<FlipGridViewDelegate> delegate_;
    unsigned numberOfRows_ = 3;
    unsigned numberOfColumns_ = 2;
    unsigned cellMargin_ = 5;
    int layoutStyle_ = Vertical;
    bool refresh_flag_ = false;
    bool more_flag_ = false;
    bool isLoadingMore_ = false;
    bool isRefresh_ = false;
    unsigned currentPageIndex_ = 0;
    unsigned numberOfPages_ = 0;
    unsigned numberOfTatalRows_ = 0;
    bool needsReload_ = true;
    platform::Size builtSize_;
    std::vector<platform::TimerHandle> pendingSelections_;
};

} // namespace hs
