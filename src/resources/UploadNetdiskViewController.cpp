/*
 * Offers the file picked in the folder browser for upload and runs one upload at a time.
 * previewFile stores the path and shows a confirm sheet, whose handler passes the stored path to
 * upload. That raises uploading_ and the progress message and hands the file to StudyResClient.
 * The end comes back through the notification observed in viewDidLoad, where hideUploadingMsg
 * lowers both again and shows the outcome.
 */
#include "resources/UploadNetdiskViewController.h"

#include "clients/resources/StudyResClient.h"
#include "resources/MenuViewController.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

UploadNetdiskViewController::UploadNetdiskViewController(std::string basePath, bool showRootAndUpperlayer)
    : FolderViewController(std::move(basePath), showRootAndUpperlayer)
{
}

UploadNetdiskViewController::~UploadNetdiskViewController() = default;

void UploadNetdiskViewController::viewDidLoad()
{
    FolderViewController::viewDidLoad();
    setTitle(kTitle);
    setBackPageItem();
    observe(StudyResClient::kUploadFinishedNotification, &UploadNetdiskViewController::hideUploadingMsg);
}

void UploadNetdiskViewController::backPage()
{
    // Popping needs a page underneath; as the sole page of its stack, or without a stack, the
    // chooser is dismissed.
    if (NavigationController* nav = navigationController(); nav && nav->viewControllers().size() > 1) {
        nav->popViewController(true);
        return;
    }
    dismissViewController(true);
}

void UploadNetdiskViewController::previewFile(const std::string& path)
{
    UserDefaults::standard().setObject(kPathKey, path);
    auto sheet = std::make_shared<ActionSheet>(kSheetTitle, "取消", "", std::vector<std::string>{"确定"});
    // The sheet may outlive this screen, so the handler holds a weak token and tests it before
    // touching the captured this.
    sheet->setCompletion([life = std::weak_ptr<void>(lifeToken()), this](ActionSheet& shown, int index) {
        if (life.expired() || index != shown.firstOtherButtonIndex())
            return;
        upload(UserDefaults::standard().stringForKey(kPathKey));
    });
    NavigationController* nav = navigationController();
    sheet->showInView(nav ? nav->view().get() : view().get());
}

void UploadNetdiskViewController::upload(const std::string& path)
{
    if (uploading_ || path.empty())
        return;
    const std::string folder = UserDefaults::standard().stringForKey(MenuViewController::kFolderKey);
    // Raised before the request goes out, so a finish notice that came during the call would still
    // find the flag to clear.
    uploading_ = true;
    showUploadingMsg();
    StudyResClient::sharedClient().uploadfile(folder, path);
}

void UploadNetdiskViewController::showUploadingMsg()
{
    hud_ = ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kUploading);
}

void UploadNetdiskViewController::hideUploadingMsg(const Notification& note)
{
    uploading_ = false;
    if (hud_)
        hud_->hide(true);
    hud_.reset();
    const std::string outcome = note.objectText();
    // Two known outcomes get fixed wording; other text is shown as it came.
    if (outcome == StudyResClient::kUploadSucceeded)
        showMsg(kSucceeded);
    else if (outcome == StudyResClient::kUploadFailed)
        showMsg(kFailed);
    else
        showMsg(outcome);
}

void UploadNetdiskViewController::showMsg(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

} // namespace hs
