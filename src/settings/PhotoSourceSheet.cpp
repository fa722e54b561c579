/*
 * Asks for a photo source and opens the picker for it. show() returns once the sheet is up; the
 * rest runs in the sheet's completion, which turns the pressed button into a source, checks that
 * the device has it and lets the host present the picker.
 */
#include "settings/PhotoSourceSheet.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/WeakBind.h"

#include <vector>

namespace hs {

using namespace platform;

void PhotoSourceSheet::show(ViewController& host, const View& over, const std::string& title,
    bool allowsEditing, std::weak_ptr<ImagePickerControllerDelegate> delegate)
{
    auto sheet = std::make_shared<ActionSheet>(
        title, kCancelTitle, std::string(), std::vector<std::string>{kCameraTitle, kLibraryTitle});
    // The callback holds the host by reference and must not run once the host is gone, hence the
    // weak binding to it.
    sheet->setCompletion(bindWeakCall(&host,
        [&host, allowsEditing, delegate = std::move(delegate)](ActionSheet& answered, int buttonIndex) {
            // The choice goes by title, not by index, so cancel and any other answer end here
            // without a picker.
            const std::string chosen = answered.buttonTitleAtIndex(buttonIndex);
            ImagePickerSourceType source;
            if (chosen == kCameraTitle)
                source = ImagePickerSourceType::Camera;
            else if (chosen == kLibraryTitle)
                source = ImagePickerSourceType::PhotoLibrary;
            else
                return;
            if (!ImagePickerController::isSourceTypeAvailable(source)) {
                AlertView::show("提示", kUnsupported, "确定");
                return;
            }
            auto picker = std::make_shared<ImagePickerController>();
            picker->setSourceType(source);
            picker->setAllowsEditing(allowsEditing);
            picker->setDelegate(delegate);
            host.presentViewController(picker, true);
        }));
    sheet->showInView(&over);
}

} // namespace hs
