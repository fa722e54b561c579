#pragma once
// A move-and-scale screen: the picture in a zoomable scroll view under its own
// navigation bar with Cancel (closes it) and Done (does nothing yet: no
// delegate message carries a result). Presented modally.
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace platform {
class ImageView;
class NavigationBar;
} // namespace platform

namespace hs {

class ImageCropper;

// No message is sent to it.
class ImageCropperDelegate {
public:
    virtual ~ImageCropperDelegate() = default;
};

class ImageCropper : public platform::ViewController, public platform::ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "Move and Scale";

    explicit ImageCropper(platform::ImagePtr image);

    void setDelegate(std::weak_ptr<ImageCropperDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::NavigationBar>& navigationBar() const { return navigationBar_; }

    void loadView() override;
    void viewDidLoad() override;
    platform::View::Ptr viewForZoomingInScrollView(platform::ScrollView&) override;

private:
    void cancelCropping();
    void finishCropping();

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::NavigationBar> navigationBar_;
    std::weak_ptr<ImageCropperDelegate> delegate_;
};

} // namespace hs
