/*
 * Shows one picture on a zoomable page and runs its flight out of the calling screen's thumbnail
 * and back. setPhoto either starts the opening animation, whose end leads to photoStartLoad, or
 * goes to photoStartLoad directly; adjustFrame fits whatever picture is present and launches the
 * opening flight. A page is reused for other photos, so load callbacks hold it weakly and compare
 * the photo they were started for with the current one. On an overlay a single tap leads to hide
 * after a short delay that a double tap can call off.
 */
#include "widgets/VistaPhotoView.h"

#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoLoadingView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

namespace {

bool vistaEndsWithGif(const std::string& url)
{
    // Compares just the last three characters, in lower case: an address ending in "GIF" or
    // carrying a query after the extension does not match.
    return url.size() >= 3 && url.compare(url.size() - 3, 3, "gif") == 0;
}

constexpr unsigned kVistaLoadOptions = RemoteImageLoader::RetryFailed | RemoteImageLoader::LowPriority;

} // namespace

std::shared_ptr<VistaPhotoView> VistaPhotoView::create(const Rect& frame)
{
    auto page = std::make_shared<VistaPhotoView>(frame);
    // The page is its own scroll delegate, to name the view that zooms. That needs a shared
    // pointer to itself, which a constructor cannot give, hence this factory.
    page->setDelegate(page);
    auto single = std::make_shared<TapGestureRecognizer>();
    single->setDelaysTouchesBegan(true);
    single->addTarget(page.get(), &VistaPhotoView::handleSingleTap);
    page->addTouchInterceptor(single);
    auto twice = std::make_shared<TapGestureRecognizer>();
    twice->setNumberOfTapsRequired(2);
    twice->addTarget(page.get(), &VistaPhotoView::handleDoubleTap);
    page->addTouchInterceptor(twice);
    return page;
}

VistaPhotoView::VistaPhotoView(const Rect& frame) : ScrollView(frame)
{
    setClipsToBounds(true);
    setBackgroundColor(Color::clear());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDecelerationRate(kDecelerationRateFast);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(imageView_);
    // Made now, shown only while loading or after a failure.
    loading_ = std::make_shared<VistaPhotoLoadingView>(bounds());
}

VistaPhotoView::~VistaPhotoView()
{
    // Ends a load still running for an image view that is about to go.
    RemoteImage::cancel(*imageView_);
}

std::weak_ptr<VistaPhotoView> VistaPhotoView::weakSelf()
{
    return std::static_pointer_cast<VistaPhotoView>(sharedView());
}

View::Ptr VistaPhotoView::viewForZoomingInScrollView(ScrollView&)
{
    return imageView_;
}

void VistaPhotoView::setPhoto(std::shared_ptr<VistaPhoto> photo)
{
    photo_ = std::move(photo);
    if (!photo_)
        return;
    if (photo_->firstShow) {
        // The thumbnail seems to lift off the calling screen.
        photo_->liftThumbnail();
        imageView_->setImage(photo_->placeholder());
        // A gif is not fetched during the opening flight; photoStartLoad loads it once the flight
        // has ended.
        if (!vistaEndsWithGif(photo_->url)) {
            auto weak = weakSelf();
            auto photo = photo_;
            RemoteImage::setImage(*imageView_, photo_->url, photo_->placeholder(), kVistaLoadOptions,
                [weak, photo](ImagePtr image, const std::optional<NetError>&, RemoteImageCache::Source) {
                    auto self = weak.lock();
                    // A missing picture is passed over here, leaving the placeholder;
                    // photoStartLoad asks again after the flight and shows a failure if there is
                    // one.
                    if (!self || self->photo_ != photo || !image)
                        return;
                    photo->image = image;
                    self->adjustFrame();
                });
        }
    } else {
        photoStartLoad();
    }
    // Without a picture this returns at once, and a load that brings one calls it again.
    adjustFrame();
}

void VistaPhotoView::photoStartLoad()
{
    if (photo_->image) {
        setScrollEnabled(true);
        imageView_->setImage(photo_->image);
        return;
    }
    // Scrolling stays off until the picture arrives; a failed load leaves it off.
    setScrollEnabled(false);
    loading_->setFrame(bounds());
    loading_->showLoading();
    addSubview(loading_);
    auto weak = weakSelf();
    auto photo = photo_;
    auto src = photo_->srcImageView();
    RemoteImage::setImage(
        *imageView_, photo_->url, src ? src->image() : nullptr, kVistaLoadOptions,
        [weak, photo](ImagePtr image, const std::optional<NetError>&, RemoteImageCache::Source) {
            auto self = weak.lock();
            // The page may have been given another photo in the meantime, and this result must not
            // land on it.
            if (!self || self->photo_ != photo)
                return;
            if (image) {
                self->setScrollEnabled(true);
                photo->image = image;
                self->loading_->removeFromSuperview();
                if (auto d = self->photoViewDelegate())
                    d->photoViewImageFinishLoad(*self);
            } else {
                self->loading_->setFrame(self->bounds());
                self->addSubview(self->loading_);
                self->loading_->showFailure();
            }
            self->adjustFrame();
        },
        [weak](long long received, long long expected) {
            auto self = weak.lock();
            // A server that does not state the length leaves the bar at 0. Otherwise 50000 of
            // 200000 bytes set it to 0.25.
            if (self && received > 0 && expected > 0)
                self->loading_->setProgress(static_cast<double>(received) / static_cast<double>(expected));
        });
}

