#pragma once
// The profile "个人信息": the avatar row (a new picture is taken or picked on
// the spot, square-cropped, and uploaded), and the password and nickname
// screens. The account kind and `isQlnJump` (account management opened it for
// a bound service account) choose where the avatar is read from and uploaded
// to: the user centre, or the community platform. Carries the daily lucky
// draw, page "28".
//
// A service account's upload first asks the user centre for its binding; the
// binding reply's user id and token are used for that one upload and stored
// nowhere. Every failed upload ends with the overlay gone and "修改头像失败".
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"
#include "screenkit/ScreenParams.h"

#include "platform/ui/ImagePickerController.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace platform {
class ProgressHud;
}

namespace hs {

class DailyDrawHook;
class personalTableViewCell;

class personalViewController : public HuoDongBaseVC,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kTitle = "个人信息";
    static constexpr const char* kDrawPageCode = "28";
    static constexpr const char* kAvatarTitle = "头像";
    static constexpr const char* kPasswordTitle = "修改密码";
    static constexpr const char* kNicknameTitle = "修改昵称";
    static constexpr const char* kSheetTitle = "更新头像";
    static constexpr const char* kUploading = "上传中...";
    static constexpr const char* kUploaded = "上传成功";
    static constexpr const char* kUploadFailed = "修改头像失败";
    static constexpr const char* kPlaceholderAvatar = "avatar_0";
    static constexpr const char* kChangeAvatar = "kChangeAvatar";

    personalViewController();
    ~personalViewController() override;

    void setIsQlnJump(bool on) { isQlnJump_ = on; }
    bool isQlnJump() const { return isQlnJump_; }
    int uploadPicType() const { return uploadPicType_; }
    const std::string& loginName() const { return loginName_; }
    const std::string& userId1() const { return userId1_; }
    const std::string& qlnUserId1() const { return qlnUserId1_; }
    const std::shared_ptr<platform::TableView>& personTableView() const { return table_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The picture source sheet of the avatar row.
    void uploadpic();
    // Uploads `picture` (already square) by account kind and `isQlnJump`.
    void uploadAvatar(const platform::ImagePtr& picture);
    void onChangeAvatar();

    int numberOfRowsInSection(platform::TableView&, int) override { return 3; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override
    {
        return path.row == 0 ? 52 : 45;
    }
    double heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    double heightForFooterInSection(platform::TableView&, int) override { return 1; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    void didFinishPickingMedia(
        platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

private:
    // The table over the whole view, then the user's record.
    void CreatTableView();
    void fetchUser();
    void loadAvatar(platform::ImageView& view);
    // Loads the avatar at `address` into `view`, keeping the address (and, once
    // it has come, the picture) in `Global` as the signed-in user's photo.
    static void showAvatar(platform::ImageView& view, const std::string& address);
    void uploadToUserCentre(const platform::ImagePtr& picture, const std::string& userId,
        const std::optional<std::string>& token);
    void uploadFailed();
    void hideOverlay();
    void presentModally(const std::string& className, const ScreenParams& params);

    bool isQlnJump_ = false;
    int uploadPicType_ = 0;
    std::string loginName_;
    std::string userId1_;
    std::string qlnUserId1_;
    std::shared_ptr<platform::TableView> table_;
    // The avatar row, kept so that the answer of its request reaches the row shown.
    std::shared_ptr<personalTableViewCell> avatarRow_;
    std::shared_ptr<platform::ProgressHud> overlay_;
    std::shared_ptr<DailyDrawHook> draw_;
    RequestSlot user_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot avatar_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
