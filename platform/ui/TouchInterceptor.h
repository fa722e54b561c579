#pragma once
// Watches the touches that go to its view or the view's subviews before the hit
// view gets them (the base of gesture recognisers). Once it claims the touch,
// the hit view gets touchesCancelled and nothing more of that touch.
#include "platform/ui/Touch.h"

namespace platform {

class TouchInterceptor {
public:
    virtual ~TouchInterceptor() = default;

    virtual void touchBegan(const Touch&) { }
    virtual void touchMoved(const Touch&) { }
    virtual void touchEnded(const Touch&) { }
    virtual void touchCancelled(const Touch&) { }
    // True once it has taken the current touch over.
    virtual bool claimsTouch() const { return false; }
    virtual bool isEnabled() const { return true; }

    // The view it is attached to (set by View::addTouchInterceptor).
    View* view() const { return view_; }

private:
    friend class View;
    View* view_ = nullptr;
};

} // namespace platform
