#pragma once
// The searchable message box (the favourites from the micro-campus tab): one box
// of the current month with a search bar above the list; every appearance
// reads the plain first page again, the search key asks a first page with it.
// No month switch, no writing, no deletion, no unread counts.
#include "screenkit/RecordListVC.h"
#include "clients/familyschool/SMSMsg.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SelfDelegate.h"

#include <memory>
#include <string>

namespace platform {
class ProgressHud;
}

namespace hs {

class DailyDrawHook;

class FamilySchoolViewController2 : public RecordListVC<SMSMsg>, public platform::SearchBarDelegate {
public:
    static constexpr const char* kCancelTitle = "取消";
    static constexpr double kSearchViewHeight = 44;
    static constexpr const char* kNoMoreText = "已没有更多数据";
    static constexpr int kFullFirstPage = 10;

    FamilySchoolViewController2();
    ~FamilySchoolViewController2() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& smstype() const { return smstype_; }
    const std::string& commandType() const { return commandType_; }
    const std::shared_ptr<platform::SearchBar>& searchBar() const { return searchBar_; }

    // --- search bar
    bool searchBarShouldBeginEditing(platform::SearchBar& bar) override;
    void searchBarTextDidEndEditing(platform::SearchBar& bar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& bar) override;
    void searchBarSearchButtonClicked(platform::SearchBar& bar) override;

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    double estimatedHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

protected:
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const SMSMsg& record, int row) override;
    void didSelectRecord(const SMSMsg& record, int row) override;
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    // A first page of ten or more may have more after it; further pages follow
    // until one comes back empty, which says "已没有更多数据".
    bool hasMoreAfter(int page, int count) override;
    bool loadsFirstPageOnLoad() const override { return false; }
    void pageFailed(int page, const CallError& error) override;

private:
    // The row's record with its heights worked out (the first time its row is asked about).
    const SMSMsg& measuredRecord(int row);
    std::string smstype_;
    std::string commandType_;
    std::string loctime_;
    // The key of the next first page ("" for a plain page).
    std::string searchKey_;
    std::shared_ptr<platform::SearchBar> searchBar_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::weak_ptr<platform::ProgressHud> loading_;
    platform::SelfDelegate self_;
};

} // namespace hs
