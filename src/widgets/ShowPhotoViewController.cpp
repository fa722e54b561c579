/*
 * Shows one picture full screen and asks before having it deleted. The picture arrives by
 * notification and waits in image_ until viewDidLoad puts it in the view, so the notification has
 * to be posted after construction and before the view loads. The delete button leads through an
 * alert to clickedButtonAtIndex, which closes the page and reports the answer; removing the
 * picture is left to whoever observes that.
 */
#include "widgets/ShowPhotoViewController.h"

#include "screenkit/Skin.h"
#include "core/ViewUtil.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <any>

namespace hs {

using namespace platform;

ShowPhotoViewController::ShowPhotoViewController()
{
    observe(kShowPhotoNotification, &ShowPhotoViewController::show);
}

void ShowPhotoViewController::show(const Notification& notification)
{
    // The pointer form of any_cast gives null for any other type, and the earlier picture then
    // stays.
    if (const auto* image = std::any_cast<ImagePtr>(&notification.object))
        image_ = *image;
}

void ShowPhotoViewController::loadView()
{
    // The layout: one full-screen picture view.
    auto root = std::make_shared<View>(Screen::mainScreen().applicationFrame());
    root->setBackgroundColor(Color::white());
    imageView_ = std::make_shared<ImageView>(root->bounds());
    imageView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    root->addSubview(imageView_);
    setView(root);
}

void ShowPhotoViewController::viewDidLoad()
{
    if (auto nav = navigationController())
        Skin::applyBackgroundToBar(*nav->navigationBar());

    navigationItem().setLeftBarButtonItem(ViewUtil::backPageItem(this, &ShowPhotoViewController::backPage));
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        kDeleteTitle, this, &ShowPhotoViewController::deletePic, Rect(0, 0, 52, 30)));

    // The whole picture is fitted in without distortion, leaving the white background where the
    // proportions differ.
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    imageView_->setImage(image_);
}

void ShowPhotoViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Matched by disappearing() in viewWillDisappear; keep the two as a pair.
    chatBanner_.appeared(bindWeak(this, &ShowPhotoViewController::ShowNotifitionPage));
}

void ShowPhotoViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    ViewController::viewWillDisappear(animated);
}

void ShowPhotoViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

void ShowPhotoViewController::backPage()
{
    dismissViewController(false);
}

void ShowPhotoViewController::deletePic()
{
    auto alert
        = std::make_shared<AlertView>(kDeleteTitle, kDeleteMessage, "取消", std::vector<std::string>{"确定"});
    alert->setDelegate(sharedAs<ShowPhotoViewController>());
    alert->show();
}

void ShowPhotoViewController::clickedButtonAtIndex(AlertView& alert, int buttonIndex)
{
    // Index 1 is "确定", the button after cancel; the title test ignores answers from an alert with
    // another title.
    if (buttonIndex != 1 || alert.title() != kDeleteTitle)
        return;
    dismissViewController(true);
    // Sent by this page, so the composer that showed it knows its own picture.
    NotificationCenter::defaultCenter().post(kDeletePicNotification, {}, nullptr, this);
}

} // namespace hs
