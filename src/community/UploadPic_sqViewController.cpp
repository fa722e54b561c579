/*
 * Uploads one photo with its caption to the album id stored under "aid" in the user defaults, and
 * closes the page when the service answers with result "1". The request slot admits one upload at
 * a time. The reply handler first takes down the progress view, then shows the outcome, tells the
 * delegate and dismisses.
 */
#include "community/UploadPic_sqViewController.h"

#include "clients/community/AlbumClient_sq.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

UploadPic_sqViewController::UploadPic_sqViewController() : CommunityUploadPage(kTitle) { }

Color UploadPic_sqViewController::albumColor() const
{
    return Color::black();
}

void UploadPic_sqViewController::uploadpic()
{
    if (upload_.isBusy())
        return;
    setUploadEnabled(false);
    captionField()->resignFirstResponder();
    // Leaving here must turn the upload control back on, because the reply handler that otherwise
    // does so will not run.
    if (aidname().empty()) {
        AlertView::show("提示", "请选择相册，上传相册不能为空。", "确定", {});
        setUploadEnabled(true);
        return;
    }
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("图片上传中...");
    const std::string caption = captionField()->text();
    const std::string album = UserDefaults::standard().stringForKey("aid");
    const ImagePtr picture = img();
    upload_.start(
        [&](auto done) { return AlbumClient_sq::sharedClient().uploadPic(picture, caption, album, done); },
        [this](ServiceResult<IMUploadResult_sq> reply) {
            // The progress view goes first, so that the result message below is the only one on
            // the view.
            ProgressHud::hideHUDForView(*view(), true);
            setUploadEnabled(true);
            // No reply means the call itself failed; a reply other than "1" is a refusal by the
            // service. Either way the page stays open for another try.
            if (!reply) {
                tell("通讯失败");
                return;
            }
            const bool ok = reply.value().result == "1";
            auto result = ProgressHud::showHUDAddedTo(*view(), false);
            result->setMode(HudMode::Text);
            result->setLabelText(ok ? "上传成功" : "上传失败");
            result->setRemoveFromSuperViewOnHide(true);
            result->hide(true, 1);
            if (!ok)
                return;
            // The delegate is held weakly: if it is gone the notice is skipped and the page still
            // closes.
            if (auto delegate = delegate_.lock())
                delegate->UploadPic_sqViewControllerDidUploadPic(*this);
            dismissViewController(true);
        });
}

} // namespace hs
