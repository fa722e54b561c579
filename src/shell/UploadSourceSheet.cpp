/*
 * Hands the request on to PhotoSourceSheet, with the host's own view as the one the sheet belongs
 * to.
 */
#include "shell/UploadSourceSheet.h"

#include "platform/ui/ViewController.h"
#include "settings/PhotoSourceSheet.h"

namespace hs {

void UploadSourceSheet::show(platform::ViewController& host, const std::string& title, bool allowsEditing,
    std::weak_ptr<platform::ImagePickerControllerDelegate> delegate)
{
    PhotoSourceSheet::show(host, *host.view(), title, allowsEditing, std::move(delegate));
}

} // namespace hs
