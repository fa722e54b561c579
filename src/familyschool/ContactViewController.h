#pragma once
// The recipient picker "选取联系人": the contact groups of the current message
// category as sections that open and close, members ticked one by one, a group
// at once or everybody at once. Confirming posts "ShowContactNotification"
// with a `ContactSelection`, sent by the picker itself, so the screen that
// opened it observes that name from this picker only; then it leaves.
#include "clients/addressbook/ContactGroupList.h"
#include "core/RequestSlot.h"
#include "screenkit/ChatBannerAnswer.h"
#include "familyschool/MutableSelectViewController.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class ImageView;
} // namespace platform

namespace hs {

class ContactItem;
class ContactSelection;

class ContactViewController : public HuoDongBaseVC,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public MutableSelectViewControllerDelegate {
public:
    static constexpr const char* kShowContactNotification = "ShowContactNotification";
    static constexpr const char* kTitle = "选取联系人";
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr double kConfirmWidth = 52;
    static constexpr const char* kSelectAllTitle = "全选";
    static constexpr const char* kReloadTitle = "同步";
    static constexpr double kHeaderHeight = 40;

    ContactViewController();
    ~ContactViewController() override;

    void viewDidLoad() override;

    // The group query type for a message category: notices ("3") ask "4".
    static std::string queryTypeFor(const std::string& category);

    // Actions.
    void finishSelectContact();
    void onFinish() { finishSelectContact(); }
    void pressSelectAll();
    void pressTongbu();
    void pressClickbg(platform::Control& sender); // tag: the section
    void siginButtonClick(platform::Control& sender); // tag: the section

    const std::vector<ContactGroupList>& tablist() const { return tablist_; }
    const std::vector<std::vector<std::shared_ptr<ContactItem>>>& dataArray() const { return dataArray_; }
    bool isAllSelected() const;
    // The last confirmed selection: the chosen items and their three texts
    // (class ids, member ids, names), as posted.
    const std::vector<std::shared_ptr<ContactItem>>& selectArray() const { return selectArray_; }
    const std::string& recivclassid() const { return recivclassid_; }
    const std::string& recvid() const { return recvid_; }
    const std::string& recvallname() const { return recvallname_; }

    // The multiple-selection list asks its opener for a group: a new, empty one.
    ContactGroupList passValue() override { return {}; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    // Table.
    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override;
    platform::View::Ptr viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

private:
    void requestGroups();
    void takeGroups(std::vector<ContactGroupList> groups);
    void setConfirmCount(int count);
    void leave();
    std::shared_ptr<ContactItem> itemAt(const platform::IndexPath& path) const;

    RequestSlot query_{RequestSlot::Policy::ReplaceRunning};
    std::vector<ContactGroupList> tablist_;
    std::vector<std::vector<std::shared_ptr<ContactItem>>> dataArray_;
    platform::View::Ptr headview_;
    std::shared_ptr<platform::Button> selectallButton_;
    std::shared_ptr<platform::ImageView> selectallImageView_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Button> confirmButton_;
    ChatBannerAnswer chatBanner_;
    std::vector<std::shared_ptr<ContactItem>> selectArray_;
    std::string recivclassid_;
    std::string recvid_;
    std::string recvallname_;
};

} // namespace hs
