#pragma once
// The resources of one type ("studyres_type", read once) and one subject
// ("studyres_main_type", the title) for the grade chosen in the settings, read
// at each request. Two pages side by side: newest first (tag 1) and most
// downloaded (tag 2, asked for on its first showing); a keyword search (tag 3)
// fills the page shown. Each page has its own request, and its answer goes to
// the page that asked. A pull-up past the last row asks for the rows after it
// (its id as "last_id") and appends them. A first page drops the old rows at
// once, and the table with them. Empty answers say "没有相关数据" (first page)
// or "没有更多数据" (more); failures "通讯失败". A row opens its detail.
#include "clients/resources/LearnResourceItem.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SearchBar.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BarButtonItem;
class Button;
class Label;
class ProgressHud;
class ScrollView;
class View;
} // namespace platform

namespace hs {

class ResoureListViewController : public HuoDongBaseVC,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::SearchBarDelegate {
public:
    static constexpr const char* kTypeKey = "studyres_type";
    static constexpr const char* kSubjectKey = "studyres_main_type";
    static constexpr const char* kNewestTitle = "最新资源";
    static constexpr const char* kMostDownloadedTitle = "下载最多";
    static constexpr const char* kSearchTitle = "搜索";
    static constexpr const char* kCloseSearchTitle = "收起";
    static constexpr const char* kLoading = "加载中...";
    static constexpr const char* kNoData = "没有相关数据";
    static constexpr const char* kNoMoreData = "没有更多数据";
    static constexpr const char* kFailed = "通讯失败";
    static constexpr const char* kBlankSearch = "请输入有效的搜索内容";
    static constexpr const char* kBlankSearchButton = "确认";
    static constexpr double kSortBarHeight = 36;
    enum Tag { Newest = 1, MostDownloaded = 2, Search = 3 };

    ResoureListViewController();
    ~ResoureListViewController() override;

    void viewDidLoad() override;

    void theLastestBtnClicked();
    void theMostDownloadBtnClicked();
    // Shows the page a swipe came to rest on (0 newest, any other most downloaded).
    void btnActionShow(int currentPage);
    // Puts an answer's rows after the page's rows (0 newest, 1 most downloaded).
    void setList(const std::vector<LearnResourceItem>& list, int page);
    // Opens the search bar, or closes it and shows the shown page without its keyword.
    void searchPage();
    // Opens the search bar with `text` and searches the shown page for it.
    void search(const std::string& text);
    // The rows after the last one of the shown page (its first page when it has none).
    void pullUp();

    // 0 newest, 1 most downloaded.
    int shownPage() const { return couponTableShown_ ? 0 : 1; }
    const std::vector<LearnResourceItem>& rows(int page) const
    {
        return pages_[static_cast<size_t>(page)].rows;
    }
    const std::shared_ptr<platform::TableView>& table(int page) const
    {
        return pages_[static_cast<size_t>(page)].table;
    }
    const std::shared_ptr<platform::ScrollView>& pager() const { return pager_; }
    const std::shared_ptr<platform::SearchBar>& searchBar() const { return searchBar_; }
    bool isLoading(int page) const { return pages_[static_cast<size_t>(page)].slot.isBusy(); }

    int numberOfRowsInSection(platform::TableView& table, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;

private:
    struct Page {
        Tag tag = Newest;
        std::string keyword; // the search that fills the page; "" for its own order
        std::vector<LearnResourceItem> rows;
        std::shared_ptr<platform::TableView> table;
        std::shared_ptr<platform::ProgressHud> hud;
        RequestSlot slot{RequestSlot::Policy::ReplaceRunning};
    };

    // Asks for the page's first rows (`more` false) or those after its last row.
    void getListData(int page, bool more);
    int pageOf(const platform::TableView& table) const;
    void showPage(int page);
    void setRightButton(const char* title);

    std::array<Page, 2> pages_;
    bool couponTableShown_ = true;
    bool groupbuyLoaded_ = false;
    std::string studyres_type_;
    std::shared_ptr<platform::Button> couponButton_;
    std::shared_ptr<platform::Button> groupbuyButton_;
    std::shared_ptr<platform::Label> slidLabel_;
    std::shared_ptr<platform::ScrollView> pager_;
    std::shared_ptr<platform::SearchBar> searchBar_;
    std::shared_ptr<platform::View> searchBarBG_;
    platform::SelfDelegate self_;
};

} // namespace hs
