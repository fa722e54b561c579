#pragma once
// The untyped half of RecordListVC: the pull-to-refresh table screen
// (DragReloadTableViewController) whose refresh asks for page 1, with a
// load-more footer (LoadMoreFooterView) below the rows that asks for the next
// page, both through one replacing request slot; row indexes checked before
// use, and an empty-state text. Lists that page by a tapped last row instead
// ("点击加载更多", the feeds) answer showsLoadMoreRow(). Derive from
// RecordListVC<Record>, not from this.
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "platform/ui/TableView.h"
#include "screenkit/DragReloadTableViewController.h"
#include "screenkit/LoadMoreFooterView.h"

#include <memory>
#include <string>

namespace platform {
class ActivityIndicatorView;
class Label;
} // namespace platform

namespace hs {

class RecordListBase : public DragReloadTableViewController, public LoadMoreFooterViewDelegate {
public:
    // Pages count from 1.
    static constexpr int kFirstPage = 1;
    static constexpr const char* kLoadMoreText = "点击加载更多";
    static constexpr const char* kLoadMoreIdentifier = "LoadMoreCell";
    static constexpr double kLoadMoreRowHeight = 40;

    RecordListBase();
    ~RecordListBase() override;

    void viewDidLoad() override;

    const std::shared_ptr<LoadMoreFooterView>& loadMoreFooter() const { return footer_; }
    // Shown over the table when page 1 came back without records.
    void setEmptyText(const std::string& text);
    const std::string& emptyText() const { return emptyText_; }
    // The last page shown (0 before the first one arrived).
    int currentPage() const { return currentPage_; }
    bool hasMorePages() const { return hasMore_; }
    bool isLoading() const { return pageSlot_.isBusy(); }

    // Asks for page 1 again (replacing any page request that runs).
    void reloadFirstPage();
    // Asks for the next page unless a page request runs or the last page was short.
    void loadNextPage();
    // The tapped last row of a list that pages by rows (shown while more pages exist).
    bool isLoadMoreRow(const platform::IndexPath& path) const;
    // What the load-more row does: its spinner on and the next page asked for,
    // unless a page request runs or the row is not shown.
    void loadMoreByRow();
    bool showsLoadMoreRowNow() const;
    // The spinner of the load-more row (nothing before the row was made).
    const std::shared_ptr<platform::ActivityIndicatorView>& loadMoreIndicator() const { return loadMoreIndicator_; }

    // --- table wiring (subclasses need not touch these)
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    // Pull-to-refresh and the footer's load-more.
    void refresh() override;
    void loadMoreFooterDidTriggerLoadMore(LoadMoreFooterView& footer) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;

protected:
    // Records per page: a shorter page is the last one (unless hasMoreAfter says otherwise).
    virtual int pageSize() const { return 10; }
    // Whether another page may follow `page`, which brought `count` records.
    virtual bool hasMoreAfter(int page, int count) { return count >= pageSize(); }
    // Whether page 1 is asked for when the view loads.
    virtual bool loadsFirstPageOnLoad() const { return true; }
    // A page request failed; the records shown stay.
    virtual void pageFailed(int page, const CallError& error) { }
    // Whether the list pages by a tapped last row instead of the pull-up footer.
    virtual bool showsLoadMoreRow() const { return false; }
    // Whether a first page without records leaves the rows shown (and the paging
    // as it was) instead of emptying the list.
    virtual bool keepsRowsOnEmptyFirstPage() const { return false; }

    // For RecordListVC.
    virtual int recordCount() const = 0;
    virtual platform::TableViewCell::Ptr cellForRow(platform::TableView& table, int row) = 0;
    virtual void didSelectRow(int row) = 0;
    // Starts the request for `page` through `slot` (RecordListVC does it).
    virtual void startPageRequest(RequestSlot& slot, int page) = 0;
    // A page request ended: `count` records arrived (ok), or it failed. An empty
    // first page that kept the rows shown changes neither the page nor the paging.
    void pageEnded(int page, bool ok, int count);

private:
    void load(int page);
    void showEmptyState();
    // Below the last row, or at the bottom of the visible area under a short list.
    void placeFooter();
    bool footerFollowsScrolling() const { return !showsLoadMoreRow() && hasMore_ && currentPage_ >= kFirstPage; }
    platform::TableViewCell::Ptr loadMoreCell(platform::TableView& table);

    std::shared_ptr<LoadMoreFooterView> footer_;
    std::shared_ptr<platform::Label> emptyLabel_;
    std::shared_ptr<platform::ActivityIndicatorView> loadMoreIndicator_;
    std::string emptyText_;
    int currentPage_ = 0;
    bool hasMore_ = true;
    // Last, so that a reply in flight is dropped before anything above goes.
    RequestSlot pageSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
