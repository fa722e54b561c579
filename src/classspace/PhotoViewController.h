#pragma once
// The page of one photo of a first-generation album: its caption, source and
// comment count, the large picture (a tap opens it in the gallery), a button
// to the photo's comments, and a comment entry whose keyboard carries "发表评论". The grid hands the page the
// photo's record. A comment is sent with "addalbumcomment" for this photo; the
// overlay "正在发送..." ends with the reply, a comment taken raises the count
// and empties the entry, one refused or not delivered keeps its text.
#include "widgets/KeyboardMotion.h"
#include "clients/classspace/AlbumDetailInfo.h"
#include "core/RequestSlot.h"

#include "platform/ui/PhotoGalleryViewController.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
struct Notification;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class PhotoViewController : public platform::ViewController,
                            public platform::PhotoGalleryDelegate,
                            public platform::TextFieldDelegate {
public:
    static constexpr const char* kSendingText = "正在发送...";
    static constexpr const char* kSendTitle = "发表评论";
    static constexpr const char* kEmptyText = "内容不能为空。";
    static constexpr const char* kSentText = "评论成功";
    static constexpr const char* kRefusedTitle = "评论失败";

    PhotoViewController();
    ~PhotoViewController() override;

    void setEntity(const AlbumDetailInfo& photo) { entity_ = photo; }
    const AlbumDetailInfo& entity() const { return entity_; }

    void viewDidLoad() override;

    // Opens the photo's comments.
    void commit();
    // The entry's send button.
    void dismissKeyBoard();
    // Opens the photo in the gallery.
    void showPic();
    // A tap on the page: editing ends.
    void backTap();
    // The return key of the comment field: the field gives up the keyboard.
    void textFiledReturnEditing(platform::TextField& field);
    // The back button: the stack this page is the root of goes.
    void backPage();
    // Kept from the page's design, which gives them nothing to do: the photo
    // comes with setEntity() and no notification reaches the page.
    void showUser();
    void gotoShow();
    // The older chat screen over the page, in a stack of its own. The page
    // listens for no chat banner, so only a caller of its own shows it.
    void ShowNotifitionPage();

    bool textFieldShouldReturn(platform::TextField& field) override;
    int numberOfPhotosForPhotoGallery(platform::PhotoGalleryViewController&) override;
    platform::PhotoSourceType sourceTypeForPhotoAtIndex(platform::PhotoGalleryViewController&, int) override;
    std::string urlForPhotoSize(platform::PhotoGalleryViewController&, platform::PhotoSize, int index) override;

    const std::shared_ptr<platform::Label>& captionLabel() const { return photo_desc_; }
    const std::shared_ptr<platform::Label>& countLabel() const { return comment_count_; }
    const std::shared_ptr<platform::TextField>& commentField() const { return comment_; }
    const std::shared_ptr<platform::ImageView>& photoView() const { return photo_; }
    long long commentCount() const { return commentCount_; }
    bool isSending() const { return send_.isBusy(); }

private:
    void showCount();

    AlbumDetailInfo entity_;
    long long commentCount_ = 0;
    std::vector<std::string> networkImages_;
    std::shared_ptr<platform::PhotoGalleryViewController> networkGallery_;
    std::shared_ptr<platform::Label> photo_desc_;
    std::shared_ptr<platform::Label> source_;
    std::shared_ptr<platform::Label> comment_count_;
    std::shared_ptr<platform::ImageView> photo_;
    std::shared_ptr<platform::TextField> comment_;
    KeyboardMotion::Lift keyboardLift_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
