/*
 * Gives an endless pager by keeping three image views and moving the pictures between them instead
 * of scrolling on. When the offset reaches either outer page, scrollViewDidScroll steps curPage_
 * with wrap-around, and refreshScrollView rebuilds the views and jumps back to the middle. The
 * user sees no jump, because the middle view now holds the picture just scrolled to. Both
 * directions share this path and differ only in the axis used.
 */
#include "widgets/CycleScrollView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace hs {

using namespace platform;

// The delegate is set here and not in the constructor, because a shared_ptr to the view exists
// only after make_shared returns.
std::shared_ptr<CycleScrollView> CycleScrollView::create(
    const Rect& frame, int32_t direction, std::vector<ImagePtr> pictures)
{
    auto view = std::make_shared<CycleScrollView>(frame, direction, std::move(pictures));
    view->scrollView_->setDelegate(view);
    view->refreshScrollView();
    return view;
}

// totalPage_ is declared before imagesArray_, so the count is read before the vector is moved
// from.
CycleScrollView::CycleScrollView(const Rect& frame, int32_t direction, std::vector<ImagePtr> pictures)
    : View(frame),
      totalPage_(static_cast<int32_t>(pictures.size())),
      scrollFrame_(frame),
      scrollDirection_(direction),
      imagesArray_(std::move(pictures))
{
    // The pager and its pages use the frame rectangle, origin included, as the
    // one user places the view at its container's origin.
    scrollView_ = std::make_shared<ScrollView>(frame);
    scrollView_->setBackgroundColor(Color::black());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    addSubview(scrollView_);
    const Size size = scrollView_->frame().size;
    if (scrollDirection_ == kHorizontal)
        scrollView_->setContentSize({size.width * 3, size.height});
    else
        scrollView_->setContentSize({size.width, size.height * 3});
}

// Wraps one step past either end: with 5 pictures, 0 becomes 5 and 6 becomes 1. Values further out
// come back unchanged, so callers step by one.
int32_t CycleScrollView::validPageValue(int32_t value) const
{
    if (value == 0)
        return totalPage_;
    if (value == totalPage_ + 1)
        return 1;
    return value;
}

Point CycleScrollView::middleOffset() const
{
    return scrollDirection_ == kHorizontal ? Point{scrollFrame_.width(), 0} : Point{0, scrollFrame_.height()};
}

void CycleScrollView::refreshScrollView()
{
    scrollView_->removeAllSubviews();
    curImages_.clear();
    if (imagesArray_.empty())
        return;
    const int32_t previous = validPageValue(curPage_ - 1);
    const int32_t next = validPageValue(curPage_ + 1);
    // Pages count from 1 and the vector from 0. With a single picture all three entries are that
    // picture.
    for (int32_t page : {previous, curPage_, next})
        curImages_.push_back(imagesArray_[static_cast<size_t>(page - 1)]);
    for (int k = 0; k < 3; ++k) {
        auto imageView = std::make_shared<ImageView>(scrollFrame_);
        // Page k lies k widths or heights along: at width 320 and origin 0 the pages start at 0,
        // 320 and 640.
        Rect frame = scrollFrame_;
        if (scrollDirection_ == kHorizontal)
            frame = frame.offsetBy(k * scrollFrame_.width(), 0);
        else
            frame = frame.offsetBy(0, k * scrollFrame_.height());
        imageView->setFrame(frame);
        imageView->setUserInteractionEnabled(true);
        imageView->setImage(curImages_[static_cast<size_t>(k)]);
        imageView->setContentMode(ContentMode::ScaleAspectFit);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(this, &CycleScrollView::handleTap);
        imageView->addTouchInterceptor(tap);
        scrollView_->addSubview(imageView);
    }
    // The middle offset lies between the two turning points, so a scroll report caused by this
    // line does not turn another page.
    scrollView_->setContentOffset(middleOffset());
}

void CycleScrollView::scrollViewDidScroll(ScrollView& scrollView)
{
    // Fractions are cut off before the comparison: at width 320, an offset of 0.6 counts as 0 and
    // turns back, while 639.6 counts as 639 and does not yet turn forward.
    const double x = std::trunc(scrollView.contentOffset().x);
    const double y = std::trunc(scrollView.contentOffset().y);
    if (scrollDirection_ == kHorizontal) {
        if (x >= 2 * scrollFrame_.width()) {
            curPage_ = validPageValue(curPage_ + 1);
            refreshScrollView();
        } else if (x <= 0) {
            curPage_ = validPageValue(curPage_ - 1);
            refreshScrollView();
        }
    } else {
        if (y >= 2 * scrollFrame_.height()) {
            curPage_ = validPageValue(curPage_ + 1);
            refreshScrollView();
        } else if (y <= 0) {
            curPage_ = validPageValue(curPage_ - 1);
            refreshScrollView();
        }
    }
    // Comes after any page turn, so the delegate gets the new page number.
    if (auto d = delegate_.lock())
        d->cycleScrollViewDelegateDidScrollImageView(*this, curPage_);
}

void CycleScrollView::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    // Brings a scroll that came to rest between pages back to the middle, with animation.
    scrollView.setContentOffset(middleOffset(), true);
}

void CycleScrollView::handleTap(GestureRecognizer&)
{
    if (auto d = delegate_.lock())
        d->cycleScrollViewDelegateDidSelectImageView(*this, curPage_);
}

} // namespace hs
