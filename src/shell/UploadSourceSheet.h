#pragma once
// The camera-or-library sheet of the older shell's uploads: the main shell's
// codes 14 and 15 and the springboard's "发照片" and "头像设置" icons. The
// host presents the chosen source's picker with its own delegate.
#include <memory>
#include <string>

namespace platform {
class ImagePickerControllerDelegate;
class ViewController;
} // namespace platform

namespace hs {

class UploadSourceSheet {
public:
    // Shows the sheet titled `title` ("" none) over the host's view.
    static void show(platform::ViewController& host, const std::string& title, bool allowsEditing,
        std::weak_ptr<platform::ImagePickerControllerDelegate> delegate);
};

} // namespace hs
