#pragma once
// What the springboard's icons and the drawer's tab strip do, shared by every
// screen that carries them (the older grid home and the micro-campus hub): an
// icon of the space, study or me menu by its "category" and "index" (each
// screen presented modally in a navigation stack of its own), the drawer
// toggle, the exit sheet, the sign-in screen, the sign-out, version and about
// alerts, clearing the cache, and the album-photo or avatar upload from the
// camera or the library. The host screen owns it; it acts while the host lives.
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"

#include "platform/foundation/Json.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class DrawerController;
class ProgressHud;
} // namespace platform

namespace hs {

class SpringBoardActions : public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kBundleVersion = "6.8.2";
    static constexpr const char* kCheckingText = "正在检查最新版本.";
    static constexpr const char* kClearingText = "正在清空缓存.";
    static constexpr const char* kClearedText = "缓存已清空";
    static constexpr const char* kUpToDateText = "已经是最新版本";
    static constexpr double kClearingSeconds = 3.0;
    static constexpr const char* kUploadingText = "上传中...";
    static constexpr const char* kUploadedText = "上传成功";
    static constexpr const char* kUploadFailedText = "上传失败";
    static constexpr const char* kChangeAvatar = "kChangeAvatar";
    static constexpr double kUploadedSeconds = 1.0;

    // What the me menu's "关于" icon does: the about page, or the alert naming the version.
    enum class About { Page, Alert };

    SpringBoardActions(platform::ViewController& host, About about);
    ~SpringBoardActions() override;

    // An icon of category "2" (space), "3" (study) or "4" (me); false for any other category.
    bool select(const platform::Json& item);

    // The drawer that holds the host, if any.
    platform::DrawerController* drawer() const;
    void openDrawer();
    void closeDrawer();
    // A new activities home becomes the drawer's centre.
    void showActivitiesInDrawer();
    // "退出": "关闭应用" ends the program, "退出登录" takes the drawer (or the host) away.
    void showExitSheet();
    // Presents a new sign-in screen in a navigation stack of its own.
    void onReLogin();

    // "注销": its first button "确定" hides every overlay and takes the host away.
    void confirmLogout();
    void checkVersion();
    // "关于" with "朗悦客户端 v…" and "确定".
    void showAboutAlert();
    static std::string aboutText();
    void clearCache();
    // Empties the temporary folder, and the signed-in user's download folder.
    static void removeTempFile();
    static void removeDocumentFile();
    // Opens the update address when it is http or https.
    static bool openUpdateAddress(const std::string& url);

    // The camera-or-library sheet: 0 a photo for an album ("上传图片"), 1 the
    // avatar ("更新头像"). A picked photo opens the upload page; a picked
    // avatar is uploaded at once and posts "kChangeAvatar" once it is stored.
    void uploadpic();
    // The sheet's two answers: the camera's or the library's picker, or the
    // alert "当前设备不支持此功能" when the device has no such source.
    void snapImage();
    void pickImage();
    void setUploadPicType(int type) { uploadPicType_ = type; }
    int uploadPicType() const { return uploadPicType_; }
    bool isUploadingAvatar() const { return avatarUpload_.isBusy(); }
    // The last offered update: its address and whether it is forced.
    const std::string& updateAddress() const { return updateversionurl_; }
    bool forceUpdate() const { return forceUpdate_; }

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    // Presents `screen` from the host in a navigation stack of its own.
    void present(const platform::ViewController::Ptr& screen, bool hideBar = false);

private:
    platform::View& view() const { return *host_.view(); }
    void presentPicker(platform::ImagePickerSourceType source);
    void uploadAvatar(const platform::ImagePtr& picture);
    void avatarUploaded(const ServiceResult<platform::Json>& reply);

    platform::ViewController& host_;
    About about_;
    int uploadPicType_ = 0;
    std::string updateversionurl_;
    bool forceUpdate_ = false;
    std::shared_ptr<platform::ProgressHud> uploadHud_;
    RequestSlot versionQuery_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot avatarUpload_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
