/*
 * Asks for a photo and presents the page built for it. choose() keeps the host, its life token and
 * the callback, and the picker's delegate calls end the choice. The next page is built before the
 * picker is dismissed and presented in the completion, when the host is free to present again.
 */
#include "community/CommunityPhotoPicker.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "widgets/PhotoSourceSheet.h"

namespace hs {

using namespace platform;

void CommunityPhotoPicker::choose(ViewController& host, HandOver handOver)
{
    host_ = &host;
    hostLife_ = host.lifeToken();
    handOver_ = std::move(handOver);
    PhotoSourceSheet::show(host, *host.view(), PhotoSourceSheet::Options(), self_.as<ImagePickerControllerDelegate>(this));
}

ViewController::Ptr CommunityPhotoPicker::handOver(const ViewController::Ptr& page, const ImagePtr& picture)
{
    auto navigation = std::make_shared<NavigationController>(page);
    NotificationCenter::defaultCenter().post(kUploadPicNotification, picture);
    return navigation;
}

void CommunityPhotoPicker::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    if (!media.originalImage || hostLife_.expired() || !handOver_) {
        picker.dismissViewController(true);
        return;
    }
    auto next = handOver_(media.originalImage);
    // The host is a raw pointer, so the weak life token is checked again here: the host may have
    // gone during the dismissal.
    picker.dismissViewController(true, [life = hostLife_, host = host_, next] {
        if (!life.expired() && next)
            host->presentViewController(next, false);
    });
}

void CommunityPhotoPicker::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

} // namespace hs
