#pragma once
// A view whose content (its subviews) moves under a fixed frame: the content
// offset is the bounds origin. Touches drag it, a release with speed lets it
// decelerate (or settle on a page), a release beyond an edge bounces back, and
// two-finger pinches zoom the delegate's zooming view. The delegate hears the
// platform's events in the platform's order:
//   will begin dragging, did scroll..., will end dragging (velocity in points
//   per millisecond, target offset it may change), did end dragging (decelerate),
//   and when it decelerates: will begin decelerating, did scroll..., did end
//   decelerating.
// Animated offsets end with did end scrolling animation. Motion runs on the run
// loop's clock in steps of 1/30 s (Animator), so tests advance the manual clock
// or finish animations. Offsets follow the finger one to one, also beyond an
// edge, so pulled distances are exact.
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetContentOffset*/) {
    }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*decelerate*/) { }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) { }
    virtual View::Ptr viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) { }
    virtual void scrollViewDidZoom(ScrollView&) { }
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) { }
};

class ScrollView : public View {
public:
    // Speed below which a release does not decelerate (points per millisecond).
    static constexpr double kMinimumFlingVelocity = 0.05;
    // The finger moves this far before a drag begins.
    static constexpr double kDragSlop = 10;
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    // Not owned.
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { scrollDelegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return scrollDelegate_.lock(); }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset is set at once, did end scrolling animation follows.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    // At rest, an offset outside the new insets' range moves back inside (did scroll).
    void setContentInset(const EdgeInsets& inset);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& inset) { indicatorInsets_ = inset; }
    // The height of its foot that something laid over it hides (the keyboard
    // and what rides on it): the content scrolls that much further, so that its
    // end can come out above the cover. At rest, an offset past the new end
    // moves back inside (did scroll).
    double coveredFoot() const { return coveredFoot_; }
    void setCoveredFoot(double height);
    // The smallest and largest offsets at rest.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool on) { canCancelContentTouches_ = on; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return false; }

    // --- zoom (needs the delegate's zooming view)
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }
    // Zooms so that the rectangle (in the zooming view's coordinates) fills the bounds.
    void zoomToRect(const Rect& rect, bool animated);
    // A two-finger pinch to `scale` times the current scale around `center`
    // (bounds coordinates): will begin zooming, did zoom, did end zooming; beyond
    // the limits it bounces back (or stops at them without bouncesZoom).
    void pinch(double scale, Point center);

    // The status-bar tap: scrolls to the top when allowed.
    bool scrollToTop();
    // Stops a deceleration or animation where it stands.
    void stopScrolling();

    std::string describeProperties() const override;

protected:
    // Subclasses that lay out content for the visible area (tables) hook here;
    // called after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() { }
    void boundsSizeDidChange(Size old) override;
    // Calls the delegate that the scroll view's subclass keeps.
    virtual std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }

private:
    class DragTracker;
    friend class DragTracker;
    void init();
    void dragBegan(const Touch& touch);
    bool dragMoved(const Touch& touch); // true once dragging
    void dragEnded(const Touch& touch, bool cancelled);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point clampToRest(Point p) const;
    Point pageTarget(Point offset, Point velocity) const;
    void runDeceleration(Point velocity);
    void animateTo(Point target, double duration, bool decelerating);
    void step(unsigned long generation);
    void endMotion();
    // At rest, an offset the insets (or the covered foot) no longer allow
    // moves back inside; a glide toward rest ends where they let it.
    void restWithinInsets();
    View::Ptr zoomingView();
    void applyZoom(double scale, Point anchorInBounds);
    // The scale within the zoom limits.
    double clampZoomScale(double scale) const;
    // Tells the delegate the zoom animation ended once it has run (0.3 s).
    void endZoomAnimationLater();

    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
    std::shared_ptr<DragTracker> tracker_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    double coveredFoot_ = 0;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool scrollsToTop_ = true;
    double decelerationRate_ = kDecelerationRateNormal;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    bool bouncesZoom_ = true;

    // finger
    Point touchStart_;
    Point offsetStart_;
    Point lastLocation_;
    double lastTimestamp_ = 0;
    Point velocity_; // points per millisecond
    bool lockHorizontal_ = false;
    bool lockVertical_ = false;

    // motion
    unsigned long generation_ = 0;
    enum class Motion { None, Decelerate, Glide, Animation } motion_ = Motion::None;
    Point glideFrom_;
    Point glideTo_;
    int glideStep_ = 0;
    int glideSteps_ = 0;
    Point decelVelocity_; // points per step
    double decelFactor_ = 0.935;
};

} // namespace platform
