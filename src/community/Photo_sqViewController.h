#pragma once
// One photo of an older community album: large, with its caption and comment
// count, a comment field of at most 50 characters sent by "发表评论" above the
// keyboard, "举报" to report the photo, "查看评论" for its comments, and a tap on
// the photo to see it full screen. The photo comes by "ShowPhotoNotification".
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include "clients/community/AlbumDetailInfo_sq.h"
#include "core/RequestSlot.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class Photo_sqViewController : public HuoDongBaseVC, public platform::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "查看相片";
    static constexpr size_t kCommentLimit = 50;

    Photo_sqViewController();
    ~Photo_sqViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();
    void onBack() override;

    void setPicInfo(const AlbumDetailInfo_sq& photo) { picInfo_ = photo; }
    const AlbumDetailInfo_sq& picInfo() const { return picInfo_; }
    const std::shared_ptr<platform::TextField>& commentField() const { return comment_; }

    // Sends the comment typed ("发表评论").
    void dismissKeyBoard();

    bool shouldChangeCharactersInRange(
        platform::TextField& field, platform::Utf16Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    void commit();
    void reportBtnClicked();
    void showPic();
    void tell(const std::string& text);

    AlbumDetailInfo_sq picInfo_;
    std::shared_ptr<platform::Label> photo_desc_;
    std::shared_ptr<platform::ImageView> photo_;
    std::shared_ptr<platform::Label> comment_count_;
    std::shared_ptr<platform::TextField> comment_;
    std::shared_ptr<platform::Button> report_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot reportSlot_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
