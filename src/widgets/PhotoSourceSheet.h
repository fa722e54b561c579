#pragma once
// The photo source choice of every screen that takes a photo: an action sheet
// with "拍照" and "从相册上传", then the platform's picker for that source,
// presented by the screen with the screen's delegate (which decides what a
// picked photo becomes), or an alert when the device has no such source.
// Screens keep their own sheet title and alert texts.
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class ImagePickerControllerDelegate;
enum class ImagePickerSourceType;
class View;
class ViewController;
} // namespace platform

namespace hs {

class PhotoSourceSheet {
public:
    static constexpr const char* kTitle = "上传图片";
    static constexpr const char* kCameraTitle = "拍照";
    static constexpr const char* kLibraryTitle = "从相册上传";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kUnsupported = "当前设备不支持此功能";
    static constexpr const char* kNoCamera = "该设备不支持拍照功能";

    struct Options {
        std::string title = kTitle;
        bool allowsEditing = false;
        // The alert shown when the device lacks the chosen source.
        std::string unsupportedTitle = "提示";
        std::string unsupportedMessage = kUnsupported;
        std::string unsupportedButton = "确定";
        // The library picker's bar colour (none: the platform's own).
        std::optional<platform::Color> libraryBarTint;
    };
    // The older chat and discussion screens' alert: "该设备不支持拍照功能" with "好", untitled.
    static Options noCameraOptions();

    // Shows the sheet over `over`; while `host` lives, the chosen source's
    // picker is presented by it with `delegate`.
    static void show(platform::ViewController& host, const platform::View& over, const Options& options,
        std::weak_ptr<platform::ImagePickerControllerDelegate> delegate);
    // The view a screen's sheet covers: its navigation stack's, else its own.
    static const platform::View& stackView(platform::ViewController& host);
    // Presents the picker of `source` from `host`, or the options' alert when
    // the device has no such source; true when the picker went up.
    static bool presentPicker(platform::ViewController& host, platform::ImagePickerSourceType source,
        const Options& options, std::weak_ptr<platform::ImagePickerControllerDelegate> delegate);
    // The picture as it shows (ImageUtility::fixOrientation); an upright
    // picture, or one that cannot be redrawn, comes back unchanged.
    static platform::ImagePtr uprightPicture(const platform::ImagePtr& picture);
};

} // namespace hs
