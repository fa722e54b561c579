/*
 * Keeps a tree of views: where each one lies, who owns it, when it is laid out and which one a
 * point hits. Adding goes through attach() and removal through detachChild(), which run the will
 * and did hooks around the change of the list and back-pointer. A new size first moves the
 * subviews by their masks, then marks the view for layout; the window's pass later reaches
 * layoutIfNeeded(), which works from parent to child. Points pass between views one superview at a
 * time, through the root's coordinates. The last subview is the front one.
 */
#include "platform/ui/View.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/Animator.h"
#include "platform/ui/TouchInterceptor.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>

namespace platform {

View::View() = default;

// A frame of (10, 20, 100, 50) becomes bounds (0, 0, 100, 50) and centre (60, 45); the frame
// itself is not stored.
View::View(const Rect& frame)
{
    Rect r = frame.standardized();
    bounds_ = Rect(0, 0, r.width(), r.height());
    center_ = r.center();
}

View::~View()
{
    // Someone else may still hold a subview or an interceptor, so the plain back-pointers are
    // cleared before this view's memory goes.
    for (auto& sub : subviews_)
        sub->superview_ = nullptr;
    for (auto& i : interceptors_)
        i->view_ = nullptr;
}

// Needs a shared_ptr that already owns the view, so it can't be used in a constructor.
View::Ptr View::sharedView()
{
    return std::static_pointer_cast<View>(shared_from_this());
}

Rect View::frame() const
{
    double w = bounds_.width(), h = bounds_.height();
    if (transform_.isIdentity())
        return Rect(center_.x - w / 2, center_.y - h / 2, w, h);
    // The rect is laid around (0, 0) so that the transform acts about the view's centre, then
    // moved to where the centre lies.
    return transform_.applyToRect(Rect(-w / 2, -h / 2, w, h)).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame)
{
    MainThread::check("View::setFrame");
    Rect r = frame.standardized();
    Size old = bounds_.size;
    // Only the centre and the bounds size change; the bounds origin stays, so a scrolled view
    // keeps its offset.
    center_ = r.center();
    if (transform_.isIdentity()) {
        bounds_.size = r.size;
    } else {
        // The frame is the size after the transform, so the bounds need the size before it: with a
        // scale of 2, a frame 200 wide gives bounds 100 wide.
        Rect local = transform_.inverted().applyToRect(Rect(0, 0, r.width(), r.height()));
        bounds_.size = local.size;
    }
    // A pure move skips all this. Subviews are resized first, so that boundsSizeDidChange() and
    // the later layout see them at their adjusted frames.
    if (!(old == bounds_.size)) {
        resizeSubviews(old);
        setNeedsLayout();
        boundsSizeDidChange(old);
    }
}

// The centre stays, so a new size grows the frame on both sides: going from 100 to 120 wide moves
// the left edge 10 to the left. A change of origin alone only shifts the subviews and asks for no
// layout.
void View::setBounds(const Rect& bounds)
{
    Size old = bounds_.size;
    bounds_ = bounds;
    if (!(old == bounds_.size)) {
        resizeSubviews(old);
        setNeedsLayout();
        boundsSizeDidChange(old);
    }
}

void View::setCenter(Point center)
{
    center_ = center;
}

void View::setTransform(const AffineTransform& transform)
{
    transform_ = transform;
}

void View::setAlpha(double alpha)
{
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

// The nearest view upwards with its own tint wins; the fixed blue is reached only when no view up
// to the root has one.
Color View::tintColor() const
{
    if (tintSet_)
        return tintColor_;
    if (superview_)
        return superview_->tintColor();
    return Color(0, 122 / 255.0, 1.0);
}

void View::setTintColor(const Color& color)
{
    tintColor_ = color;
    tintSet_ = true;
}

// --- tree

void View::addSubview(const Ptr& view)
{
    MainThread::check("View::addSubview");
    attach(view, subviews_.size());
}

void View::insertSubview(const Ptr& view, size_t index)
{
    MainThread::check("View::insertSubview");
    attach(view, index);
}

void View::insertSubviewBelow(const Ptr& view, const View* sibling)
{
    auto it
        = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == sibling; });
    size_t index = it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin());
    if (view->superview_ == this && it != subviews_.end()) {
        auto self = std::find(subviews_.begin(), subviews_.end(), view);
        if (self < it)
            --index;
    }
    attach(view, index);
}

void View::insertSubviewAbove(const Ptr& view, const View* sibling)
{
    auto it
        = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == sibling; });
    size_t index = it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1;
    if (view->superview_ == this && it != subviews_.end()) {
        auto self = std::find(subviews_.begin(), subviews_.end(), view);
        if (self < it)
            --index;
    }
    attach(view, index);
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == view; });
    if (it == subviews_.end())
        return;
    // The copy owns the view while it is out of the list; without it, erase could destroy the
    // view. No hooks run and no layout is asked for, as the view's parent stays the same.
    Ptr keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == view; });
    if (it == subviews_.end())
        return;
    Ptr keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
}

