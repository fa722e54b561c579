#pragma once
// "上传文件": the upload page of the net disk. A description and a picture are
// both required ("内容不能为空", "文件不能为空"); the picture goes up as a JPEG
// to the class disk given, or to the personal disk without one. On success
// ("上传成功") the upload callback runs and the page returns to the disk; a
// failure says "上传失败" and keeps what was entered. The upload button ignores
// presses while an upload runs.
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"

#include "platform/ui/ImagePickerController.h"
#include "platform/ui/SelfDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class ImageView;
class ProgressHud;
} // namespace platform

namespace hs {

class PlaceholderTextView;

class UploadFileViewController : public HuoDongBaseVC, public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kTitle = "上传文件";
    static constexpr const char* kNoDescription = "内容不能为空";
    static constexpr const char* kNoPicture = "文件不能为空";
    static constexpr const char* kUploading = "上传中...";
    static constexpr const char* kSucceeded = "上传成功";
    static constexpr const char* kFailed = "上传失败";
    static constexpr const char* kUploadTitle = "上传";
    static constexpr const char* kChooseTitle = "选择图片";

    UploadFileViewController();
    ~UploadFileViewController() override;

    // The class disk's id; nothing for the personal disk (sent as "").
    void setClassId(std::optional<std::string> classId) { classId_ = std::move(classId); }
    void setUploadBlock(std::function<void()> block) { uploadBlock_ = std::move(block); }

    void viewDidLoad() override;
    void choosePicture();
    void upload();

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    const std::shared_ptr<PlaceholderTextView>& descriptionView() const { return description_; }
    const platform::ImagePtr& picture() const { return picture_; }
    bool isUploading() const { return upload_.isBusy(); }

private:
    std::optional<std::string> classId_;
    std::function<void()> uploadBlock_;
    std::shared_ptr<PlaceholderTextView> description_;
    std::shared_ptr<platform::ImageView> preview_;
    std::shared_ptr<platform::Button> chooseButton_;
    std::shared_ptr<platform::ProgressHud> hud_;
    platform::ImagePtr picture_;
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
