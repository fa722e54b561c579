#pragma once
// How the space tab and the class feed start a photo upload: an image picker
// on the camera or the photo library (editing allowed, so the picker offers its
// square crop; the picture taken is the unedited one), then the upload page with that picture
// turned upright, on the page's navigation stack. A source the device lacks
// gets the alert "当前设备不支持此功能" and no picker. An opener that fixes the
// album hands the picture on itself (setOpener). Any screen may host it; a host
// with the root tab bar hides the bar under the picker.
#include "platform/ui/ImagePickerController.h"

#include <functional>
#include <memory>

namespace hs {

class PhotoUploadPicker : public platform::ImagePickerControllerDelegate,
                          public std::enable_shared_from_this<PhotoUploadPicker> {
public:
    // `host` keeps the picker; the picker refers to it weakly.
    explicit PhotoUploadPicker(platform::ViewController& host);

    // The sheet "上传图片": "拍照" picks from the camera, "从相册上传" from the library.
    void chooseSource();
    // Presents the picker of `source` over the host, or shows the alert.
    void pick(platform::ImagePickerSourceType source);
    // Takes the upright picture once the picker has gone, instead of the
    // registry's upload page for the first personal album.
    void setOpener(std::function<void(platform::ImagePtr)> opener) { opener_ = std::move(opener); }
    // Whether the picker offers its editor (on unless said otherwise).
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }


    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

private:
    std::weak_ptr<platform::ViewController> host_;
    std::function<void(platform::ImagePtr)> opener_;
    bool allowsEditing_ = true;
};

} // namespace hs
