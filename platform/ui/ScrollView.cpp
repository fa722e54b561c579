/*
 * Turns touches, releases, inset changes and zooming into moves of the bounds origin, which is the
 * content offset. DragTracker feeds touches to dragBegan, dragMoved and dragEnded; a release picks
 * a resting point, lets the delegate change it, then starts runDeceleration or animateTo. Both
 * continue in step, driven by Animator timers, until endMotion. Starting or stopping a motion
 * raises generation_, so a timer carrying an older number does nothing. Offset changes go through
 * setContentOffset(Point), whose delegate call may alter insets or start another motion, so state
 * is read again afterwards.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/TouchInterceptor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
constexpr double kStep = 1.0 / 30; // seconds per motion step
constexpr int kGlideSteps = 9; // 0.3 s to settle on a page or an edge

bool samePoint(Point a, Point b)
{
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) < 0.01;
}
} // namespace

// Watches the touches inside the scroll view and takes one over once it has
// moved past the slop, so a drag that starts on a button or cell scrolls.
class ScrollView::DragTracker : public TouchInterceptor {
public:
    explicit DragTracker(ScrollView* owner) : owner_(owner) { }
    void touchBegan(const Touch& t) override
    {
        claimed_ = false;
        if (owner_->decelerating_ || owner_->motion_ != Motion::None) {
            // A finger on a moving list stops it and does not tap what is under it.
            owner_->stopScrolling();
            claimed_ = true;
        }
        owner_->dragBegan(t);
    }
    void touchMoved(const Touch& t) override
    {
        // Once claimed, the touch stays claimed until the next one begins, even if the finger
        // returns to where it started.
        if (owner_->dragMoved(t))
            claimed_ = true;
    }
    void touchEnded(const Touch& t) override { owner_->dragEnded(t, false); }
    void touchCancelled(const Touch& t) override { owner_->dragEnded(t, true); }
    bool claimsTouch() const override { return claimed_; }
    bool isEnabled() const override { return owner_->scrollEnabled_ && owner_->isUserInteractionEnabled(); }

private:
    // A plain pointer, because the scroll view holds this tracker by shared_ptr and a shared
    // pointer back would keep both alive for good.
    ScrollView* owner_;
    bool claimed_ = false;
};

ScrollView::ScrollView()
{
    init();
}

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    init();
}

ScrollView::~ScrollView() = default;

void ScrollView::init()
{
    setClipsToBounds(true);
    tracker_ = std::make_shared<DragTracker>(this);
    addTouchInterceptor(tracker_);
}

void ScrollView::setContentSize(Size size)
{
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset)
{
    Rect b = bounds();
    // Only an exactly equal offset returns early; a move of 0.005 points is still stored and
    // reported.
    if (samePoint(b.origin, offset) && b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    // The subclass lays out for the new offset first, so the delegate sees content that already
    // matches it.
    contentOffsetDidChange();
    if (auto d = scrollDelegate())
        d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // Any earlier motion is cancelled first, or its next step would overwrite this offset. When
    // the jump is not animated, or the offset is already there, no end-of-animation event follows.
    stopScrolling();
    if (!animated || samePoint(offset, contentOffset())) {
        setContentOffset(offset);
        return;
    }
    animateTo(offset, 0.3, false);
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    contentInset_ = inset;
    restWithinInsets();
}

void ScrollView::setCoveredFoot(double height)
{
    coveredFoot_ = std::max(0.0, height);
    restWithinInsets();
}

void ScrollView::restWithinInsets()
{
    // At rest, an offset the new insets no longer allow moves back inside.
    if (!tracking_ && !dragging_ && !decelerating_ && motion_ == Motion::None) {
        Point o = contentOffset(), rest = clampToRest(o);
        if (!samePoint(o, rest))
            setContentOffset(rest);
    } else if (!tracking_ && !dragging_ && (motion_ == Motion::Glide || motion_ == Motion::Animation)) {
        // A glide back to rest (a released pull) ends where the new insets let
        // it rest: a header closed while the content still moves toward it.
        // An animated scroll (to a message just sent) ends there too, and its
        // offset, the model's value from its start, moves there now: its last
        // step put back the end the old insets allowed.
        glideTo_ = clampToRest(glideTo_);
        if (motion_ == Motion::Animation && !samePoint(contentOffset(), glideTo_))
            setContentOffset(glideTo_);
    }
    // Under a finger the offset stays (a drag ends where the insets let it
    // rest); a touch that ends without a drag brings it back (dragEnded).
}

void ScrollView::boundsSizeDidChange(Size old)
{
    // Grown at rest (a keyboard, an emoji board or a panel gone from under the
    // list), it has less to scroll: an offset past the new end comes back to
    // it, rather than leaving a blank under the last content until a touch.
    const Size now = bounds().size;
    if (!(now.height > old.height || now.width > old.width))
        return;
    if (tracking_ || dragging_ || decelerating_ || zooming_ || motion_ != Motion::None)
        return;
    const Point o = contentOffset(), max = maximumContentOffset();
    // Only the far end is enforced, so a position before the start is left alone. With 1000 points
    // of content and no insets, growing from 300 to 568 high lowers the maximum from 700 to 432,
    // and an offset of 700 moves to 432.
    const Point back{std::min(o.x, max.x), std::min(o.y, max.y)};
    if (!samePoint(o, back))
        setContentOffset(back);
}

Point ScrollView::minimumContentOffset() const
{
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    double maxX = contentSize_.width + contentInset_.right - bounds().width();
    // With content 1000 high, a bottom inset of 50, a covered foot of 216 and bounds of 568, the
    // largest offset is 698.
    double maxY = contentSize_.height + contentInset_.bottom + coveredFoot_ - bounds().height();
    // Content shorter than the bounds would give a maximum below the minimum; raising it pins such
    // content at its start and keeps the range valid for std::clamp.
    return {std::max(min.x, maxX), std::max(min.y, maxY)};
}

Point ScrollView::clampToRest(Point p) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}

bool ScrollView::canScrollHorizontally() const
{
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const
{
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Point o = contentOffset();
    Size s = bounds().size;
    // Moves by the least distance that shows the rectangle. With offset 0 and height 500, a
    // rectangle from 600 to 700 gives 200; one from 600 to 1400 cannot fit, so the smaller value,
    // 600, shows its top.
    if (rect.minY() < o.y)
        o.y = rect.minY();
    else if (rect.maxY() > o.y + s.height)
        o.y = std::min(rect.minY(), rect.maxY() - s.height);
    if (rect.minX() < o.x)
        o.x = rect.minX();
    else if (rect.maxX() > o.x + s.width)
        o.x = std::min(rect.minX(), rect.maxX() - s.width);
    o = clampToRest(o);
    if (!samePoint(o, contentOffset()))
        setContentOffset(o, animated);
}

bool ScrollView::scrollToTop()
{
    if (!scrollsToTop_)
        return false;
    auto d = scrollDelegate();
    if (d && !d->scrollViewShouldScrollToTop(*this))
        return false;
    Point top{contentOffset().x, minimumContentOffset().y};
    // A pending motion step would otherwise pull the content away from the top again.
    stopScrolling();
    setContentOffset(top);
    if (auto d2 = scrollDelegate())
        d2->scrollViewDidScrollToTop(*this);
    return true;
}

// --- dragging

void ScrollView::dragBegan(const Touch& t)
{
    tracking_ = true;
    touchStart_ = t.location;
    lastLocation_ = t.location;
    lastTimestamp_ = t.timestamp;
    offsetStart_ = contentOffset();
    velocity_ = {};
    lockHorizontal_ = lockVertical_ = false;
}

bool ScrollView::dragMoved(const Touch& t)
{
    if (!tracking_)
        return dragging_;
    double dt = t.timestamp - lastTimestamp_;
    // Two events with the same timestamp keep the previous velocity, which also avoids dividing by
    // zero.
    if (dt > 0) {
        // The sign is that of the offset, not the finger: moving up 20 points in 0.02 s gives +1
        // point per millisecond.
        velocity_ = {
            -(t.location.x - lastLocation_.x) / (dt * 1000), -(t.location.y - lastLocation_.y) / (dt * 1000)};
    }
    lastLocation_ = t.location;
    lastTimestamp_ = t.timestamp;
    double dx = t.location.x - touchStart_.x, dy = t.location.y - touchStart_.y;
    bool h = canScrollHorizontally(), v = canScrollVertically();
    if (!dragging_) {
        // Only axes that can scroll count toward the slop, so a sideways swipe on a vertical list
        // never starts a drag and the touch is left to what lies under it.
        double along = (h ? std::abs(dx) : 0) + (v ? std::abs(dy) : 0);
        if ((!h && !v) || along < kDragSlop)
            return false;
        if (directionalLock_ && h && v) {
            // The dominant direction at the start decides for the whole drag; an exact tie locks
            // the vertical axis.
            lockHorizontal_ = std::abs(dy) > std::abs(dx);
            lockVertical_ = !lockHorizontal_;
        }
        dragging_ = true;
        // The offset is taken again because code may have moved it since the finger went down. The
        // distance still counts from the first touch, so a drag recognised after 15 points moves
        // the content by all 15 at once.
        offsetStart_ = contentOffset();
        if (auto d = scrollDelegate())
            d->scrollViewWillBeginDragging(*this);
    }
    Point o = offsetStart_;
    if (h && !lockHorizontal_)
        o.x -= dx;
    if (v && !lockVertical_)
        o.y -= dy;
    if (!bounces_)
        o = clampToRest(o);
    setContentOffset(o);
    return true;
}

void ScrollView::dragEnded(const Touch& t, bool cancelled)
{
    if (!tracking_)
        return;
    // A finger lifted at a place no move event reported still gets that last distance, which can
    // even be what starts the drag.
    if (!cancelled && dragging_ && !samePoint(t.location, lastLocation_))
        dragMoved(t);
    tracking_ = false;
    if (!dragging_) {
        // A tap: the insets may have changed under it (a tap on a chat that
        // puts the keyboard away), and the offset they no longer allow comes
        // back now, as it would have at rest.
        restWithinInsets();
        return;
    }
    Point velocity = cancelled ? Point{} : velocity_;
    // Speed along an axis that cannot move must neither make the release count as fast nor reach
    // the delegate.
    if (!canScrollHorizontally() || lockHorizontal_)
        velocity.x = 0;
    if (!canScrollVertically() || lockVertical_)
        velocity.y = 0;
    bool fast = std::hypot(velocity.x, velocity.y) >= kMinimumFlingVelocity;
    if (!fast)
        velocity = {};

    Point offset = contentOffset();
    Point predicted;
    if (pagingEnabled_) {
        predicted = pageTarget(offset, velocity);
    } else if (fast) {
        // The per-millisecond rate is raised to one step of 33.3 ms: 0.998 gives about 0.935. The
        // steps form a geometric series with sum 1 / (1 - f), about 15.5, so 1 point per
        // millisecond, or 33.3 points per step, is predicted to travel about 516 points.
        double f = std::pow(decelerationRate_, 1000 * kStep);
        double stepsSum = 1 / (1 - f);
        predicted = clampToRest({offset.x + velocity.x * 1000 * kStep * stepsSum,
            offset.y + velocity.y * 1000 * kStep * stepsSum});
    } else {
        predicted = clampToRest(offset);
    }
    Point target = predicted;
    if (auto d = scrollDelegate())
        d->scrollViewWillEndDragging(*this, velocity, target);
    // A target the delegate has changed is kept as given; one left alone is worked out again
    // below.
    bool retargeted = !samePoint(target, predicted);
    bool decelerate = !samePoint(target, offset) || (fast && !samePoint(predicted, offset));
    // Cleared between the two calls, so isDragging() is still true in the will-end event and false
    // in the did-end event.
    dragging_ = false;
    if (auto d = scrollDelegate())
        d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate)
        return;
    // The delegate may have changed the insets meanwhile (a pull-to-refresh
    // header held open): where the content comes to rest follows them.
    if (!retargeted)
        target = pagingEnabled_ ? pageTarget(offset, velocity) : clampToRest(fast ? predicted : offset);
    decelerating_ = true;
    if (auto d = scrollDelegate())
        d->scrollViewWillBeginDecelerating(*this);
    Point rest = clampToRest(offset);
    bool outside = !samePoint(rest, offset);
    // Only an untouched fling from inside the range runs freely with friction. Pages, delegate
    // targets and bounces from beyond an edge need an exact end point, so they glide there in 0.3
    // s.
    if (!pagingEnabled_ && fast && !outside && !retargeted)
        runDeceleration(velocity);
    else
        animateTo(target, kGlideSteps * kStep, true);
}

Point ScrollView::pageTarget(Point offset, Point velocity) const
{
    auto pick = [](double o, double v, double page, double lo, double hi) {
        // A view without size has no pages; returning here avoids dividing by zero.
        if (page <= 0)
            return o;
        double p = o / page;
        // With pages 320 wide, offset 400 is page 1.25: moving forward gives page 2 (640),
        // backward or without speed page 1 (320). The tiny tolerance keeps an offset resting on a
        // page from skipping to the next through rounding.
        double n = v > 0 ? std::ceil(p - 1e-9) : v < 0 ? std::floor(p + 1e-9) : std::round(p);
        // The last page may be partial: with content 800 wide the maximum is 480, so page 2 ends
        // at 480, not 640.
        return std::clamp(n * page, lo, hi);
    };
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {pick(offset.x, velocity.x, bounds().width(), min.x, max.x),
        pick(offset.y, velocity.y, bounds().height(), min.y, max.y)};
}

// --- motion

void ScrollView::runDeceleration(Point velocity)
{
    motion_ = Motion::Decelerate;
    decelFactor_ = std::pow(decelerationRate_, 1000 * kStep);
    decelVelocity_ = {velocity.x * 1000 * kStep, velocity.y * 1000 * kStep};
    unsigned long g = ++generation_;
    std::weak_ptr<void> life = lifeToken();
    // The timer can outlive the view, so the weak token is checked before anything is reached
    // through this.
    Animator::after(kStep, [this, g, life] {
        if (auto alive = life.lock())
            step(g);
    });
}

void ScrollView::animateTo(Point target, double duration, bool decelerating)
{
    motion_ = decelerating ? Motion::Glide : Motion::Animation;
    glideFrom_ = contentOffset();
    glideTo_ = target;
    glideStep_ = 0;
    glideSteps_ = std::max(1, static_cast<int>(std::lround(duration / kStep)));
    unsigned long g = ++generation_;
    std::weak_ptr<void> life = lifeToken();
    if (!decelerating) {
        // Animated offsets change the model value at once, as view animations do.
        glideStep_ = glideSteps_ - 1;
    }
    Animator::after(decelerating ? kStep : duration, [this, g, life] {
        if (auto alive = life.lock())
            step(g);
    });
    // Done last because the delegate hears of it at once and may start another motion, whose newer
    // generation must win over the timer set above.
    if (!decelerating)
        setContentOffset(target);
}

void ScrollView::step(unsigned long generation)
{
    if (generation != generation_ || motion_ == Motion::None)
        return;
    // A delegate may drop the last reference to this view during the calls below; this one keeps
    // it alive until the step returns.
    auto keep = weak_from_this().lock();
    bool done = false;
    if (motion_ == Motion::Decelerate) {
        Point o = contentOffset();
        Point next{o.x + decelVelocity_.x, o.y + decelVelocity_.y};
        Point rest = clampToRest(next);
        // A fling that reaches an edge ends exactly on it, without running past and bouncing back.
        if (!samePoint(rest, next)) {
            next = rest;
            done = true;
        }
        decelVelocity_ = {decelVelocity_.x * decelFactor_, decelVelocity_.y * decelFactor_};
        // Below half a point per step the rest would hardly show, so the fling ends there, a few
        // points short of the prediction.
        if (std::hypot(decelVelocity_.x, decelVelocity_.y) < 0.5)
            done = true;
        setContentOffset(next);
    } else {
        ++glideStep_;
        double f = static_cast<double>(glideStep_) / glideSteps_;
        if (glideStep_ >= glideSteps_) {
            f = 1;
            done = true;
        }
        // A glide starts fast and slows down: after 3 of 9 steps it has covered 1 - (2/3)², about
        // 56 percent of the way.
        double e = motion_ == Motion::Glide ? 1 - (1 - f) * (1 - f) : f;
        Point p{
            glideFrom_.x + (glideTo_.x - glideFrom_.x) * e, glideFrom_.y + (glideTo_.y - glideFrom_.y) * e};
        if (done)
            p = glideTo_;
        setContentOffset(p);
    }
    // The delegate may have stopped this motion or started another one; finishing here would end
    // the wrong one.
    if (generation != generation_)
        return;
    if (done) {
        endMotion();
        return;
    }
    std::weak_ptr<void> life = lifeToken();
    Animator::after(kStep, [this, generation, life] {
        if (auto alive = life.lock())
            step(generation);
    });
}

void ScrollView::endMotion()
{
    // The state is cleared before the delegate is told, so a new motion it starts from the
    // callback is not wiped out afterwards.
    Motion m = motion_;
    motion_ = Motion::None;
    ++generation_;
    if (m == Motion::Animation) {
        if (auto d = scrollDelegate())
            d->scrollViewDidEndScrollingAnimation(*this);
        return;
    }
    decelerating_ = false;
    if (auto d = scrollDelegate())
        d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::stopScrolling()
{
    // The pending timer is not removed, only made stale. The delegate gets no end event for a
    // motion stopped this way.
    ++generation_;
    motion_ = Motion::None;
    decelerating_ = false;
}

// --- zoom

View::Ptr ScrollView::zoomingView()
{
    auto d = scrollDelegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::applyZoom(double scale, Point anchor)
{
    auto view = zoomingView();
    if (!view)
        return;
    // The content point under the anchor stays under it.
    Point o = contentOffset();
    // The anchor is in bounds coordinates, which are also content coordinates because the bounds
    // origin is the offset. Doubling the scale around 100 from offset 0 moves that content point
    // to 200, and an offset of 100 keeps it 100 points from the edge.
    double ratio = scale / zoomScale_;
    Point contentPoint{anchor.x, anchor.y};
    zoomScale_ = scale;
    Rect b = view->bounds();
    view->setTransform(AffineTransform::scale(scale, scale));
    // The transform scales around the centre, so the centre moves to half the scaled size to keep
    // the view's top left corner at the content origin.
    view->setCenter({b.width() * scale / 2, b.height() * scale / 2});
    contentSize_ = {b.width() * scale, b.height() * scale};
    Point next{contentPoint.x * ratio - (anchor.x - o.x), contentPoint.y * ratio - (anchor.y - o.y)};
    // During a pinch the offset may leave the allowed range; pinch brings it back at the end.
    setContentOffset(zooming_ ? next : clampToRest(next));
    if (auto d = scrollDelegate())
        d->scrollViewDidZoom(*this);
}

double ScrollView::clampZoomScale(double scale) const
{
    // If the maximum is set below the minimum, the minimum wins, since std::clamp needs an ordered
    // range.
    return std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
}

void ScrollView::endZoomAnimationLater()
{
    // The zoom itself has already been applied; only the end event waits, and motion_ stays None
    // meanwhile.
    std::weak_ptr<void> life = lifeToken();
    Animator::after(0.3, [this, life] {
        if (auto alive = life.lock())
            if (auto d = scrollDelegate())
                d->scrollViewDidEndScrollingAnimation(*this);
    });
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    auto view = zoomingView();
    if (!view)
        return;
    scale = clampZoomScale(scale);
    Rect b = bounds();
    applyZoom(scale, {b.x() + b.width() / 2, b.y() + b.height() / 2});
    setContentOffset(clampToRest(contentOffset()));
    if (animated)
        endZoomAnimationLater();
}

void ScrollView::zoomToRect(const Rect& rect, bool animated)
{
    auto view = zoomingView();
    if (!view || rect.isEmpty())
        return;
    // The smaller ratio lets the whole rectangle fit: 160 x 100 in bounds of 320 x 568 gives 2
    // rather than 5.68, before the limits apply.
    double s = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
    s = clampZoomScale(s);
    Rect b = view->bounds();
    zoomScale_ = s;
    view->setTransform(AffineTransform::scale(s, s));
    view->setCenter({b.width() * s / 2, b.height() * s / 2});
    contentSize_ = {b.width() * s, b.height() * s};
    // Puts the scaled middle of the rectangle in the middle of the bounds; near an edge the clamp
    // below gives up the centring.
    Point o{rect.midX() * s - bounds().width() / 2, rect.midY() * s - bounds().height() / 2};
    setContentOffset(clampToRest(o));
    if (auto d = scrollDelegate())
        d->scrollViewDidZoom(*this);
    if (animated)
        endZoomAnimationLater();
}

void ScrollView::pinch(double scale, Point center)
{
    auto view = zoomingView();
    if (!view || scale <= 0)
        return;
    // Delegate calls follow throughout, so the view holds itself until the last one has returned.
    auto keep = weak_from_this().lock();
    stopScrolling();
    zooming_ = true;
    if (auto d = scrollDelegate())
        d->scrollViewWillBeginZooming(*this, view.get());
    double wanted = zoomScale_ * scale;
    // At scale 2 with a maximum of 3, a pinch by 2 goes to 4 and then back to 3 when zoom bounces,
    // and stops at 3 when it does not.
    double during = bouncesZoom_ ? wanted : clampZoomScale(wanted);
    const int steps = 4;
    double from = zoomScale_;
    // Each step multiplies by the same factor, so the zoom looks even: from 1 to 2 it passes about
    // 1.19, 1.41 and 1.68.
    for (int i = 1; i <= steps; ++i)
        applyZoom(from * std::pow(during / from, static_cast<double>(i) / steps), center);
    // Must be cleared before the corrections below, because applyZoom keeps the offset in range
    // only when no pinch is running.
    zooming_ = false;
    double final = clampZoomScale(zoomScale_);
    if (final != zoomScale_)
        applyZoom(final, center);
    setContentOffset(clampToRest(contentOffset()));
    if (auto d = scrollDelegate())
        d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
}

std::string ScrollView::describeProperties() const
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "offset=(%g,%g) content=(%g x %g)%s", contentOffset().x, contentOffset().y,
        contentSize_.width, contentSize_.height, pagingEnabled_ ? " paging" : "");
    return buf;
}

} // namespace platform
