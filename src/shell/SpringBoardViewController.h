#pragma once
// The older grid home: one of five menus (activities, micro-campus, space,
// learning resources, me) as a springboard grid, filtered by the user type.
// An icon opens its screen modally by class name, or runs a small action
// (sign-out, version check, avatar or album upload, clearing the cache). The
// drawer button toggles the side drawer that holds this page. An outside tab
// strip may switch it with `tabbarDidClicked` (0 the activities home as the
// drawer's centre, 1 to 4 a menu, 5 the exit sheet); `onReLogin` presents a
// new sign-in screen.
#include "widgets/SpringBoardView.h"

#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "screenkit/BadgeTabScreen.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DrawerController;
class ImageView;
class Label;
class ProgressHud;
} // namespace platform

namespace hs {

class SpringBoardViewController : public platform::ViewController,
                                  public SpringBoardViewDataSource,
                                  public SpringBoardViewDelegate,
                                  public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kClearingText = "正在清空缓存.";
    static constexpr const char* kClearedText = "缓存已清空";
    static constexpr const char* kUpToDateText = "已经是最新版本";
    static constexpr double kClearingSeconds = 3.0;
    static constexpr const char* kUploadingText = "上传中...";
    static constexpr const char* kUploadedText = "上传成功";
    static constexpr const char* kUploadFailedText = "上传失败";
    static constexpr const char* kChangeAvatar = "kChangeAvatar";
    static constexpr double kUploadedSeconds = 1.0;

    SpringBoardViewController();
    ~SpringBoardViewController() override;

    static const std::array<std::string, 5>& menuList();
    static const std::array<std::string, 5>& menuImage();
    // The items of menu 0 to 4 for a user type; nothing for any other menu.
    static std::vector<platform::Json> itemsFor(int menu, const std::string& userType);

    void setTabbarIndex(long long index) { tabbarIndex_ = index; }
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const;
    std::string tabImageName() const;

    void reloadByType(int menu);
    // A tab of an outside tab strip, by its tag.
    void tabbarDidClicked(int tag);
    // Presents a new sign-in screen in a navigation stack of its own.
    void onReLogin();
    // The chat list made at load (kept for the page's life).
    const platform::ViewController::Ptr& imTableViewController() const { return imTableViewController_; }
    void changeTitle(const std::string& title);
    void openDrawer();
    void clearCache();
    void checkVersion();
    // The camera-or-library sheet: 0 a photo for an album ("上传图片"), 1 the
    // avatar ("更新头像"). A picked photo opens the upload page; a picked
    // avatar is uploaded at once and posts "kChangeAvatar" once it is stored.
    void uploadpic();
    void setUploadPicType(int type) { uploadPicType_ = type; }
    int uploadPicType() const { return uploadPicType_; }
    bool isUploadingAvatar() const { return avatarUpload_.isBusy(); }
    // Opens the update address when it is http or https.
    static bool openUpdateAddress(const std::string& url);

    const std::vector<platform::Json>& itemArray() const { return itemArray_; }
    const std::shared_ptr<SpringBoardView>& springView() const { return springView_; }
    const std::shared_ptr<platform::Label>& labelTitle() const { return labelTitle_; }

    long long numberOfRowsInSpringBoardView(SpringBoardView&) override;
    platform::Json detailListContentItem(SpringBoardView&, long long row) override;
    void springBoardDidSelectRowAtAttribute(SpringBoardView&, const platform::Json& attributes) override;

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void present(const platform::ViewController::Ptr& screen, bool hideBar = false);
    void openFamilySchool(const std::string& title);
    void chooseMessages(const std::string& index, const platform::Json& item);
    void confirmLogout();
    platform::DrawerController* drawer();
    void showExitSheet();
    void reloadSkin();
    void uploadAvatar(const platform::ImagePtr& picture);
    void avatarUploaded(const ServiceResult<platform::Json>& reply);

    long long tabbarIndex_ = 0;
    int uploadPicType_ = 0;
    std::string updateversionurl_;
    bool forceUpdate_ = false;
    std::vector<platform::Json> itemArray_;
    std::shared_ptr<SpringBoardView> springView_;
    std::shared_ptr<platform::ImageView> titleBar_;
    std::shared_ptr<platform::Label> labelTitle_;
    std::shared_ptr<platform::ProgressHud> uploadHud_;
    platform::ViewController::Ptr imTableViewController_;
    RequestSlot versionQuery_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot avatarUpload_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
