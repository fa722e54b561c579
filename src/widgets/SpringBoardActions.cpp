/*
 * Carries out the choices made on a page: it opens screens, logs out, checks for updates, empties
 * folders and uploads pictures, on behalf of one host controller. select() reads an item's
 * category and index and either presents a screen or starts one of the flows here. A picture flow
 * first sets uploadPicType_, then goes through the source sheet and the picker to
 * didFinishPickingMedia, which leads to the album screen or to uploadAvatar. Several late answers
 * are bound to the host's life but use this object, so the host has to keep it as long as it lives
 * itself.
 */
#include "widgets/SpringBoardActions.h"

#include "widgets/OverlayHudHelper.h"
#include "widgets/PhotoSourceSheet.h"
#include "clients/account/OAuthClient.h"
#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadFolder.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/SpaceScreenArgs.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLEncoding.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

SpringBoardActions::SpringBoardActions(ViewController& host, About about) : host_(host), about_(about) { }
SpringBoardActions::~SpringBoardActions() = default;

// Wrapping the screen gives it its own navigation stack and bar, separate from the host's.
void SpringBoardActions::present(const ViewController::Ptr& screen, bool hideBar)
{
    auto nav = std::make_shared<NavigationController>(screen);
    if (hideBar)
        nav->setNavigationBarHidden(true);
    host_.presentViewController(nav, true);
}

// True means the category is handled here, even when the index is unknown and nothing opens; false
// leaves the item to the caller. Category "4" with index "9" gives true, category "5" gives false.
bool SpringBoardActions::select(const Json& item)
{
    const std::string category = jsonText(item, "category");
    const std::string index = jsonText(item, "index");
    auto& registry = ScreenRegistry::shared();
    if (category == "2") {
        if (index == "0")
            present(registry.make("TalkTableViewController"));
        else if (index == "1" || index == "2")
            present(registry.make("AlbumsClassViewController", ScreenParams::of(AlbumListArgs{index == "1" ? 0 : 1})));
        else if (index == "3") {
            // Set before uploadpic(), which reads it for the sheet's title; didFinishPickingMedia
            // reads it again to choose the album route (0) or the avatar route (1).
            uploadPicType_ = 0;
            uploadpic();
        } else if (index == "4" || index == "5")
            present(registry.make(
                "NewNetDiskListViewController", ScreenParams::of(NetDiskArgs{index == "4" ? 0 : 1})));
        else if (index == "6")
            present(registry.make("ContactGroupViewController"));
        else if (index == "7")
            present(registry.make("ClassDiscussionViewController"));
        return true;
    }
    if (category == "3") {
        if (index == "1")
            present(registry.make("ResourceSuperMarketViewController"));
        else if (index == "2")
            present(registry.make("ZXMainViewController", ScreenParams::of(NewsHomeArgs{true})), true);
        else if (index == "3")
            present(registry.make("LearnOnlineViewController"));
        else if (index == "4")
            present(registry.make("LocationViewController"));
        return true;
    }
    if (category == "4") {
        if (index == "0")
            present(registry.make("PasswordSetViewController"));
        else if (index == "1")
            confirmLogout();
        else if (index == "2")
            present(registry.make("InfoSetViewController"));
        else if (index == "3")
            checkVersion();
        else if (index == "4") {
            if (about_ == About::Alert)
                showAboutAlert();
            else
                present(registry.make("AboutNewViewController"));
        } else if (index == "5") {
            uploadPicType_ = 1;
            uploadpic();
        } else if (index == "6")
            clearCache();
        else if (index == "7")
            present(registry.make("ChangeSkinViewController"));
        return true;
    }
    return false;
}

// Starts at the host's parent and climbs, so the nearest drawer wins. Null when the page is not
// inside one; the pointer is not owned.
DrawerController* SpringBoardActions::drawer() const
{
    for (ViewController* up = host_.parentViewController(); up; up = up->parentViewController())
        if (auto* found = dynamic_cast<DrawerController*>(up))
            return found;
    return nullptr;
}

void SpringBoardActions::openDrawer()
{
    if (auto* found = drawer())
        found->toggleLeft(true);
}

void SpringBoardActions::closeDrawer()
{
    if (auto* found = drawer())
        found->closeLeft(true);
}