void VistaPhotoView::adjustFrame()
{
    ImagePtr image = imageView_->image();
    if (!image)
        return;
    const Rect b = bounds();
    const Size size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return;
    // A picture 640 wide on a page 320 wide gets 0.5; one narrower than the page stays at 1.
    const double minScale = std::min(b.width() / size.width, 1.0);
    const double screenScale = Screen::mainScreen().scale();
    const double maxScale = screenScale > 0 ? 2.0 / screenScale : 2.0;
    setMinimumZoomScale(minScale);
    setMaximumZoomScale(maxScale);
    setZoomScale(minScale);

    // Fitted to the page's width: 640 by 960 on a page of 320 by 568 becomes 480 high and starts
    // at 44. A picture taller than the page starts at the top and scrolls.
    const double height = size.height * b.width() / size.width;
    const double y = height < b.height() ? std::floor((b.height() - height) / 2) : 0;
    const Rect pictureFrame(0, y, b.width(), height);
    // The zero width leaves nothing to scroll sideways, so horizontal swipes are left to the
    // pager.
    setContentSize({0, height});
    // A page taken from the pool may still stand where its last picture was zoomed.
    setContentOffset({0, 0});

    if (!photo_ || !photo_->firstShow) {
        imageView_->setFrame(pictureFrame);
        return;
    }
    // Cleared before the flight starts, so a load finishing meanwhile takes the plain branch above
    // and the opening runs once.
    photo_->firstShow = false;
    // Starts the picture exactly over the thumbnail, by converting the thumbnail's bounds to
    // window coordinates and from there to this page's.
    if (auto src = photo_->srcImageView())
        imageView_->setFrame(convertRectFromView(src->convertRectToView(src->bounds(), nullptr), nullptr));
    auto weak = weakSelf();
    auto photo = photo_;
    auto imageView = imageView_;
    View::animate(
        kOpenDuration, [imageView, pictureFrame] { imageView->setFrame(pictureFrame); },
        [weak, photo](bool) {
            // The thumbnail gets its picture back even if the page has gone or moved on to another
            // photo; just the loading depends on the page.
            photo->landThumbnail();
            auto self = weak.lock();
            if (self && self->photo_ == photo)
                self->photoStartLoad();
        });
}

void VistaPhotoView::handleSingleTap(GestureRecognizer&)
{
    if (photoBrowserType_ == 1) {
        if (auto d = photoViewDelegate())
            d->photoViewSingleTap(*this);
        return;
    }
    // A tap may be the first of two, so closing waits; handleDoubleTap sets the flag within the
    // delay and hide then does nothing.
    doubleTap_ = false;
    auto weak = weakSelf();
    hideTimer_ = RunLoop::main().postAfter(kHideDelay, [weak] {
        if (auto self = weak.lock())
            self->hide();
    });
}

void VistaPhotoView::handleDoubleTap(GestureRecognizer& recognizer)
{
    doubleTap_ = true;
    // Fully zoomed in, a double tap goes back to the smallest scale; at any other scale it zooms
    // in.
    if (zoomScale() == maximumZoomScale()) {
        setZoomScale(minimumZoomScale(), true);
        return;
    }
    const Point p = recognizer.locationInView(imageView_.get());
    // A rectangle of one point asks for more zoom than is allowed, so the page ends at its maximum
    // scale around the tapped spot.
    zoomToRect(Rect(p.x, p.y, 1, 1), true);
}

void VistaPhotoView::hide()
{
    if (doubleTap_ || !photo_)
        return;
    // Delegate calls below may release the page, so it is held until the end of the method.
    auto keep = weakSelf().lock();
    loading_->removeFromSuperview();
    // Back to the top before the target is worked out, because a scroll view's coordinates shift
    // with its offset.
    setContentOffset({0, 0});
    auto src = photo_->srcImageView();
    photo_->liftThumbnail();
    // A clipping thumbnail may show just part of its picture, so during the flight the snapshot
    // replaces the full picture, stretched to the frame, and the landing matches what the screen
    // shows.
    if (src && src->clipsToBounds()) {
        auto weak = weakSelf();
        captureTimer_ = RunLoop::main().postAfter(kCaptureDelay, [weak] {
            if (auto self = weak.lock()) {
                self->imageView_->setImage(self->photo_->capture());
                self->imageView_->setContentMode(ContentMode::ScaleToFill);
            }
        });
    }
    // An animated picture stops on its first frame for the flight home.
    if (!imageView_->animationImages().empty()) {
        imageView_->stopAnimating();
        imageView_->setImage(imageView_->animationImages().front());
        imageView_->setAnimationImages({});
    }
    // Told before the flight, so the browser can clear its background and bars and let the calling
    // screen show through.
    if (auto d = photoViewDelegate())
        d->photoViewSingleTap(*this);
    // With no thumbnail the picture stays where it is, but the animation still runs so that its
    // completion closes the browser.
    const Rect target = src ? convertRectFromView(src->convertRectToView(src->bounds(), nullptr), nullptr)
                            : imageView_->frame();
    auto imageView = imageView_;
    auto weak = weakSelf();
    auto photo = photo_;
    View::animate(
        kCloseDuration, [imageView, target] { imageView->setFrame(target); },
        [weak, photo](bool) {
            // The thumbnail is filled before the delegate takes the browser away, so no empty spot
            // shows in between.
            photo->landThumbnail();
            if (auto self = weak.lock())
                if (auto d = self->photoViewDelegate())
                    d->photoViewDidEndZoom(*self);
        });
}

} // namespace hs
