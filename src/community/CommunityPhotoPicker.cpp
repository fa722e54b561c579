#include "community/CommunityPhotoPicker.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

void CommunityPhotoPicker::choose(ViewController& host, HandOver handOver)
{
    host_ = &host;
    hostLife_ = host.lifeToken();
    handOver_ = std::move(handOver);
    auto sheet = std::make_shared<ActionSheet>("上传图片", "取消", "", std::vector<std::string>{"拍照", "从相册上传"});
    sheet->setCompletion([life = hostLife_, this](ActionSheet& shown, int index) {
        if (life.expired() || index == shown.cancelButtonIndex())
            return;
        const int choice = index - shown.firstOtherButtonIndex();
        if (choice == 0)
            open(ImagePickerSourceType::Camera);
        else if (choice == 1)
            open(ImagePickerSourceType::PhotoLibrary);
    });
    sheet->showInView(host.view().get());
}

void CommunityPhotoPicker::open(ImagePickerSourceType source)
{
    if (!ImagePickerController::isSourceTypeAvailable(source)) {
        AlertView::show("提示", kUnsupported, "确定", {});
        return;
    }
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(false);
    picker->setDelegate(self_.as<ImagePickerControllerDelegate>(this));
    host_->presentViewController(picker, true);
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
