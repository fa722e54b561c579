#pragma once
// The address tab of the older swipe-tab shell: the signed-in user's contacts
// as one flat list (each person once, at the place of its first group), with a
// call and a text-message button per person. Contact type "2" is a parent's tab
// page under a header with the photo, the name, the current class with its class
// switch and shortcuts into other pages of the older shell; "1" is a teacher's
// address book presented on its own, titled "通讯录", that closes with its back
// button.
#include "clients/addressbook/ContactGroupList.h"
#include "core/RequestSlot.h"
#include "screenkit/BaseViewController.h"
#include "widgets/LPFriendCell.h"
#include "widgets/OlderClassSwitch.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class ProgressHud;
struct Notification;
} // namespace platform

namespace hs {

class TabAddrListViewController : public BaseViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public LPFriendCellDelegate {
public:
    static constexpr const char* kTeacherTitle = "通讯录";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kClassFailureTitle = OlderClassSwitch::kClassFailureTitle;
    static constexpr const char* kSwitchClose = OlderClassSwitch::kSwitchClose;
    static constexpr const char* kContactsNotification = "ContactViewControllerNotification";
    static constexpr const char* kShowPageNotification = "TabMainShowViewNotification";
    static constexpr const char* kSwipeNotification = "SwipeTabPageMove";
    static constexpr double kRowHeight = 64;

    // "1" the teacher's address book, "2" the parent's tab page.
    explicit TabAddrListViewController(std::string contactType = "2");
    ~TabAddrListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void adjustViewForTeacherAddrlist();
    void backPage();
    void getContactGroupData(const std::string& type, const std::string& grouptype);
    // The list from the groups a contacts notification carries.
    void gotoShowList(const platform::Notification& notification);

    // The class switch (OlderClassSwitch): the arrow turns, then the classes are offered.
    void changeclass();

    // The header's shortcuts into the older shell's pages.
    void addDissus();
    void disscuss();
    void addPhoto();
    void photoList();
    void addChat();
    void handleSwipeFrom(platform::GestureRecognizer& recognizer);
    void loadProfile();

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(m_arrTeacher_.size()); }
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;

    // A tap on a row outside its call and text buttons: the row is no page.
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    // The contact rows' layout, made on first use and kept.
    const LPBaseCell::Nib& followerCellNib();

    void lpCellDidtelClicked(LPFriendCell& cell) override;
    void lpCellDidmailClicked(LPFriendCell& cell) override;
    // Nothing: the row only offers its call and text buttons.
    void lpCellDidClicked(LPFriendCell& cell);

    const std::string& contactType() const { return contactType_; }
    const std::vector<ContactGroupMember>& contacts() const { return m_arrTeacher_; }
    int32_t rotationCount() const { return classSwitch_ ? classSwitch_->rotationCount() : 0; }
    const std::shared_ptr<platform::TableView>& addrlistTableView() const { return addrlistTableView_; }
    const std::shared_ptr<platform::Label>& className() const { return className_; }
    const std::shared_ptr<platform::Label>& userName() const { return userName_; }
    const std::shared_ptr<platform::Button>& changeClassButton() const { return changeClass_; }
    std::shared_ptr<platform::ListPopup> classSwitch() const { return classSwitch_ ? classSwitch_->popup() : nullptr; }
    bool isBusy() const { return contacts_.isBusy() || (classSwitch_ && classSwitch_->isBusy()); }

private:
    void buildHeader();
    void classChosen();
    void post(const char* name, const char* code);
    const ContactGroupMember* contactAt(const LPFriendCell& cell) const;

    std::string contactType_;
    std::vector<ContactGroupMember> m_arrTeacher_;
    std::optional<LPBaseCell::Nib> followerCellNib_;
    std::shared_ptr<platform::TableView> addrlistTableView_;
    std::shared_ptr<platform::View> header_;
    std::shared_ptr<platform::ImageView> skin_top_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> className_;
    std::shared_ptr<platform::Button> changeClass_;
    std::shared_ptr<OlderClassSwitch> classSwitch_;
    std::shared_ptr<platform::ProgressHud> hud_;
    platform::ObserverToken contactsToken_;
    RequestSlot contacts_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
