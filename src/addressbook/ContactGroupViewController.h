#pragma once
// "通讯录", the class address book: the groups of the signed-in user's contacts
// with their member counts; tapping a group opens its members below it, each
// with a call and a text-message button that hand the member's number to the
// phone. Pull down to load again; carries the lucky draw with page "14".
#include "clients/addressbook/ContactGroupList.h"
#include "core/RequestSlot.h"
#include "platform/ui/ExpandableTableView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <vector>

namespace platform {
class Control;
class ProgressHud;
} // namespace platform

namespace hs {

class DailyDrawHook;

class ContactGroupViewController : public HuoDongBaseVC,
                                   public platform::ExpandableTableDataSource,
                                   public platform::ExpandableTableDelegate {
public:
    static constexpr const char* kTitle = "通讯录";
    static constexpr const char* kDrawPageCode = "14";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kMemberIdentifier = "ContactGroupMemberCell";
    static constexpr double kGroupRowHeight = 50;
    static constexpr double kMemberRowHeight = 44;
    enum Tag { kNameTag = 1000, kSmsTag = 2000, kCallTag = 3000 };

    ContactGroupViewController();
    ~ContactGroupViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void headerRereshing() override { getDataList(); }
    void getDataList();
    // The buttons of a member row: the member the button carries now.
    void onCall(platform::Control& button);
    void onSms(platform::Control& button);
    // An empty, clear footer: no separator lines below the last row.
    static void setExtraCellLineHidden(platform::TableView& table);

    int numberOfRowsInSection(platform::ExpandableTableView&, int section) override;
    int numberOfSubRowsAtIndexPath(platform::ExpandableTableView&, const platform::IndexPath& path) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::ExpandableTableView& table, const platform::IndexPath& path) override;
    platform::TableViewCell::Ptr cellForSubRowAtIndexPath(
        platform::ExpandableTableView& table, const platform::SubRowPath& path) override;
    double heightForRowAtIndexPath(platform::ExpandableTableView&, const platform::IndexPath&) override
    {
        return kGroupRowHeight;
    }
    double heightForSubRowAtIndexPath(platform::ExpandableTableView&, const platform::SubRowPath&) override
    {
        return kMemberRowHeight;
    }

    // The member count a group row shows ("%d" of the count read as an integer).
    static int shownCount(const ContactGroupList& group);

    const std::vector<ContactGroupList>& arrayList() const { return arrayList_; }
    const std::shared_ptr<platform::ExpandableTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    bool isLoading() const { return load_.isBusy(); }

private:
    void loadEnded();

    std::vector<ContactGroupList> arrayList_;
    std::shared_ptr<platform::ExpandableTableView> tableView_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::ProgressHud> hud_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