void SpringBoardActions::showActivitiesInDrawer()
{
    if (auto* holder = drawer()) {
        // The centre is swapped first, so closing the left side uncovers the activities and not
        // the old page.
        holder->setCenterViewController(
            std::make_shared<NavigationController>(ScreenRegistry::shared().make("HuoDongHomeVC")), true);
        holder->closeLeft(true);
    }
}

void SpringBoardActions::showExitSheet()
{
    auto sheet
        = std::make_shared<ActionSheet>("退出", "取消", "", std::vector<std::string>{"关闭应用", "退出登录"});
    sheet->setCompletion(bindWeakCall(&host_, [this](ActionSheet& shown, int index) {
        if (index == shown.cancelButtonIndex())
            return;
        if (index == shown.firstOtherButtonIndex()) {
            Application::sharedApplication().terminate(0);
            return;
        }
        Log::line("退回登陆");
        // With a drawer around the host, the drawer is what gets dismissed; the host is asked only
        // when there is none.
        if (auto* holder = drawer())
            holder->dismissViewController(true);
        else
            host_.dismissViewController(true);
    }));
    sheet->showInView(host_.view().get());
}

void SpringBoardActions::onReLogin()
{
    host_.presentViewController(
        std::make_shared<NavigationController>(ScreenRegistry::shared().make("LoginPageViewController")), true);
}

void SpringBoardActions::confirmLogout()
{
    // "确定" is passed in the cancel button's place, so here the cancel index means yes and "取消" is
    // the one that does nothing.
    AlertView::show("注销", "确定注销登录?", "确定", {"取消"}, bindWeakCall(&host_, [this](AlertView& alert, int index) {
        if (index != alert.cancelButtonIndex())
            return;
        ProgressHud::hideAllHUDsForView(view(), true);
        host_.dismissViewController(true);
    }));
}

bool SpringBoardActions::openUpdateAddress(const std::string& url)
{
    // The address comes from the server: only web addresses are handed on.
    if (!URLEncoding::isWebAddress(url))
        return false;
    return Application::sharedApplication().openURL(url);
}

void SpringBoardActions::checkVersion()
{
    auto hud = ProgressHud::showHUDAddedTo(view(), true);
    hud->setLabelText(kCheckingText);
    hud->setMargin(10);
    hud->setYOffset(150);
    auto ticket = versionQuery_.begin();
    if (!ticket)
        return;
    OAuthClient::sharedClient().checkVersion(ticket->wrap([this](std::optional<CheckVersionModel> model) {
        ProgressHud::hideHUDForView(view(), true);
        // An answer without a model is treated like one that is not newer: both show the
        // up-to-date text.
        if (!model || !model->isNewerThanRunningClient()) {
            OverlayHudHelper::showMsg(kUpToDateText, view());
            return;
        }
        updateversionurl_ = model->url;
        forceUpdate_ = model->forceUpdate;
        // "是" sits in the cancel place, as in confirmLogout. The block copies the address and the
        // flag and does not capture this object, so it does not depend on the page still being
        // there.
        AlertView::show("更新", "是否要更新到最新版本?", "是", {"否"},
            [url = updateversionurl_, force = forceUpdate_](AlertView& alert, int index) {
                if (index == alert.cancelButtonIndex())
                    openUpdateAddress(url);
                // A forced update ends the application after either button; with "是" the address
                // is opened first.
                if (force)
                    Application::sharedApplication().terminate(0);
            });
    }),
        // A check whose answer could not be read says nothing: it is not "up to date".
        ticket->wrap([this] { ProgressHud::hideHUDForView(view(), true); }));
}

std::string SpringBoardActions::aboutText()
{
    return std::string("朗悦客户端 v") + kBundleVersion;
}

void SpringBoardActions::showAboutAlert()
{
    AlertView::show("关于", aboutText(), "确定", {}, {});
}

void SpringBoardActions::removeTempFile()
{
    DownloadFolder::emptyFolder(AppPaths::tmp());
}

// Without a user folder nothing is removed here, while removeTempFile does its work whoever is
// signed in.
void SpringBoardActions::removeDocumentFile()
{
    // Only the signed-in user's own folder: a name that leaves it gives none.
    if (const auto folder = DownloadFolder::userFolder())
        DownloadFolder::emptyFolder(*folder);
}

