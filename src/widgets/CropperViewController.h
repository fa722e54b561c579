#pragma once
// The avatar crop screen: the picture in a crop frame view with a square
// rectangle; confirming uploads the cut-out as the user's avatar, then posts
// "kChangeAvatar" and closes. It expects to be the root of a navigation
// controller presented modally.
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace hs {

class CropFrameView;

class CropperViewController : public platform::ViewController {
public:
    static constexpr const char* kTitle = "裁剪头像";
    static constexpr const char* kChangeAvatarNotification = "kChangeAvatar";
    static constexpr const char* kUploadingText = "上传中...";
    static constexpr const char* kUploadedText = "上传成功";

    // How a cut-out reaches the community platform as the user's avatar: `done`
    // gets true when a reply came without error. The community client installs
    // it; without one every upload fails.
    using AvatarUploader
        = std::function<void(platform::ImagePtr image, std::function<void(bool succeeded)> done)>;
    static void setAvatarUploader(AvatarUploader uploader);

    // Set before the view loads.
    const platform::ImagePtr& image() const { return image_; }
    void setImage(platform::ImagePtr image) { image_ = std::move(image); }
    const std::shared_ptr<CropFrameView>& cropperView() const { return cropperView_; }
    // The last cut-out.
    const platform::ImagePtr& oneImage() const { return oneImage_; }

    void viewDidLoad() override;

private:
    void onBack();
    void onWrite();
    void uploaded(bool succeeded);

    platform::ImagePtr image_;
    std::shared_ptr<CropFrameView> cropperView_;
    platform::ImagePtr oneImage_;
    bool uploading_ = false;
};

} // namespace hs
