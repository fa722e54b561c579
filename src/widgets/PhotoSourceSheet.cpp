/*
 * Turns a tapped sheet title into a picker on the host screen. The completion set in show compares
 * the tapped title with the two source titles and calls presentPicker, which either alerts or
 * configures and presents a picker. Nothing is kept between calls: the options and the weak
 * delegate travel inside the completion.
 */
#include "widgets/PhotoSourceSheet.h"

#include "core/ImageUtility.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakBind.h"

#include <vector>

namespace hs {

using namespace platform;

PhotoSourceSheet::Options PhotoSourceSheet::noCameraOptions()
{
    Options options;
    options.unsupportedTitle = "";
    options.unsupportedMessage = kNoCamera;
    options.unsupportedButton = "好";
    return options;
}

void PhotoSourceSheet::show(ViewController& host, const View& over, const Options& options,
    std::weak_ptr<ImagePickerControllerDelegate> delegate)
{
    auto sheet = std::make_shared<ActionSheet>(
        options.title, kCancelTitle, std::string(), std::vector<std::string>{kCameraTitle, kLibraryTitle});
    // The options and the weak delegate are captured by value because the completion runs after
    // show has returned, when the caller's own options may be gone.
    sheet->setCompletion(
        bindWeakCall(&host, [&host, options, delegate = std::move(delegate)](ActionSheet& answered, int buttonIndex) {
            // The choice is matched by title, not by index, so it does not depend on button order;
            // the cancel title matches neither branch and presents nothing.
            const std::string chosen = answered.buttonTitleAtIndex(buttonIndex);
            if (chosen == kCameraTitle)
                presentPicker(host, ImagePickerSourceType::Camera, options, delegate);
            else if (chosen == kLibraryTitle)
                presentPicker(host, ImagePickerSourceType::PhotoLibrary, options, delegate);
        }));
    sheet->showInView(&over);
}

const View& PhotoSourceSheet::stackView(ViewController& host)
{
    NavigationController* navigation = host.navigationController();
    return navigation ? *navigation->view() : *host.view();
}

bool PhotoSourceSheet::presentPicker(ViewController& host, ImagePickerSourceType source, const Options& options,
    std::weak_ptr<ImagePickerControllerDelegate> delegate)
{
    if (!ImagePickerController::isSourceTypeAvailable(source)) {
        AlertView::show(options.unsupportedTitle, options.unsupportedMessage, options.unsupportedButton);
        return false;
    }
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(options.allowsEditing);
    // The tint needs both a set value and the library source; a camera picker keeps its own bar
    // colour.
    if (options.libraryBarTint && source == ImagePickerSourceType::PhotoLibrary)
        picker->setBarTintColor(*options.libraryBarTint);
    picker->setDelegate(std::move(delegate));
    host.presentViewController(picker, true);
    return true;
}

ImagePtr PhotoSourceSheet::uprightPicture(const ImagePtr& picture)
{
    // A picture that cannot be redrawn is still better sent as it is than lost.
    ImagePtr upright = ImageUtility::fixOrientation(picture);
    return upright ? upright : picture;
}

} // namespace hs