// Puts a view into the list at the index, or at the end when the index is too large. A view from
// another parent is first taken out there, with that parent's hooks.
void View::attach(const Ptr& view, size_t index)
{
    // Refuses a view that is this one or one of its ancestors: the tree would become a loop, and
    // walks up the superviews, as in window(), would never end.
    if (!view || isDescendantOf(view.get())) {
        if (view)
            Log::line("Can't add a view as a subview of itself or of its own subview");
        return;
    }
    if (view->superview_ == this) {
        // Reorder only.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        // The index counts places before the removal, so it drops by one when the view came from
        // an earlier place. Adding A again to [A, B, C] gives index 3, then 2 after the erase, and
        // the result is [B, C, A].
        size_t from = static_cast<size_t>(it - subviews_.begin());
        Ptr keep = *it;
        subviews_.erase(it);
        if (index > from)
            --index;
        subviews_.insert(
            subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
        return;
    }
    // The reference passed in may point into the old parent's own list, which the removal changes,
    // so a copy holds the view from here on.
    Ptr keep = view;
    keep->removeFromSuperview();
    Window* newWindow = window();
    keep->willMoveToSuperview(this);
    if (newWindow)
        keep->notifyWindowChange(newWindow, false);
    // The index is limited only now, because the removal and the hooks above may have changed the
    // list.
    subviews_.insert(
        subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
    keep->superview_ = this;
    keep->didMoveToSuperview();
    // Sent after the back-pointer is set, so window() already gives the new window inside
    // didMoveToWindow().
    if (newWindow)
        keep->notifyWindowChange(newWindow, true);
    didAddSubview(keep.get());
    // A view flagged while it had no window got no layout pass; asking again here schedules one if
    // there is a window now.
    keep->setNeedsLayout();
    setNeedsLayout();
}

// Does nothing without a superview. The parent may have been the last owner, so a caller that goes
// on using the view must hold its own Ptr.
void View::removeFromSuperview()
{
    MainThread::check("View::removeFromSuperview");
    if (!superview_)
        return;
    auto& siblings = superview_->subviews_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const Ptr& p) { return p.get() == this; });
    if (it == siblings.end())
        return;
    superview_->detachChild(static_cast<size_t>(it - siblings.begin()));
}

void View::detachChild(size_t index)
{
    Ptr view = subviews_[index];
    willRemoveSubview(view.get());
    Window* oldWindow = window();
    // Editing ends while the view is still in the window and its responder chain is whole.
    if (oldWindow)
        view->endEditing(true);
    view->willMoveToSuperview(nullptr);
    if (oldWindow)
        view->notifyWindowChange(nullptr, false);
    // Looked up again because the hooks above may have changed the list, which would make the
    // index wrong.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it != subviews_.end())
        subviews_.erase(it);
    view->superview_ = nullptr;
    view->didMoveToSuperview();
    if (oldWindow)
        view->notifyWindowChange(nullptr, true);
    setNeedsLayout();
}

void View::removeAllSubviews()
{
    // Removes from the back and reads the list anew each time, since hooks run between the steps.
    while (!subviews_.empty())
        detachChild(subviews_.size() - 1);
}

void View::notifyWindowChange(Window* newWindow, bool did)
{
    if (did)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    // Walks a copy, so hooks may add or remove subviews without breaking the loop, and each one
    // visited stays alive.
    auto subs = subviews_;
    for (auto& s : subs)
        s->notifyWindowChange(newWindow, did);
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->superview_)
        if (v == view)
            return true;
    return false;
}

// The default tag is 0, so a search for 0 returns this view itself unless it was given another
// tag.
View* View::viewWithTag(int tag)
{
    if (tag_ == tag)
        return this;
    for (auto& s : subviews_)
        if (View* found = s->viewWithTag(tag))
            return found;
    return nullptr;
}

