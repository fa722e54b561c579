#pragma once
// One zoomable page of the photo browser: the picture fitted to the page
// width, pinch and double-tap zoom, a loading overlay with progress, and (for
// the overlay browser) the closing animation back into the thumbnail.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"

#include <memory>

namespace platform {
class GestureRecognizer;
class ImageView;
} // namespace platform

namespace hs {

class VistaPhoto;
class VistaPhotoLoadingView;
class VistaPhotoView;

class VistaPhotoViewDelegate {
public:
    virtual ~VistaPhotoViewDelegate() = default;
    virtual void photoViewImageFinishLoad(VistaPhotoView&) { }
    virtual void photoViewSingleTap(VistaPhotoView&) { }
    virtual void photoViewDidEndZoom(VistaPhotoView&) { }
};

class VistaPhotoView : public platform::ScrollView, public platform::ScrollViewDelegate {
public:
    // The close of an overlay browser waits this long for a double tap.
    static constexpr double kHideDelay = 0.2;
    static constexpr double kOpenDuration = 0.3;
    static constexpr double kCloseDuration = 0.25;
    static constexpr double kCaptureDelay = 0.15;

    static std::shared_ptr<VistaPhotoView> create(const platform::Rect& frame);
    explicit VistaPhotoView(const platform::Rect& frame);
    ~VistaPhotoView() override;

    const std::shared_ptr<VistaPhoto>& photo() const { return photo_; }
    // Starts showing the photo (the opening animation when it is the first shown).
    void setPhoto(std::shared_ptr<VistaPhoto> photo);
    std::shared_ptr<VistaPhotoViewDelegate> photoViewDelegate() const { return photoViewDelegate_.lock(); }
    void setPhotoViewDelegate(std::weak_ptr<VistaPhotoViewDelegate> delegate)
    {
        photoViewDelegate_ = std::move(delegate);
    }
    unsigned photoBrowserType() const { return photoBrowserType_; }
    void setPhotoBrowserType(unsigned type) { photoBrowserType_ = type; }

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<VistaPhotoLoadingView>& loadingView() const { return loading_; }

    // Shrinks the picture back into its thumbnail (overlay browser).
    void hide();

    platform::View::Ptr viewForZoomingInScrollView(platform::ScrollView&) override;

private:
    void photoStartLoad();
    void adjustFrame();
    void handleSingleTap(platform::GestureRecognizer& recognizer);
    void handleDoubleTap(platform::GestureRecognizer& recognizer);
    std::weak_ptr<VistaPhotoView> weakSelf();

    std::shared_ptr<VistaPhoto> photo_;
    std::weak_ptr<VistaPhotoViewDelegate> photoViewDelegate_;
    unsigned photoBrowserType_ = 0;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<VistaPhotoLoadingView> loading_;
    bool doubleTap_ = false;
    platform::TimerHandle hideTimer_;
    platform::TimerHandle captureTimer_;
};

} // namespace hs
