#pragma once
// The upload page of the first-generation albums: the picture taken, the album
// it goes into (read from "aid" and "aidname" whenever the page comes into
// view, so a choice in the album chooser shows at once; "未选择上传相册" in red
// without one), a caption field, and "上传" that sends the picture with
// "send_photo". A successful upload shows the server's message and closes the
// page; a refused or failed one keeps the picture and the caption for another
// try. A second press while an upload runs is ignored. A tap on the page or
// the caption's return key puts the keyboard away.
#include "widgets/KeyboardMotion.h"
#include "core/RequestSlot.h"

#include "platform/ui/Image.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class UploadPicViewController : public platform::ViewController, public platform::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "上传照片";
    static constexpr const char* kNoAlbumText = "未选择上传相册";
    static constexpr const char* kNoAlbumMessage = "请选择相册，上传相册不能为空。";
    static constexpr const char* kUploadingText = "图片上传中...";
    static constexpr const char* kResultTitle = "上传图片";
    static constexpr const char* kSendTitle = "上传";
    static constexpr const char* kChangeTitle = "选择相册";
    static constexpr const char* kCancelTitle = "取消";

    UploadPicViewController();
    ~UploadPicViewController() override;

    // Takes the picture to upload and shows it (the photo grid hands it over
    // directly, not by a notification any upload page would take).
    void showImg(platform::ImagePtr image);
    const platform::ImagePtr& image() const { return img_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void uploadpic();
    void changeAlbum();
    void cancel();
    // A tap on the page, outside its controls: editing ends.
    void backTap();
    // The caption's return key: the keyboard goes away.
    void dismissKeyBoard();

    bool textFieldShouldReturn(platform::TextField& field) override;

    const std::shared_ptr<platform::Label>& albumName() const { return albumName_; }
    const std::shared_ptr<platform::TextField>& picDesc() const { return picDesc_; }
    bool isUploading() const { return upload_.isBusy(); }

private:
    platform::ImagePtr img_;
    std::string aid_;
    std::string aidname_;
    std::shared_ptr<platform::ImageView> pic_;
    std::shared_ptr<platform::Label> albumName_;
    std::shared_ptr<platform::TextField> picDesc_;
    KeyboardMotion::Lift keyboardLift_;
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
