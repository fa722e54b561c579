/*
 * Shows one picture that can be zoomed and panned, under a bar with two buttons. The constructor
 * builds the scroll view, the picture and the bar, and loadView only hangs them into a root view.
 * viewDidLoad then connects the scroll view to the cropper, which names the picture as the view to
 * scale.
 */
#include "widgets/ImageCropper.h"

#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

ImageCropper::ImageCropper(ImagePtr image)
{
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent, true);

    scrollView_ = std::make_shared<ScrollView>(Rect(0, 45, 320, 480));
    scrollView_->setBackgroundColor(Color::black());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setMaximumZoomScale(2.0);

    // Stretched to the frame (scale to fill).
    imageView_ = std::make_shared<ImageView>(Rect(0, 0, 320, 480));
    imageView_->setImage(std::move(image));
    scrollView_->addSubview(imageView_);
    // Equal to the scroll view's own 320 by 480, so there is nothing to pan until the picture is
    // zoomed in.
    scrollView_->setContentSize(imageView_->frame().size);

    navigationBar_ = std::make_shared<NavigationBar>();
    navigationBar_->setFrame(Rect(0, 0, 320, 44));
    navigationBar_->setBarStyle(BarStyle::Black);
    navigationBar_->setTranslucent(true);
    auto item = std::make_shared<NavigationItem>(kTitle);
    // The cropper owns the bar, which owns this item, so a strong reference back from the button
    // would keep the cropper alive for good.
    item->setLeftBarButtonItem(BarButtonItem::withSystemItem(
        BarButtonSystemItem::Cancel, bindWeak(this, &ImageCropper::cancelCropping)));
    item->setRightBarButtonItem(BarButtonItem::withSystemItem(
        BarButtonSystemItem::Done, bindWeak(this, &ImageCropper::finishCropping)));
    navigationBar_->setItems({item});
}

void ImageCropper::loadView()
{
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::black());
    root->addSubview(scrollView_);
    root->addSubview(navigationBar_);
    setView(root);
}

void ImageCropper::viewDidLoad()
{
    // The delegate and the zoom need the cropper held by its presenter.
    scrollView_->setDelegate(sharedAs<ImageCropper>());
    // Both widths are 320, so the minimum is 1.0 and the zoom runs from 1.0 to the 2.0 set in the
    // constructor.
    const double minimum = scrollView_->frame().width() / imageView_->frame().width();
    scrollView_->setMinimumZoomScale(minimum);
    scrollView_->setZoomScale(minimum);
}

View::Ptr ImageCropper::viewForZoomingInScrollView(ScrollView&)
{
    return imageView_;
}

void ImageCropper::cancelCropping()
{
    dismissViewController(true);
}

void ImageCropper::finishCropping() { }

} // namespace hs
