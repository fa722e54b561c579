#pragma once
// The chat contacts of the contact store under two bottom tabs, "班级联系人"
// (class groups) and "好友" (friends); choosing a row stores its group id under
// "im_groupid". Presented in a navigation controller: it closes with its back
// button, and when it shows again after the older chat screen cleared
// "IMChangeUser"; while visible, "ShowNotifition" presents the older chat screen.
#include "clients/chat/ChatGroup.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {
class Button;
} // namespace platform

namespace hs {

class IMContactListViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "Cell";

    int change_type = 1; // 1 class groups, 2 friends
    std::vector<ChatGroup> grouptablist;
    std::vector<ChatGroup> usertablist;
    std::shared_ptr<platform::TableView> PLTableView;
    std::shared_ptr<platform::View> toolbarView;
    std::shared_ptr<platform::Button> clearButton;
    std::shared_ptr<platform::Button> sureButton;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void backPage();
    void addTableview();
    void addtoolBar();
    void presseClassBtn();
    void pressedFriBtn();
    void ShowNotifitionPage();

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

private:
    const std::vector<ChatGroup>& shownList() const { return change_type == 2 ? usertablist : grouptablist; }
    void setTabImages(const char* left, const char* right);

    platform::ObserverToken showToken_;
};

} // namespace hs
