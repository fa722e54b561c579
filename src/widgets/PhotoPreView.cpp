#include "widgets/PhotoPreView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace hs {

using namespace platform;

PhotoPreView::PhotoPreView(ImagePtr image) : image_(std::move(image)) { }

void PhotoPreView::loadView()
{
    // The layout: one full-screen picture view.
    auto root = std::make_shared<View>(Screen::mainScreen().applicationFrame());
    root->setBackgroundColor(Color::white());
    imageVC_ = std::make_shared<ImageView>(root->bounds());
    imageVC_->setContentMode(ContentMode::ScaleAspectFit);
    root->addSubview(imageVC_);
    setView(root);
}

void PhotoPreView::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    imageVC_->setImage(image_);
    if (!image_)
        return;
    const Size size = image_->size();
    if (size.width <= 0 || size.height <= 0)
        return;
    const Rect b = view()->bounds();
    const double width = std::trunc(b.width());
    const double height = std::trunc(width / (size.width / size.height));
    // A landscape picture gets twice its height.
    imageVC_->setFrame(Rect(0, 0, width, height < width ? 2 * height : height));
    imageVC_->setCenter({b.midX(), b.midY()});
    // It stays centred when the view takes its place below the bars.
    imageVC_->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin
        | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);
}

} // namespace hs