void SpringBoardActions::clearCache()
{
    // Both folders are emptied inside the continuation handed over with the clearing text, and the
    // closing message follows those two calls.
    OverlayHudHelper::showTextThen(view(), kClearingText, kClearingSeconds, bindWeakCall(&host_, [this] {
        removeTempFile();
        removeDocumentFile();
        OverlayHudHelper::showMsg(kClearedText, view());
    }));
}

// --- photo and avatar upload

namespace {

// Editing is offered for both kinds, though just the avatar uses the edited picture; a type other
// than 0 or 1 gets no title.
PhotoSourceSheet::Options uploadOptions(int uploadPicType)
{
    PhotoSourceSheet::Options options;
    options.title = uploadPicType == 0 ? "上传图片" : uploadPicType == 1 ? "更新头像" : "";
    options.allowsEditing = true;
    return options;
}

} // namespace

void SpringBoardActions::uploadpic()
{
    PhotoSourceSheet::show(host_, view(), uploadOptions(uploadPicType_), self_.as<ImagePickerControllerDelegate>(this));
}

// Skips the source sheet: snapImage and pickImage name the source themselves. The delegate is the
// same as in uploadpic(), so the picture ends up in didFinishPickingMedia either way.
void SpringBoardActions::presentPicker(ImagePickerSourceType source)
{
    PhotoSourceSheet::presentPicker(
        host_, source, uploadOptions(uploadPicType_), self_.as<ImagePickerControllerDelegate>(this));
}

void SpringBoardActions::snapImage()
{
    presentPicker(ImagePickerSourceType::Camera);
}

void SpringBoardActions::pickImage()
{
    presentPicker(ImagePickerSourceType::PhotoLibrary);
}

void SpringBoardActions::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void SpringBoardActions::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    // Copied now because the block below runs later, when uploadPicType_ may already belong to
    // another upload.
    const int type = uploadPicType_;
    // The album upload takes the whole picture, the avatar the editor's square.
    ImagePtr picture = type == 1 && media.editedImage ? media.editedImage : media.originalImage;
    // The next step waits for the dismissal, so the upload screen is not presented while the
    // picker still covers the host.
    picker.dismissViewController(true, bindWeakCall(&host_, [this, type, picture] {
        if (!picture)
            return;
        if (type == 0)
            present(ScreenRegistry::shared().make("UploadImageViewController",
                ScreenParams::of(UploadImageArgs{1, PhotoSourceSheet::uprightPicture(picture)})));
        else if (type == 1)
            uploadAvatar(picture);
    }));
}

void SpringBoardActions::uploadAvatar(const ImagePtr& picture)
{
    // A second avatar is dropped while one is on its way. The test has to come before the progress
    // display is shown, or uploadHud_ would be replaced and the first display left with nothing to
    // hide it.
    if (avatarUpload_.isBusy())
        return;
    uploadHud_ = ProgressHud::showHUDAddedTo(view(), true);
    uploadHud_->setLabelText(kUploadingText);
    avatarUpload_.start([&](auto done) { return CommunityClient::sharedClient().uploadAvatar(picture, done); },
        [this](ServiceResult<Json> reply) { avatarUploaded(reply); });
}

void SpringBoardActions::avatarUploaded(const ServiceResult<Json>& reply)
{
    if (uploadHud_) {
        uploadHud_->setRemoveFromSuperViewOnHide(true);
        uploadHud_->hide(true);
        uploadHud_.reset();
    }
    // Only a stored picture counts: a refusal ("result" other than 1, the
    // platform's "error") says why instead of passing for a success.
    const bool stored = reply && reply.value().is_object() && !jsonFind(reply.value(), "error")
        && (!jsonFind(reply.value(), "result") || jsonText(reply.value(), "result") == "1");
    // An object with neither "error" nor "result" counts as stored. {"result":"0","desc":"full"}
    // does not and shows "full"; a failed call has no "desc" and shows kUploadFailedText.
    if (!stored) {
        const std::string why = reply ? jsonText(reply.value(), "desc") : std::string();
        OverlayHudHelper::showMsg(why.empty() ? kUploadFailedText : why, view());
        return;
    }
    OverlayHudHelper::showMsg(kUploadedText, view(), kUploadedSeconds);
    // Others (the drawer) reload the avatar, whether this page still shows or not.
    RunLoop::main().postAfter(kUploadedSeconds, [] { NotificationCenter::defaultCenter().post(kChangeAvatar); });
}

} // namespace hs
