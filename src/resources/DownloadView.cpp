/*
 * Downloads one file and shows its progress in a popup sheet. showInViewController makes the
 * checks, opens the popup and calls beginDownload, which starts or joins a transfer in the shared
 * DownloadManager and listens to it through watch_. Reports go to showProgress, and the result to
 * ended, which closes the sheet and gives the outcome. Transfer and sheet are separate: dropping
 * watch_ ends only the listening, while cancel pauses the task. The sheet must be owned by a
 * shared_ptr, since showing, ending and cancelling use shared_from_this.
 */
#include "resources/DownloadView.h"

#include "widgets/OverlayHudHelper.h"
#include "clients/resources/DownloadFolder.h"
#include "clients/resources/DownloadManager.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLEncoding.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressView.h"

#include <cstdio>

namespace hs {

using namespace platform;

DownloadView::DownloadView(
    std::string /*title*/, std::string url, std::string resourceName, std::weak_ptr<DownloadViewDelegate> delegate)
    : View(Rect(0, 0, kWidth, kHeight)),
      urlStr_(std::move(url)),
      resourceName_(std::move(resourceName)),
      delegate_(std::move(delegate))
{
    setBackgroundColor(Color::white());
    layer().cornerRadius = 6;
    nameLabel_ = std::make_shared<Label>(Rect(16, 12, kWidth - 32, 22));
    nameLabel_->setFont(Font::systemFont(15));
    nameLabel_->setTextAlignment(TextAlignment::Center);
    // Reads the member, because the parameter was already moved from in the initializer list.
    nameLabel_->setText(resourceName_);
    progressView_ = std::make_shared<ProgressView>(Rect(20, 46, kWidth - 40, 4));
    progressLabel_ = std::make_shared<Label>(Rect(20, 58, 80, 20));
    progressLabel_->setFont(Font::systemFont(13));
    progressLabel_->setTextColor(Color(0.4, 0.4, 0.4, 1));
    progressLabel_->setText("0%");
    // Spans 100 to 240 in the 260-wide sheet, so its right-aligned text ends level with the
    // progress bar.
    rate_ = std::make_shared<Label>(Rect(100, 58, kWidth - 120, 20));
    rate_->setFont(Font::systemFont(13));
    rate_->setTextColor(Color(0.4, 0.4, 0.4, 1));
    rate_->setTextAlignment(TextAlignment::Right);
    cancelButton_ = std::make_shared<Button>(Rect(20, 88, kWidth - 40, 32), ButtonType::Custom);
    cancelButton_->setTitle(kCancelTitle);
    cancelButton_->setTitleColor(Color(40 / 255.0, 173 / 255.0, 236 / 255.0, 1), ControlState::Normal);
    cancelButton_->layer().borderWidth = 0.5;
    cancelButton_->layer().borderColor = Color(40 / 255.0, 173 / 255.0, 236 / 255.0, 1);
    cancelButton_->layer().cornerRadius = 4;
    cancelButton_->addTarget(this, &DownloadView::cancel, ControlEvent::TouchUpInside);
    for (const View::Ptr& part : {View::Ptr(nameLabel_), View::Ptr(progressView_), View::Ptr(progressLabel_),
             View::Ptr(rate_), View::Ptr(cancelButton_)})
        addSubview(part);
}

DownloadView::~DownloadView() = default;

void DownloadView::setDisplayName(const std::string& name)
{
    nameLabel_->setText(name);
}

std::string DownloadView::getFileLength(long long bytes)
{
    char text[48];
    // Integer division drops the remainder: 1536 gives "1 K", 1048575 gives "1023 K" and 5242880
    // gives "5 M".
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%lli Bytes", bytes);
    else if (bytes < 1048576)
        std::snprintf(text, sizeof text, "%lli K", bytes / 1024);
    else
        std::snprintf(text, sizeof text, "%lli M", bytes / 1048576);
    return text;
}

void DownloadView::showInViewController(ViewController& screen)
{
    // Stored before the checks, because showMsg needs the screen to show a refusal.
    viewcontroller_ = std::static_pointer_cast<ViewController>(screen.shared_from_this());
    if (!DownloadFolder::userFolder()) {
        showMsg(kNoLoginName);
        return;
    }
    auto target = DownloadFolder::targetPath(resourceName_);
    if (!target || !URLEncoding::isWebAddress(urlStr_)) {
        showMsg(kFailed);
        return;
    }
    targetPath_ = *target;
    if (FileSystem::exists(targetPath_)) {
        showMsg(kExists);
        return;
    }
    // The partial data of a target belongs to one transfer at a time.
    if (auto running = DownloadManager::shared().running(targetPath_); running && running->url() != urlStr_) {
        // A transfer to the same target from the same address passes this check, so the sheet can
        // join it.
        showMsg(kOtherDownloadRuns);
        return;
    }
    presenter_ = std::make_shared<PopupPresenter>(std::static_pointer_cast<View>(shared_from_this()));
    presenter_->setPosition(PopupPosition::Center);
    presenter_->setDismissesOnTapOutside(dismissesOnTapOutside_);
    // A tap outside closes the sheet only: the download goes on unwatched.
    presenter_->setDismissHandler([weak = std::weak_ptr<View>(std::static_pointer_cast<View>(shared_from_this()))] {
        // The sheet holds the presenter and the presenter holds this handler, so a strong capture
        // would form a cycle that keeps the sheet alive.
        if (auto self = std::static_pointer_cast<DownloadView>(weak.lock())) {
            self->watch_.reset();
            self->presenter_.reset();
        }
    });
    // The popup opens before the download starts, so that a failed start has a sheet for hide to
    // close.
    presenter_->showIn(nullptr, true);
    beginDownload(targetPath_);
}

void DownloadView::beginDownload(const std::string& targetPath)
{
    // Cuts the path at its last slash: "/a/b/c.pdf" makes the folder "/a/b".
    FileSystem::makeDirectories(targetPath.substr(0, targetPath.rfind('/')));
    task_ = DownloadManager::shared().start(urlStr_, targetPath);
    if (!task_) {
        hide();
        showMsg(kFailed);
        return;
    }
    auto weak = std::weak_ptr<View>(std::static_pointer_cast<View>(shared_from_this()));
    watch_ = task_->listen({
        [weak](long long done, long long total) {
            if (auto self = std::static_pointer_cast<DownloadView>(weak.lock()))
                self->showProgress(done, total);
        },
        [weak](DownloadTask::Outcome outcome, const std::optional<NetError>& error) {
            if (auto self = std::static_pointer_cast<DownloadView>(weak.lock()))
                self->ended(outcome, error);
        },
    });
    // Joining a running download: show where it stands.
    if (task_->done() > 0)
        showProgress(task_->done(), task_->total());
}

void DownloadView::showProgress(long long done, long long total)
{
    if (total <= 0) {
        // No size announced: the bytes so far, and no fraction.
        progressView_->setProgress(0);
        progressLabel_->setText("--");
        rate_->setText(getFileLength(done) + "/--");
        return;
    }
    // The check above also keeps zero out of this division. With 524288 of 2097152 bytes the
    // fraction is 0.25, and the labels read "25%" and "512 K/2 M".
    const float fraction = static_cast<float>(done) / static_cast<float>(total);
    progressView_->setProgress(fraction);
    char percent[32];
    // Rounds to a whole number, so 996 of 1000 bytes already reads "100%".
    std::snprintf(percent, sizeof percent, "%.0f%%", static_cast<double>(fraction * 100));
    progressLabel_->setText(percent);
    rate_->setText(getFileLength(done) + "/" + getFileLength(total));
}

void DownloadView::ended(DownloadTask::Outcome outcome, const std::optional<NetError>& error)
{
    // Keeps the sheet alive to the end of the method, since closing the popup may release its last
    // other owner.
    auto keep = shared_from_this();
    watch_.reset();
    hide();
    switch (outcome) {
    case DownloadTask::Outcome::Succeeded:
        // The delegate is told before the message appears; if it is gone, the message still shows.
        if (auto delegate = delegate_.lock())
            delegate->downloadViewCompleted(*this);
        showMsg(kSucceeded);
        break;
    case DownloadTask::Outcome::Failed:
        showMsg(kFailed);
        Log::line("Error: " + (error ? error->message : std::string()));
        break;
    case DownloadTask::Outcome::Paused:
        break;
    }
}

void DownloadView::hide()
{
    // Moving the presenter out empties the member, so a second call does nothing.
    if (auto presenter = std::move(presenter_)) {
        // Removed first, so that closing from code does not run the handler meant for a tap
        // outside.
        presenter->setDismissHandler(nullptr);
        presenter->dismiss(true);
    }
}

void DownloadView::showMsg(const std::string& text)
{
    if (auto screen = viewcontroller_.lock())
        OverlayHudHelper::showMsg(text, *screen->view());
}

void DownloadView::cancel()
{
    auto keep = shared_from_this();
    // The listening ends before the pause, so the paused outcome does not come back through ended
    // and close the sheet a second time.
    watch_.reset();
    hide();
    // Moving the task out empties task_, so a repeated cancel does not pause it again.
    if (auto task = std::move(task_))
        task->pause();
}

} // namespace hs
