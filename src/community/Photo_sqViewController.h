#pragma once
// One photo of an older community album: large, with its caption and comment
// count, a comment field of at most 50 characters sent by "发表评论" above the
// keyboard, "举报" to report the photo, "查看评论" for its comments, and a tap on
// the photo to see it full screen. The photo comes by "ShowPhotoNotification".
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include "clients/community/AlbumDetailInfo_sq.h"
#include "core/RequestSlot.h"

#include "platform/ui/PhotoGalleryViewController.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class Photo_sqViewController : public HuoDongBaseVC,
                               public platform::TextFieldDelegate,
                               public platform::PhotoGalleryDelegate {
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
    // The photo large in the photo gallery.
    void showPic();
    // The comment field gives up the keyboard (its return key).
    void textFiledReturnEditing();
    // A tap on the page outside its controls ends editing.
    void backTap();
    const std::shared_ptr<platform::PhotoGalleryViewController>& networkGallery() const { return networkGallery_; }

    // The gallery's photo source: the large photo from the network.
    int numberOfPhotosForPhotoGallery(platform::PhotoGalleryViewController&) override;
    platform::PhotoSourceType sourceTypeForPhotoAtIndex(platform::PhotoGalleryViewController&, int) override;
    std::string urlForPhotoSize(platform::PhotoGalleryViewController&, platform::PhotoSize, int index) override;

    bool shouldChangeCharactersInRange(
        platform::TextField& field, platform::Utf16Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    void commit();
    void reportBtnClicked();
    // The page moves up while the keyboard shows, so that the field stays in sight.
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);
    // "ShowPhotoNotification": the photo to show, taken until the page is on screen.
    void gotoShow(const platform::Notification& notification);
    void tell(const std::string& text);

    AlbumDetailInfo_sq picInfo_;
    std::shared_ptr<platform::Label> photo_desc_;
    std::shared_ptr<platform::ImageView> photo_;
    std::shared_ptr<platform::Label> comment_count_;
    std::shared_ptr<platform::TextField> comment_;
    std::shared_ptr<platform::Button> report_;
    std::vector<std::string> networkImages_;
    std::shared_ptr<platform::PhotoGalleryViewController> networkGallery_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot reportSlot_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
