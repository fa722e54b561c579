/*
 * Shows a picture in a crop frame and sends the chosen part to the community client. The right bar
 * button cuts the picture, keeps the result in oneImage_ and starts the upload through upload_,
 * whose reply ends in uploaded. A success shows a short text, and the end of that text posts the
 * notification and closes the screen. The picture must be set before viewDidLoad, which hands it
 * to the crop view once.
 */
#include "widgets/CropperViewController.h"

#include "screenkit/Skin.h"
#include "clients/community/CommunityClient.h"
#include "widgets/CropFrameView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

namespace {

// The button takes over the action and drops the control argument, so plain member callbacks fit.
std::shared_ptr<BarButtonItem> cropperBarButton(const char* imageName, std::function<void()> action)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 25, 25));
    button->setImage(Image::named(imageName));
    button->addAction(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    return BarButtonItem::withCustomView(button);
}

} // namespace

void CropperViewController::viewDidLoad()
{
    // Below the bar, so that no part of the picture hides behind it.
    setEdgesForExtendedLayout(RectEdge::None);
    setTitle(kTitle);
    if (auto nav = navigationController())
        Skin::applyToBar(*nav->navigationBar(), "HelveticaNeue-Bold");
    navigationItem().setLeftBarButtonItem(
        cropperBarButton("title_btn_back", bindWeak(this, &CropperViewController::onBack)));
    navigationItem().setRightBarButtonItem(
        cropperBarButton("title_btn_ok", bindWeak(this, &CropperViewController::onWrite)));

    cropperView_ = std::make_shared<CropFrameView>(view()->bounds());
    view()->addSubview(cropperView_);
    cropperView_->setImage(image_);
    // These are picture points, not screen points: at factor 4 the square is drawn as (20, 42.5,
    // 45, 45).
    cropperView_->setCropRegionRect(Rect(80, 170, 180, 180));
}

void CropperViewController::onBack()
{
    dismissViewController(true);
}

void CropperViewController::onWrite()
{
    // A second tap during an upload must not replace oneImage_ or start another request.
    if (upload_.isBusy())
        return;
    // Checked before the progress display goes up, since without a cut-out no reply would come to
    // take it down.
    oneImage_ = cropperView_->getCroppedImage();
    if (!oneImage_)
        return;
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kUploadingText);
    // A reply without an error but with a null body still counts as a failure.
    upload_.start([&](auto done) { CommunityClient::sharedClient().uploadAvatar(oneImage_, done); },
        [this](ServiceResult<Json> reply) { uploaded(reply.ok() && !reply.value().is_null()); });
}

void CropperViewController::uploaded(bool succeeded)
{
    ProgressHud::hideHUDForView(*view(), true);
    // After a failure the screen stays: the user may confirm again or go back.
    if (!succeeded)
        return;
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setMode(HudMode::Text);
    hud->setLabelText(kUploadedText);
    hud->setMargin(10);
    hud->setYOffset(150);
    hud->setRemoveFromSuperViewOnHide(true);
    // The text may outlive this screen. The notification needs no member and is posted either way;
    // onBack runs only while the token is alive.
    auto life = lifeToken();
    hud->setCompletion([this, life] {
        NotificationCenter::defaultCenter().post(kChangeAvatarNotification);
        if (life.lock())
            onBack();
    });
    hud->hide(true, 1.0);
}

} // namespace hs
