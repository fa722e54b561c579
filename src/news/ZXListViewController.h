#pragma once
// A news topic's article list, 25 entries a page in the server's order: pulled
// down it reads page 1 again (a load-more still running is dropped), scrolled
// by the person to within 200 points of its end, to the end or beyond it, it
// reads the next page by itself, once while it is on its way (its own footer,
// FALoadMoreTableViewFooter, shows "正在加载"), until one brings fewer than 25;
// a list shorter than the screen never asks for more. The button
// at the right of the bar names the chosen city ("zx_city", shared by every
// topic), which is not sent: it names the stored first page, so each topic and
// city has its own page for reading without a network. A row opens the article.
#include "clients/news/ZXItem.h"
#include "platform/ui/ListPopup.h"
#include "screenkit/RecordListVC.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
}

namespace hs {

class FALoadMoreTableViewFooter;

class ZXListViewController : public RecordListVC<ZXItem> {
public:
    static constexpr const char* kCityKey = "zx_city";
    static constexpr const char* kCityListTitle = "选择城市";
    static constexpr double kRowHeight = 60;

    struct City {
        long long id = 0;
        std::string name;
    };
    // The 17 cities, "全省" (10) first.
    static const std::vector<City>& cities();

    ZXListViewController();
    ~ZXListViewController() override;

    void setCid(long long topicId) { cid_ = topicId; }
    long long cid() const { return cid_; }
    const City& chosenCity() const { return chosen_; }

    void viewDidLoad() override;
    void headerRereshing() override { reloadFirstPage(); }
    void tapCityButton();
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }

    // NO while a page request runs, and after a failed next page until the
    // person's next drag; else whether the table is in the footer's zone.
    bool needLoadMore();
    // NO while a page request runs; else whether the footer is enabled.
    bool mayLoadMore() const;
    // The next page, when no request runs, rows are shown and a page arrived.
    void loadMore();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;

    const std::shared_ptr<FALoadMoreTableViewFooter>& loadMoreFooterView() const { return faFooter_; }
    const std::shared_ptr<platform::Button>& cityButton() const { return cityButton_; }
    const std::shared_ptr<platform::ListPopup>& cityList() const { return cityList_; }

protected:
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const ZXItem& record, int row) override;
    void didSelectRecord(const ZXItem& record, int row) override;
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    int pageSize() const override;

private:
    void chooseCity(int index);
    // A page request ended (also one whose reply was dropped): the footer
    // follows the list's state again, its spinner at rest.
    void pageArrived(int page, bool ok);
    void setRightNavItem(const std::string& text);

    long long cid_ = 0;
    City chosen_;
    // The row of the chosen city; -1 for one restored from the store, which
    // counts as another even when it names the same city.
    int chosenIndex_ = -1;
    std::shared_ptr<platform::Button> cityButton_;
    std::shared_ptr<platform::ListPopup> cityList_;
    std::shared_ptr<FALoadMoreTableViewFooter> faFooter_;
    // A next page failed: the finger that brought it, still past the end, would
    // ask again at each move (at once without a network); the next drag asks.
    bool retryWaitsForDrag_ = false;
};

} // namespace hs
