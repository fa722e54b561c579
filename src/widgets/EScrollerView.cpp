/*
 * Lays the pictures side by side in a paging scroll view, with a copy of the last one in front and
 * a copy of the first one behind, so paging past either end shows the expected neighbour. Each
 * scroll step works out the current page and brings the dots and the title in line with it. When
 * paging comes to rest on a copy, the offset jumps to the real picture it repeats. A tap goes the
 * other way: its recogniser leads to the page, and the page's tag gives the delegate the index.
 */
#include "widgets/EScrollerView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace hs {

using namespace platform;

std::shared_ptr<EScrollerView> EScrollerView::create(
    const Rect& frame, std::vector<std::string> images, std::vector<std::string> titles)
{
    auto banner = std::make_shared<EScrollerView>(frame, std::move(images), std::move(titles));
    // The delegate link needs a shared owner of the banner, which does not exist while the
    // constructor runs. A banner built without this step gets no scroll callbacks.
    banner->scrollView_->setDelegate(banner);
    return banner;
}

EScrollerView::EScrollerView(
    const Rect& frame, std::vector<std::string> images, std::vector<std::string> titles)
    : View(frame), viewSize_(frame), titleArray_(std::move(titles))
{
    setUserInteractionEnabled(true);
    const size_t n = images.size();
    if (n > 0) {
        // Pictures A, B, C become C, A, B, C, A: pages 1 to n are the real ones, 0 and n + 1 the
        // copies. An empty list adds no pages at all.
        imageArray_.push_back(images.back());
        imageArray_.insert(imageArray_.end(), images.begin(), images.end());
        imageArray_.push_back(images.front());
    }
    const double width = viewSize_.width();
    const double height = viewSize_.height();

    scrollView_ = std::make_shared<ScrollView>(Rect(0, 0, width, height));
    scrollView_->setPagingEnabled(true);
    scrollView_->setContentSize({width * static_cast<double>(imageArray_.size()), height});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    for (size_t p = 0; p < imageArray_.size(); ++p) {
        auto imageView = std::make_shared<ImageView>(Rect(p * width, 0, width, height));
        // A poster of other proportions is cropped, never stretched.
        imageView->setContentMode(ContentMode::ScaleAspectFill);
        // A filled picture can be larger than its frame and would otherwise spill over the
        // neighbouring pages.
        imageView->setClipsToBounds(true);
        const std::string& entry = imageArray_[p];
        // Only plain "http://" addresses are loaded; anything else names a bundle image.
        if (entry.rfind("http://", 0) == 0)
            RemoteImage::setImage(*imageView, entry);
        else
            imageView->setImage(Image::named(entry));
        // The tag is the picture's index in the caller's list. Three pictures give the pages the
        // tags 2, 0, 1, 2, 0, so a tap on a copy reports the picture it shows.
        int tag = static_cast<int>(p) - 1;
        if (p == 0)
            tag = static_cast<int>(n) - 1;
        else if (p + 1 == imageArray_.size())
            tag = 0;
        imageView->setTag(tag);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(this, &EScrollerView::imagePressed);
        imageView->addTouchInterceptor(tap);
        imageView->setUserInteractionEnabled(true);
        scrollView_->addSubview(imageView);
    }
    // Page 0 is the copy of the last picture, so the banner starts one page in, on the first real
    // one.
    scrollView_->setContentOffset({width, 0});
    addSubview(scrollView_);

    auto band = std::make_shared<View>(Rect(0, height - kBandHeight, width, kBandHeight));
    band->setBackgroundColor(Color(0.8, 0.8, 0.8, 0.5));
    const double dotsWidth = 10.0 * static_cast<double>(n) + 40;
    pageControl_ = std::make_shared<PageControl>();
    pageControl_->setFrame(Rect((width - dotsWidth) / 2, 6, dotsWidth, 20));
    pageControl_->setNumberOfPages(static_cast<int>(n));
    pageControl_->setCurrentPage(0);
    band->addSubview(pageControl_);

    noteTitle_ = std::make_shared<Label>(Rect(5, 6, width - dotsWidth - 15, 20));
    noteTitle_->setBackgroundColor(Color::clear());
    noteTitle_->setFont(Font::systemFont(13));
    if (!titleArray_.empty())
        noteTitle_->setText(titleArray_.front());
    band->addSubview(noteTitle_);
    addSubview(band);
}

void EScrollerView::scrollViewDidScroll(ScrollView& scrollView)
{
    const double width = viewSize_.width();
    if (width <= 0)
        return;
    // The page changes at the halfway point: at width 320, offset 479 still gives page 1 and
    // offset 480 gives page 2.
    const int32_t page
        = static_cast<int32_t>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1;
    currentPageIndex_ = page;
    pageControl_->setCurrentPage(page - 1);
    if (titleArray_.empty())
        return;
    const int32_t count = static_cast<int32_t>(titleArray_.size());
    // Titles have no copies, so the ends wrap here: with three titles, page 4 gives 3 and then 0,
    // page 0 gives -1 and then 2.
    int32_t t = page - 1;
    if (t == count)
        t = 0;
    if (t < 0)
        t = count - 1;
    // A drag beyond the copies may give other values: those show nothing new.
    if (t >= 0 && t < count)
        noteTitle_->setText(titleArray_[static_cast<size_t>(t)]);
}

void EScrollerView::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    // Without pictures this is -2, and there is nothing to wrap.
    const int32_t n = static_cast<int32_t>(imageArray_.size()) - 2;
    if (n <= 0)
        return;
    const double width = viewSize_.width();
    // Relies on the page noted by the last scrollViewDidScroll. With three pictures at width 320,
    // page 0 moves to offset 960 and page 4 to offset 320, each showing the same picture as
    // before.
    if (currentPageIndex_ == 0)
        scrollView.setContentOffset({n * width, 0});
    else if (currentPageIndex_ == n + 1)
        scrollView.setContentOffset({width, 0});
}

void EScrollerView::imagePressed(GestureRecognizer& recognizer)
{
    (void)recognizer;
    auto d = delegate_.lock();
    if (!d)
        return;
    for (const auto& page : scrollView_->subviews()) {
        // The tapped page is the one the recogniser belongs to.
        for (const auto& interceptor : page->touchInterceptors())
            if (interceptor.get() == &recognizer) {
                d->EScrollerViewDidClicked(static_cast<unsigned>(page->tag()));
                return;
            }
    }
}

} // namespace hs