// Climbs to the root on each call; the result is null when the root is not a Window, as in a tree
// not yet on screen.
Window* View::window() const
{
    const View* v = this;
    while (v->superview_)
        v = v->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

// A controller's root view passes events to its controller first; other views pass them straight
// to the superview.
Responder* View::nextResponder() const
{
    if (viewController_)
        return viewController_;
    return superview_;
}

// --- layout

void View::setNeedsLayout()
{
    MainThread::check("View::setNeedsLayout");
    needsLayout_ = true;
    scheduleLayout();
}

void View::scheduleLayout()
{
    // Without a window only the flag is kept.
    if (Window* w = window())
        w->scheduleLayoutPass();
}

void View::layoutIfNeeded()
{
    if (needsLayout_) {
        // Cleared before the layout runs, so a request made during it is kept for a later pass
        // instead of being wiped.
        needsLayout_ = false;
        ViewController* vc = viewController_;
        if (vc)
            vc->viewWillLayoutSubviews();
        layoutSubviews();
        // The layout may have changed this view's controller, so the closing call is made only if
        // it is still the same one.
        if (viewController_ && viewController_ == vc)
            vc->viewDidLayoutSubviews();
    }
    // Subviews are visited even when this view needed nothing, as one deeper down may be flagged.
    // Those resized by the layout above are handled in this same call.
    auto subs = subviews_;
    for (auto& s : subs)
        s->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const
{
    return bounds_.size;
}

// Keeps the frame's origin, not its centre. The base sizeThatFits() returns the present size, so a
// subclass has to override it for this to have an effect.
void View::sizeToFit()
{
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

void View::resizeSubviews(Size oldSize)
{
    if (!autoresizesSubviews_)
        return;
    Size newSize = bounds_.size;
    // Shares a change of length among the flexible ones of margin, size and margin, in proportion
    // to their old lengths. For 20, 60, 20 and a change of 40, with the size and the last margin
    // flexible, the sum is 80: the size gains 30, the last margin 10 and the first nothing.
    auto distribute = [](double delta, bool flexA, double a, bool flexB, double b, bool flexC, double c,
                          double& da, double& db, double& dc) {
        da = db = dc = 0;
        int count = int(flexA) + int(flexB) + int(flexC);
        if (count == 0 || delta == 0)
            return;
        double sum = (flexA ? std::max(a, 0.0) : 0) + (flexB ? std::max(b, 0.0) : 0)
            + (flexC ? std::max(c, 0.0) : 0);
        // With no length to go by, as when the superview started at zero size, the flexible parts
        // share the change equally; this also avoids a division by zero.
        if (sum <= 0) {
            da = flexA ? delta / count : 0;
            db = flexB ? delta / count : 0;
            dc = flexC ? delta / count : 0;
            return;
        }
        da = flexA ? delta * std::max(a, 0.0) / sum : 0;
        db = flexB ? delta * std::max(b, 0.0) / sum : 0;
        dc = flexC ? delta * std::max(c, 0.0) / sum : 0;
    };
    for (auto& s : subviews_) {
        unsigned m = s->autoresizingMask_;
        if (m == Autoresizing::None)
            continue;
        Rect f = s->frame();
        double dl, dw, dr, dt, dh, db;
        // The far margin must be measured against the old size, since bounds_ already holds the
        // new one.
        distribute(newSize.width - oldSize.width, m & Autoresizing::FlexibleLeftMargin, f.x(),
            m & Autoresizing::FlexibleWidth, f.width(), m & Autoresizing::FlexibleRightMargin,
            oldSize.width - f.maxX(), dl, dw, dr);
        distribute(newSize.height - oldSize.height, m & Autoresizing::FlexibleTopMargin, f.y(),
            m & Autoresizing::FlexibleHeight, f.height(), m & Autoresizing::FlexibleBottomMargin,
            oldSize.height - f.maxY(), dt, dh, db);
        // The far margins' shares, dr and db, are not used: they follow from the new origin and
        // size. The call resizes the subview's own subviews in turn.
        s->setFrame(Rect(f.x() + dl, f.y() + dt, f.width() + dw, f.height() + dh));
    }
}

// --- hit testing and coordinates

View* View::hitTest(Point point)
{
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01)
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    // Runs from front to back, so of two overlapping views the upper one gets the touch; if it
    // declines, the one behind it is asked.
    for (size_t i = subviews_.size(); i-- > 0;) {
        View* sub = subviews_[i].get();
        if (View* hit = sub->hitTest(sub->pointFromSuperview(point)))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point) const
{
    return bounds_.contains(point);
}

// The bounds' centre lands on center_. With bounds (0, 100, 200, 200), centre (100, 100) and no
// transform, point (50, 150) is (-50, -50) from the middle and comes out at (50, 50).
Point View::pointToSuperview(Point p) const
{
    Point d{p.x - (bounds_.origin.x + bounds_.size.width / 2),
        p.y - (bounds_.origin.y + bounds_.size.height / 2)};
    Point t = transform_.apply(d);
    return {center_.x + t.x, center_.y + t.y};
}

// Undoes pointToSuperview() in reverse order: takes off the centre, inverts the transform, then
// adds the bounds' middle.
Point View::pointFromSuperview(Point p) const
{
    Point d{p.x - center_.x, p.y - center_.y};
    Point u = transform_.isIdentity() ? d : transform_.inverted().apply(d);
    return {
        u.x + bounds_.origin.x + bounds_.size.width / 2, u.y + bounds_.origin.y + bounds_.size.height / 2};
}

Point View::convertPointToView(Point point, const View* to) const
{
    Point p = point;
    // Stops at the root, whose own centre and transform are not applied. The result is in the
    // root's bounds coordinates, so both views should hang under the same root.
    for (const View* v = this; v->superview_; v = v->superview_)
        p = v->pointToSuperview(p);
    if (!to)
        return p;
    return to->convertPointFromView(p, nullptr);
}

Point View::convertPointFromView(Point point, const View* from) const
{
    Point p = from ? from->convertPointToView(point, nullptr) : point;
    std::vector<const View*> chain;
    for (const View* v = this; v->superview_; v = v->superview_)
        chain.push_back(v);
    // The chain was gathered going up, but the point has to come down from the root, so it is read
    // backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->pointFromSuperview(p);
    return p;
}

Rect View::convertRectToView(const Rect& rect, const View* to) const
{
    Rect r = rect.standardized();
    Point pts[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    Rect out;
    for (int i = 0; i < 4; ++i) {
        Point q = convertPointToView(pts[i], to);
        // The first corner starts the box; starting from the empty rect would wrongly draw (0, 0)
        // into it. The result is the upright box around all four corners, so a turned rect may
        // come out larger.
        out = i == 0 ? Rect(q, Size{})
                     : Rect(std::min(out.minX(), q.x), std::min(out.minY(), q.y),
                         std::max(out.maxX(), q.x) - std::min(out.minX(), q.x),
                         std::max(out.maxY(), q.y) - std::min(out.minY(), q.y));
    }
    return out;
}

Rect View::convertRectFromView(const Rect& rect, const View* from) const
{
    Rect r = rect.standardized();
    Point pts[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    Rect out;
    for (int i = 0; i < 4; ++i) {
        Point q = convertPointFromView(pts[i], from);
        out = i == 0 ? Rect(q, Size{})
                     : Rect(std::min(out.minX(), q.x), std::min(out.minY(), q.y),
                         std::max(out.maxX(), q.x) - std::min(out.minX(), q.x),
                         std::max(out.maxY(), q.y) - std::min(out.minY(), q.y));
    }
    return out;
}

bool View::isVisibleOnScreen() const
{
    if (!window())
        return false;
    // Each alpha is tested by itself, not multiplied: two nested views at 0.05 still count as
    // visible. Position is not tested either, so a view outside the window's edges passes.
    for (const View* v = this; v; v = v->superview_)
        if (v->hidden_ || v->alpha_ < 0.01)
            return false;
    return true;
}

bool View::endEditing(bool force)
{
    Responder* first = Responder::currentFirstResponder();
    auto* view = dynamic_cast<View*>(first);
    // Nothing to resign in this subtree counts as success.
    if (!view || !view->isDescendantOf(this))
        return true;
    // The order matters: resigning is tried in either case, and force only turns a refusal into
    // true.
    return view->resignFirstResponder() || force;
}

void View::addTouchInterceptor(const std::shared_ptr<TouchInterceptor>& interceptor)
{
    if (!interceptor)
        return;
    // An interceptor has one back-pointer, so it must leave its former view before it joins this
    // one.
    if (interceptor->view_ && interceptor->view_ != this)
        interceptor->view_->removeTouchInterceptor(interceptor.get());
    interceptor->view_ = this;
    interceptors_.push_back(interceptor);
}

void View::removeTouchInterceptor(const TouchInterceptor* interceptor)
{
    auto it = std::find_if(
        interceptors_.begin(), interceptors_.end(), [&](const auto& p) { return p.get() == interceptor; });
    if (it == interceptors_.end())
        return;
    (*it)->view_ = nullptr;
    // Erased last, as this may free the interceptor and makes the iterator invalid.
    interceptors_.erase(it);
}

void View::animate(
    double duration, std::function<void()> animations, std::function<void(bool)> completion, double delay)
{
    Animator::animate(duration, delay, std::move(animations), std::move(completion));
}

// Writes one line per view, two spaces deeper for each level, and names a property only where it
// differs from the default.
std::string View::treeDescription(int indent) const
{
    std::string out(static_cast<size_t>(indent) * 2, ' ');
    out += className() + " " + frame().toString();
    if (tag_ != 0)
        out += " tag=" + std::to_string(tag_);
    if (hidden_)
        out += " hidden";
    if (alpha_ < 1) {
        char buf[24];
        std::snprintf(buf, sizeof buf, " alpha=%g", alpha_);
        out += buf;
    }
    if (!userInteractionEnabled_)
        out += " no-touch";
    if (!accessibilityIdentifier_.empty())
        out += " id=" + accessibilityIdentifier_;
    std::string text = displayText();
    if (!text.empty())
        out += " \"" + text + "\"";
    std::string extra = describeProperties();
    if (!extra.empty())
        out += " " + extra;
    out += "\n";
    for (auto& s : subviews_)
        out += s->treeDescription(indent + 1);
    return out;
}

} // namespace platform
