#pragma once
// Keyword search of one message box (box and category from "commandType" and
// "smstype" as the opener left them) within one month, first pages of 10 and
// further pages of 20. Nothing is asked before the first search. Results reach
// only this screen (a replacing request slot), and their row heights follow the
// opener's rule, so the opener's own list is never touched.
#include "clients/familyschool/SMSMsg.h"
#include "core/RequestSlot.h"
#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ActivityIndicatorView;
class ProgressHud;
class Label;
} // namespace platform

namespace hs {

class SearchViewController;

class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
    // The search went back.
    virtual void SearchViewControllerDidDismiss(SearchViewController&) { }
};

class SearchViewController : public HuoDongBaseVC,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::SearchBarDelegate {
public:
    static constexpr const char* kEmptyKeyword = "输入不可为空";
    static constexpr const char* kNoResults = "没有相关数据";
    static constexpr const char* kFirstPageSize = "10";
    static constexpr double kFavHeaderHeight = 40;
    static constexpr double kLoadMoreRowHeight = 40;

    SearchViewController();
    ~SearchViewController() override;

    void setDelegate(std::weak_ptr<SearchViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    using HeightRule = FamilySchoolTableViewBaseCell::HeightRule;
    void setHeightRule(HeightRule rule) { heightRule_ = rule; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::vector<SMSMsg>& tablist() const { return tablist_; }
    const std::string& smstype() const { return smstype_; }
    const std::string& commandType() const { return commandType_; }
    const std::string& loctime() const { return loctime_; }
    bool hasMore() const { return b_more_; }
    const std::shared_ptr<platform::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<platform::Label>& monthLabel() const { return top_date_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    void doSearch();
    // The header's search button: the keyboard goes down first, whatever the
    // keyword (the bar's own search key keeps it up for an empty one).
    void search_sms();
    void selectDate();
    void triggerLoadMore();
    void onBack() override; // backPage

    void searchBarSearchButtonClicked(platform::SearchBar&) override { doSearch(); }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    double estimatedHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    platform::View::Ptr viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;
    void viewDidAppear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

private:
    bool isFavourites() const;
    // One box request: the first page (cursor "0") or the next one (after
    // the last message's id); its reply comes back to this screen only.
    void getListData(bool further);
    // Takes a page as the kind it was asked as.
    void gotoShowList(std::vector<SMSMsg> page, bool further);
    void monthChanged(const platform::Notification& notification);
    void toast(const std::string& text);

    std::vector<SMSMsg> tablist_;
    std::string commandType_;
    std::string smstype_;
    std::string loctime_;
    bool b_more_ = false;
    bool b_flag_ = false;
    std::string keyString_;
    HeightRule heightRule_ = &SMSMsg::calculateHeight;
    std::shared_ptr<platform::TableView> tableView_;
    platform::View::Ptr tophead_;
    std::shared_ptr<platform::SearchBar> searchBar_;
    std::shared_ptr<platform::Label> top_date_;
    std::shared_ptr<platform::ActivityIndicatorView> loadMoreIndicator_;
    std::weak_ptr<SearchViewControllerDelegate> delegate_;
    platform::ObserverToken monthToken_;
    std::weak_ptr<platform::ProgressHud> loadingHud_;
    platform::SelfDelegate self_;
    RequestSlot pageSlot_{RequestSlot::Policy::ReplaceRunning};
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
