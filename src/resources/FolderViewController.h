#pragma once
// "已下载": the entries of a folder of downloads, in the file system's order
// (".DS_Store" left out). A folder opens in place, a file in the document
// preview; a swipe deletes an entry (a folder with its content) after
// "删除文件" is confirmed. Browsing stays inside the folder the screen was made
// with: its root row ("/") returns there and its parent row ("/..") stops there.
// An empty folder says so.
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class DocumentInteractionController;
class Label;
} // namespace platform

namespace hs {

class FolderViewController : public HuoDongBaseVC,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "已下载";
    static constexpr const char* kFolderIcon = "ex_folder.png";
    static constexpr const char* kDeleteTitle = "删除文件";
    static constexpr const char* kDeleteMessage = "您确定要删除当前文件吗?";
    static constexpr const char* kConfirm = "确定";
    static constexpr const char* kCancel = "取消";
    static constexpr const char* kEmpty = "还没有下载的文件";
    static constexpr double kRowHeight = 45;

    // Lists the folder at once. With the flag on, two rows lead to the folder's
    // root and one level up, and nothing is deleted.
    FolderViewController(std::string basePath, bool showRootAndUpperlayer);
    ~FolderViewController() override;

    void viewDidLoad() override;

    void getFilePaths();
    static bool isDirectory(const std::string& path);
    void gotoRoot();
    void gotoUpperlayer();
    // Opens entry `index`: a folder in place, a file in the preview.
    void previewCell(int index);
    // Opens a file in the document preview; the upload chooser offers it for upload instead.
    virtual void previewFile(const std::string& path);
    void backPage();

    const std::vector<std::string>& filePaths() const { return filePaths_; }
    const std::string& basePath() const { return basePath_; }
    const std::string& rootPath() const { return rootPath_; }
    const std::string& deletePath() const { return deletePath_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    bool commitsEditing(platform::TableView&) override { return !showRootAndUpperlayer_; }
    void commitEditingStyle(
        platform::TableView& table, platform::TableViewCellEditingStyle style, const platform::IndexPath& path) override;

private:
    // The full path of entry `index`, or "" outside the list or outside the root.
    std::string entryPath(int index) const;
    int entryIndexOfRow(int row) const { return showRootAndUpperlayer_ ? row - 2 : row; }
    void setupDocumentControllerWithURL(const std::string& path);
    void reload();
    void confirmDelete();

    std::vector<std::string> filePaths_;
    std::string rootPath_;
    std::string basePath_;
    bool showRootAndUpperlayer_ = false;
    std::string deletePath_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Label> emptyLabel_;
    std::shared_ptr<platform::DocumentInteractionController> docInteractionController_;
    platform::SelfDelegate self_;
};

} // namespace hs
