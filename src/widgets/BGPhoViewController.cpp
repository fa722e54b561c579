#include "widgets/BGPhoViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using namespace platform;

void BGPhoViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    setTitle(kTitle);
    setBackPageItem();
    auto root = view();
    root->setBackgroundColor(Color::white());
    const Rect b = root->bounds();
    // One picture view, laid again over the view at each appearance.
    if (!imageView_)
        imageView_ = std::make_shared<ImageView>();
    imageView_->setFrame(Rect(0, 0, b.width(), b.height() - 80));
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    root->addSubview(imageView_);
    // The cache answers at once when it has the picture; no placeholder meanwhile.
    RemoteImage::setImage(*imageView_, imageUrl_);
}

void BGPhoViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &BGPhoViewController::ShowNotifitionPage));
}

void BGPhoViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void BGPhoViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
