#pragma once
// The photo choice of the older community pages: the sheet "上传图片" (camera
// or library), the picker, and the hand-over of the picked photo to an upload
// page, which is presented over the host once the picker has gone.
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace hs {

class CommunityPhotoPicker : public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kUploadPicNotification = "UploadPicNotification";

    // Builds what is presented for the picked photo.
    using HandOver = std::function<platform::ViewController::Ptr(const platform::ImagePtr&)>;

    // Shows the sheet in `host`'s view; `handOver` runs for a picked photo.
    void choose(platform::ViewController& host, HandOver handOver);

    // `page` as the root of a new navigation stack, after "UploadPicNotification"
    // has given it the photo.
    static platform::ViewController::Ptr handOver(
        const platform::ViewController::Ptr& page, const platform::ImagePtr& picture);

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

private:
    platform::ViewController* host_ = nullptr;
    std::weak_ptr<void> hostLife_;
    HandOver handOver_;
    platform::SelfDelegate self_;
};

} // namespace hs
