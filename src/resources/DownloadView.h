#pragma once
// The download sheet: fetches one file into the signed-in user's download folder
// (DownloadFolder) and shows the progress, the percentage and the sizes done and
// in all. A file already there is refused ("文件已存在") without a request; a
// stopped download resumes from its partial data. At the end the sheet closes,
// tells its delegate of a success ("下载成功") or shows "无效的下载链接". The
// cancel button pauses: the partial data stays for the next sheet of the same
// file. A tap outside closes the sheet only (unless the opener turned that off);
// the download runs on and the file arrives without a word. Without a login name nothing is fetched.
#include "clients/resources/DownloadTask.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
class PopupPresenter;
class ProgressView;
} // namespace platform

namespace hs {

class DownloadView;

class DownloadViewDelegate {
public:
    virtual ~DownloadViewDelegate() = default;
    // The file has arrived at its place in the download folder.
    virtual void downloadViewCompleted(DownloadView& sheet) = 0;
};

class DownloadView : public platform::View {
public:
    static constexpr const char* kExists = "文件已存在";
    static constexpr const char* kSucceeded = "下载成功";
    static constexpr const char* kFailed = "无效的下载链接";
    static constexpr const char* kNoLoginName = "请先登录";
    static constexpr const char* kOtherDownloadRuns = "该文件正在下载";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 132;

    // `title` is not shown (callers pass "切换日期"); the delegate is not owned.
    DownloadView(std::string title, std::string url, std::string resourceName,
        std::weak_ptr<DownloadViewDelegate> delegate);
    ~DownloadView() override;

    // The name the sheet shows (the resource name by default).
    void setDisplayName(const std::string& name);
    // Whether a tap outside closes the sheet (on by default); set before showing.
    void setDismissesOnTapOutside(bool on) { dismissesOnTapOutside_ = on; }
    // Checks the target, then shows the sheet over the screen and downloads.
    void showInViewController(platform::ViewController& screen);
    void beginDownload(const std::string& targetPath);
    void hide();
    // The text on the screen's view for one second.
    void showMsg(const std::string& text);
    void cancel();

    // "900 Bytes", "1 K" (from 1024), "3 M" (from 1048576), divisions truncated.
    static std::string getFileLength(long long bytes);

    const std::string& urlStr() const { return urlStr_; }
    const std::string& resourceName() const { return resourceName_; }
    const std::string& targetPath() const { return targetPath_; }
    const std::shared_ptr<platform::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<platform::Label>& progressLabel() const { return progressLabel_; }
    const std::shared_ptr<platform::Label>& Rate() const { return rate_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<DownloadTask>& task() const { return task_; }

private:
    void showProgress(long long done, long long total);
    void ended(DownloadTask::Outcome outcome, const std::optional<platform::NetError>& error);

    std::string urlStr_;
    std::string resourceName_;
    std::string targetPath_;
    std::weak_ptr<platform::ViewController> viewcontroller_;
    std::weak_ptr<DownloadViewDelegate> delegate_;
    std::shared_ptr<DownloadTask> task_;
    DownloadTask::Token watch_;
    std::shared_ptr<platform::PopupPresenter> presenter_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ProgressView> progressView_;
    std::shared_ptr<platform::Label> progressLabel_;
    std::shared_ptr<platform::Label> rate_;
    std::shared_ptr<platform::Button> cancelButton_;
    bool dismissesOnTapOutside_ = true;
};

} // namespace hs
