#pragma once
// "选择上传": the older net disk's file chooser, a folder browser of the device's
// media folder with its root and parent rows. A file asks "上传文件" (确定/取消);
// "确定" uploads it through StudyResClient into the folder "fileid" names, under
// "正在上传...", and "hideUploadingMsg" ends it with "上传成功", "上传失败" or the
// reply's own text. The chooser stays open for more; a second file waits until
// the first upload has ended.
#include "resources/FolderViewController.h"

#include "platform/foundation/ObserverToken.h"

#include <memory>
#include <string>

namespace platform {
class ProgressHud;
}

namespace hs {

class UploadNetdiskViewController : public FolderViewController {
public:
    static constexpr const char* kTitle = "选择上传";
    static constexpr const char* kSheetTitle = "上传文件";
    static constexpr const char* kPathKey = "UploadNetdiskFilePath";
    static constexpr const char* kUploading = "正在上传...";
    static constexpr const char* kSucceeded = "上传成功";
    static constexpr const char* kFailed = "上传失败";

    UploadNetdiskViewController(std::string basePath, bool showRootAndUpperlayer);
    ~UploadNetdiskViewController() override;

    void viewDidLoad() override;
    void onBack() override { backPage(); }
    void backPage();
    // Offers the file for upload.
    void previewFile(const std::string& path) override;
    void upload(const std::string& path);
    bool isUploading() const { return uploading_; }

private:
    void showUploadingMsg();
    void hideUploadingMsg(const platform::Notification& note);
    void showMsg(const std::string& text);

    bool uploading_ = false;
    std::shared_ptr<platform::ProgressHud> hud_;
};

} // namespace hs
