/*
 * Uploads the picked photo as the avatar and reports the outcome in the same progress view that
 * covered the upload. On success it schedules the page's closing, drops the cached avatar and
 * posts the reload notification, the last two only if the user who started the upload is still the
 * current one.
 */
#include "community/UploadProfileImage_sqViewController.h"

#include "clients/community/AlbumClient_sq.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImageCache.h"
#include "platform/ui/RemoteImageLoader.h"

namespace hs {

using namespace platform;

UploadProfileImage_sqViewController::UploadProfileImage_sqViewController() : CommunityUploadPage(kTitle) { }

Color UploadProfileImage_sqViewController::albumColor() const
{
    return Color::white();
}

void UploadProfileImage_sqViewController::uploadpic()
{
    // A second press while the avatar goes is ignored.
    if (upload_.isBusy())
        return;
    captionField()->resignFirstResponder();
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("图片上传中...");
    const ImagePtr picture = img();
    // The owner is captured as the upload starts, not when the reply comes, so the handler can
    // notice a change of user in between.
    upload_.start([&](auto done) { return AlbumClient_sq::sharedClient().profileimage(picture, done); },
        [this, hud, owner = UserScope::owner()](ServiceResult<ResultMsg> reply) {
            if (!reply) {
                ProgressHud::hideHUDForView(*view(), true);
                tell("更新失败");
                return;
            }
            // From here the waiting view is reused for the result text, so it is hidden by its own
            // timer and not at once.
            hud->setMode(HudMode::Text);
            if (reply.value().resultValue() != 1) {
                hud->setLabelText("更新失败");
                hud->hide(true, 1);
                return;
            }
            hud->setLabelText("更新成功");
            hud->hide(true, 1);
            // Two seconds outlast the message's one second, so the user can read it before the
            // page closes.
            afterDelay(2, [this] { dismissViewController(true); });
            // The avatar changed is its uploader's: another user's picture stays cached.
            if (!owner.current())
                return;
            const std::string address
                = LoginerUtil::imageOfUserWith(UserDefaults::standard().stringForKey("id"));
            // The cached picture must go before the notification is posted, or a listener that
            // reloads at once could get the old avatar back.
            RemoteImageLoader::sharedLoader().cache().removeImage(address);
            NotificationCenter::defaultCenter().post(kReloadProfile);
        });
}

} // namespace hs
