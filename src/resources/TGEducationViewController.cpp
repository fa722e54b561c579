/*
 * Supplies the body of a partner page: the base class takes the title, and the addContent override
 * lays one named image over contentFrame().
 */
#include "resources/TGEducationViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace hs {

using namespace platform;

TGEducationViewController::TGEducationViewController() : PartnerPageScreen(kTitle, "") { }

TGEducationViewController::~TGEducationViewController() = default;

void TGEducationViewController::addContent()
{
    image_ = std::make_shared<ImageView>(contentFrame());
    image_->setImage(Image::named(kImage));
    view()->addSubview(image_);
}

} // namespace hs
