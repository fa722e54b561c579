#pragma once
// The preview of a picture attached to a post, presented in its own
// navigation controller, with a delete button. The creator posts
// "ShowPhotoVCNotification" with the picture before presenting it; a confirmed
// deletion posts "DeletePicNotification" for the compose screen.
#include "screenkit/ChatBannerAnswer.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace platform {
class ImageView;
struct Notification;
} // namespace platform

namespace hs {

class ShowPhotoViewController : public platform::ViewController, public platform::AlertViewDelegate {
public:
    static constexpr const char* kShowPhotoNotification = "ShowPhotoVCNotification";
    static constexpr const char* kDeletePicNotification = "DeletePicNotification";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kDeleteMessage = "您确定要删除此图片?";

    // Observes "ShowPhotoVCNotification" for its whole life.
    ShowPhotoViewController();

    const platform::ImagePtr& image() const { return image_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the preview is on screen: the older chat screen over it.
    void ShowNotifitionPage();
    void clickedButtonAtIndex(platform::AlertView& alert, int buttonIndex) override;

private:
    void show(const platform::Notification& notification);
    void backPage();
    void deletePic();

    platform::ImagePtr image_;
    std::shared_ptr<platform::ImageView> imageView_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
