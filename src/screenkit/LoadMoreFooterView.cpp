/*
 * A pull-up footer that its owner drives by forwarding scroll events. Scrolling switches between
 * Normal and Pulling by how far the content is pulled past its end; letting go far enough tells
 * the delegate and enters Loading, where a bottom inset keeps the footer in view. The owner then
 * calls loadMoreScrollViewDataSourceDidFinishedLoading to close it. isLoading_ blocks a second
 * trigger until that call.
 */
#include "screenkit/LoadMoreFooterView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace hs {

using namespace platform;

LoadMoreFooterView::LoadMoreFooterView(const Rect& frame) : View(frame)
{
    statusLabel_ = std::make_shared<Label>(Rect(0, 20, frame.width(), 20));
    statusLabel_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    statusLabel_->setFont(Font::boldSystemFont(13));
    statusLabel_->setShadowOffset(Size{0, 1});
    statusLabel_->setBackgroundColor(Color::clear());
    statusLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(statusLabel_);

    arrowImage_ = std::make_shared<ImageView>(Rect(100, 10, 30, 55));
    arrowImage_->setContentMode(ContentMode::ScaleAspectFit);
    arrowImage_->setHidden(true);
    addSubview(arrowImage_);

    activityView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    activityView_->setFrame(Rect(100, 22, 20, 20));
    activityView_->setHidesWhenStopped(true);
    addSubview(activityView_);

    // Needs all three subviews, as setState() and setBackgroundColor() use them without a null
    // check.
    setState(Normal);
    const Color white = Color::white();
    // White replaces the grey default background; the two nulls select the default text colour and
    // arrow.
    setBackgroundColor(&white, nullptr, nullptr);
}

LoadMoreFooterView::~LoadMoreFooterView() = default;

// Each null argument selects its default, so a call sets all three parts and does not keep earlier
// values.
void LoadMoreFooterView::setBackgroundColor(
    const Color* background, const Color* textColor, ImagePtr arrowImage)
{
    View::setBackgroundColor(background ? *background : Color::rgb255(226, 231, 237));
    const Color text = textColor ? *textColor : Color::white(166.0 / 255);
    statusLabel_->setTextColor(text);
    // The shadow is the text colour at a tenth of full opacity, so it follows any text colour
    // passed in.
    statusLabel_->setShadowColor(Color(text.red(), text.green(), text.blue(), 0.1));
    arrowImage_->setImage(arrowImage ? std::move(arrowImage) : Image::named("blueArrow.png"));
}

// Sets text and spinner for a state and stores it. Pulling leaves the spinner as it is, and a
// value outside the four cases changes neither text nor spinner but is still stored.
void LoadMoreFooterView::setState(int state)
{
    switch (state) {
    case Pulling:
        statusLabel_->setText(kPullingText);
        break;
    case Normal:
        statusLabel_->setText(kNormalText);
        activityView_->stopAnimating();
        break;
    case Loading:
        statusLabel_->setText(kLoadingText);
        activityView_->startAnimating();
        break;
    case NoMoreData:
        statusLabel_->setText(kNoMoreDataText);
        activityView_->stopAnimating();
        break;
    default:
        break;
    }
    // The arrow is hidden in every state, so only the text and the spinner tell the states apart.
    arrowImage_->setHidden(true);
    state_ = state;
}

// Distance from the visible bottom to the content's end, negative once pulled past it. Content
// 1000, height 500 and offset 560 give 1000 - (560 + 500) = -60. Taking the smaller height makes
// content of 200 at offset 0 give 0, not a false pull.
double LoadMoreFooterView::scrollViewOffsetFromBottom(const ScrollView& scrollView)
{
    const double contentHeight = scrollView.contentSize().height;
    const double visible = std::min(scrollView.bounds().height(), contentHeight);
    return contentHeight - (scrollView.contentOffset().y + visible);
}

// Empty space below short content: height 500 with content 200 gives 300, and content taller than
// the bounds gives 0.
double LoadMoreFooterView::visibleTableHeightDiffWithBoundsHeight(const ScrollView& scrollView)
{
    const double height = scrollView.bounds().height();
    return height - std::min(height, scrollView.contentSize().height);
}

void LoadMoreFooterView::setBottomInset(ScrollView& scrollView, double bottom)
{
    // Copied first so the other three insets keep their values, such as a top inset holding a
    // header open.
    EdgeInsets inset = scrollView.contentInset();
    inset.bottom = bottom;
    scrollView.setContentInset(inset);
}

void LoadMoreFooterView::loadMoreScrollViewDidScroll(ScrollView& scrollView)
{
    const double d = scrollViewOffsetFromBottom(scrollView);
    if (state_ == Loading) {
        // While loading, the inset follows the pull between 0 and kLoadingInset. For short content
        // the empty space is added: a pull of 30 with a gap of 300 gives 330, if kLoadingInset is
        // at least 30. Back at the end it drops to 0.
        const double pulled = std::min(std::max(-d, 0.0), kLoadingInset);
        setBottomInset(
            scrollView, pulled != 0 ? pulled + visibleTableHeightDiffWithBoundsHeight(scrollView) : 0);
        return;
    }
    // Only a finger on the list changes the state; coasting after release does not.
    if (!scrollView.isDragging())
        return;
    // The two tests are strict, so a pull of exactly kTriggerDistance keeps the present state.
    // NoMoreData matches neither and therefore stays.
    if (d > -kTriggerDistance && d < 0 && state_ == Pulling && !isLoading_)
        setState(Normal);
    else if (d < -kTriggerDistance && state_ == Normal && !isLoading_)
        setState(Pulling);
    if (scrollView.contentInset().bottom != 0)
        setBottomInset(scrollView, 0);
}

void LoadMoreFooterView::loadMoreScrollViewDidEndDragging(ScrollView& scrollView)
{
    // Offsets past the end are negative, so "greater" means not pulled far enough; a pull of
    // exactly kTriggerDistance does trigger.
    if (scrollViewOffsetFromBottom(scrollView) > -kTriggerDistance || isLoading_)
        return;
    // Held weakly, so a delegate that is already gone is skipped.
    if (auto delegate = delegate_.lock())
        delegate->loadMoreFooterDidTriggerLoadMore(*this);
    startAnimatingWithScrollView(scrollView);
}

void LoadMoreFooterView::startAnimatingWithScrollView(ScrollView& scrollView)
{
    isLoading_ = true;
    setState(Loading);
    const double gap = visibleTableHeightDiffWithBoundsHeight(scrollView);
    // The shared pointer keeps the scroll view alive for as long as the animation block needs it.
    auto target = std::static_pointer_cast<ScrollView>(scrollView.sharedView());
    // The gap is added because short content ends above the bottom edge; without it the inset
    // would be used up by empty space.
    View::animate(kOpenDuration, [target, gap] { setBottomInset(*target, gap + kLoadingInset); });
    // Exactly at the end, as when loading is started from code without a pull, the footer would be
    // out of sight, so the list is scrolled up to show it.
    if (scrollViewOffsetFromBottom(scrollView) == 0) {
        Point offset = scrollView.contentOffset();
        offset.y += kTriggerDistance;
        scrollView.setContentOffset(offset, true);
    }
}

// Has to be called after each load, including a failed one; until then isLoading_ makes every
// further pull go unanswered.
void LoadMoreFooterView::loadMoreScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView)
{
    isLoading_ = false;
    auto target = std::static_pointer_cast<ScrollView>(scrollView.sharedView());
    View::animate(kCloseDuration, [target] { setBottomInset(*target, 0); });
    setState(Normal);
}

} // namespace hs
