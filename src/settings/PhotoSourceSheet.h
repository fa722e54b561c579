#pragma once
// The photo source choice of the profile and the feedback form: an action
// sheet with "拍照" and "从相册上传", then the platform's picker for that
// source, or the alert "当前设备不支持此功能" when the device has none.
#include <memory>
#include <string>

namespace platform {
class ImagePickerControllerDelegate;
class View;
class ViewController;
} // namespace platform

namespace hs {

class PhotoSourceSheet {
public:
    static constexpr const char* kCameraTitle = "拍照";
    static constexpr const char* kLibraryTitle = "从相册上传";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kUnsupported = "当前设备不支持此功能";

    // Shows the sheet titled `title` over `over`; the picker is presented by `host`.
    static void show(platform::ViewController& host, const platform::View& over, const std::string& title,
        bool allowsEditing, std::weak_ptr<platform::ImagePickerControllerDelegate> delegate);
};

} // namespace hs
