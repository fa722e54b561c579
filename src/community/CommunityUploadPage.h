#pragma once
// The base of the two older community upload pages: the picked photo (given by
// "UploadPicNotification", heard from the page's creation and then while it is
// on screen), the album it goes to ("aid", "aidname", read each time the page
// shows), a caption of at most 30 characters, "选择相册" for the album choice,
// and "上传" in the bar. A tapped chat banner ("ShowNotifition") brings the
// older chat screen over the page while it is on screen.
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/KeyboardMotion.h"

#include "platform/foundation/ObserverToken.h"

#include "platform/ui/Image.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class CommunityUploadPage : public HuoDongBaseVC, public platform::TextFieldDelegate {
public:
    static constexpr const char* kNoAlbum = "未选择上传相册";
    static constexpr size_t kCaptionLimit = 30;

    explicit CommunityUploadPage(std::string title);
    ~CommunityUploadPage() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void onBack() override;
    // The answer to a tapped chat banner: the older chat screen over the page.
    void ShowNotifitionPage();
    // A tap on the page outside its controls, and the caption's Return: editing ends.
    void backTap();
    void dismissKeyBoard();

    const platform::ImagePtr& img() const { return img_; }
    const std::string& aid() const { return aid_; }
    const std::string& aidname() const { return aidname_; }
    const std::shared_ptr<platform::TextField>& captionField() const { return picDesc_; }
    const std::shared_ptr<platform::Label>& albumLabel() const { return albumName_; }

    // "上传".
    virtual void uploadpic() = 0;

    bool shouldChangeCharactersInRange(
        platform::TextField& field, platform::Utf16Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

protected:
    // The album label's colour when an album is chosen.
    virtual platform::Color albumColor() const = 0;
    void tell(const std::string& text);
    void setUploadEnabled(bool on);

private:
    void showImg(const platform::Notification& notification);
    void listenForPhoto();
    void changeAlbum();

    std::string title_;
    platform::ImagePtr img_;
    std::string aid_;
    std::string aidname_;
    std::shared_ptr<platform::ImageView> pic_;
    std::shared_ptr<platform::Label> albumName_;
    std::shared_ptr<platform::TextField> picDesc_;
    std::shared_ptr<platform::Button> uploadButton_;
    platform::SelfDelegate self_;
    platform::ObserverToken photoToken_;
    ChatBannerAnswer chatBanner_;
    KeyboardMotion::Lift lift_;
};

} // namespace hs
