/*
 * Leads from a source sheet through an image picker to the upload page or the opener. chooseSource
 * ends in pick, which presents the picker with this object as delegate, and the delegate methods
 * dismiss it again. What follows a picked photo starts only when that dismissal has finished. The
 * host is held weakly throughout, and a step that finds it gone does nothing.
 */
#include "classspace/PhotoUploadPicker.h"

#include "widgets/PhotoSourceSheet.h"
#include "screenkit/HuoDongBaseVC.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/SpaceScreenArgs.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

// The host must already be owned by a shared_ptr, so a picker cannot be created in the host's
// constructor.
PhotoUploadPicker::PhotoUploadPicker(ViewController& host)
    : host_(std::static_pointer_cast<ViewController>(host.shared_from_this()))
{
}

void PhotoUploadPicker::chooseSource()
{
    auto host = host_.lock();
    if (!host)
        return;
    auto sheet = std::make_shared<ActionSheet>("上传图片", "取消", "", std::vector<std::string>{"拍照", "从相册上传"});
    // The sheet's callback must not keep the picker alive, so it holds it weakly.
    std::weak_ptr<PhotoUploadPicker> weak = weak_from_this();
    sheet->setCompletion([weak](ActionSheet& shown, int index) {
        auto picker = weak.lock();
        if (!picker || index == shown.cancelButtonIndex())
            return;
        // Choices are matched by title, not index; a title changed in the list above must change
        // here too.
        const std::string title = shown.buttonTitleAtIndex(index);
        if (title == "拍照")
            picker->pick(ImagePickerSourceType::Camera);
        else if (title == "从相册上传")
            picker->pick(ImagePickerSourceType::PhotoLibrary);
    });
    sheet->showInView(host->view().get());
}

void PhotoUploadPicker::pick(ImagePickerSourceType source)
{
    auto host = host_.lock();
    if (!host)
        return;
    if (!ImagePickerController::isSourceTypeAvailable(source)) {
        AlertView::show("提示", "当前设备不支持此功能", "确定");
        return;
    }
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(allowsEditing_);
    picker->setDelegate(weak_from_this());
    std::weak_ptr<ViewController> weakHost = host;
    host->presentViewController(picker, true, [weakHost] {
        // A host of another class fails the cast and is left as it is.
        if (auto shown = std::dynamic_pointer_cast<HuoDongBaseVC>(weakHost.lock()))
            shown->hiddenTabbar();
    });
}

void PhotoUploadPicker::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    // The whole picture, not the editor's crop.
    ImagePtr picture = media.originalImage;
    std::weak_ptr<ViewController> weakHost = host_;
    // The opener is copied into the callback, which therefore does not depend on this object still
    // existing.
    picker.dismissViewController(true, [weakHost, picture, opener = opener_] {
        auto host = weakHost.lock();
        // Applies to the opener as well: without a picture or a navigation stack it is not called.
        if (!host || !picture || !host->navigationController())
            return;
        if (opener) {
            opener(PhotoSourceSheet::uprightPicture(picture));
            return;
        }
        auto upload = ScreenRegistry::shared().make(
            "UploadImageViewController", ScreenParams::of(UploadImageArgs{1, PhotoSourceSheet::uprightPicture(picture)}));
        host->navigationController()->pushViewController(upload, true);
    });
}

void PhotoUploadPicker::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

} // namespace hs
