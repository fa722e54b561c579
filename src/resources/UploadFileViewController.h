#pragma once
// "上传文件": one photo from the library, with a description of at most 140
// UTF-16 units, into the personal net disk or a class's. The file label says
// "请选择文件" until a photo is picked, then its name: the library asset's id
// and ".jpg" (the data go up as JPEG whatever the asset was). A paste that
// runs past the limit is cut there, never inside a character ("字数不得超过140字");
// at the limit only deleting edits pass. Sending checks the description
// ("内容不能为空") before the picture ("文件不能为空"); on success ("上传成功")
// the upload callback runs and the page returns to the disk; a failure says
// "上传失败" and keeps what was entered. A press while an upload runs is ignored.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/ImagePickerController.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class Label;
class ProgressHud;
} // namespace platform

namespace hs {

class PlaceholderTextView;

class UploadFileViewController : public HuoDongBaseVC,
                                 public platform::ImagePickerControllerDelegate,
                                 public platform::TextViewDelegate {
public:
    static constexpr const char* kTitle = "上传文件";
    static constexpr const char* kChooseFile = "请选择文件";
    static constexpr const char* kPlaceholder = "请输入文件描述";
    static constexpr const char* kNoDescription = "内容不能为空";
    static constexpr const char* kNoPicture = "文件不能为空";
    static constexpr const char* kUploading = "上传中...";
    static constexpr const char* kSucceeded = "上传成功";
    static constexpr const char* kFailed = "上传失败";
    static constexpr const char* kTooLong = "字数不得超过140字";
    static constexpr const char* kNoLibrary = "当前设备不支持此功能";
    static constexpr const char* kFallbackFileName = "upload.jpg";
    static constexpr std::size_t kLimit = 140;

    UploadFileViewController();
    ~UploadFileViewController() override;

    // The class disk's id; nothing for the personal disk (sent as "").
    void setClassId(std::optional<std::string> classId) { classId_ = std::move(classId); }
    void setUploadBlock(std::function<void()> block) { uploadBlock_ = std::move(block); }

    void viewDidLoad() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override;
    // The change button: the photo library, or an alert without one.
    void onUpload();
    // The confirm button.
    void onSend();

    // The name of a picked photo: the asset id of its library address (between
    // the first "id=" and the last "&ext=") and ".jpg"; kFallbackFileName for an
    // address without them.
    static std::string fileNameForReference(const std::string& referenceURL);

    void didFinishPickingMedia(
        platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    bool shouldChangeTextInRange(
        platform::TextView&, platform::Utf16Range range, const std::string& text) override;
    void textViewDidChange(platform::TextView& textView) override;

    const std::shared_ptr<PlaceholderTextView>& descriptionView() const { return textView_; }
    const std::shared_ptr<platform::Label>& fileLabel() const { return label_; }
    const platform::ImagePtr& picture() const { return image_; }
    const std::string& filename() const { return filename_; }
    bool isUploading() const { return upload_.isBusy(); }

private:
    std::optional<std::string> classId_;
    std::function<void()> uploadBlock_;
    std::shared_ptr<PlaceholderTextView> textView_;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::ProgressHud> hud_;
    platform::ImagePtr image_;
    std::string filename_;
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
