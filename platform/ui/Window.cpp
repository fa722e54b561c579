/*
 * Drives two things for a top-level view: the appearance calls of its controller chain and the
 * delivery of one touch at a time. Showing, hiding or changing the root pairs
 * beginAppearanceTransition with endAppearanceTransition, and a hidden window holds a new root's
 * appearance back until it is shown. A touch is bound to its view and interceptors at Began and
 * kept in active_ until Ended or Cancelled. Handlers may call back into the window, so sendTouch
 * works on copies and tests active_ again after calling out.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchInterceptor.h"

namespace platform {

// Strong pointers keep the view and the interceptors alive for the whole touch, even if a handler
// takes them out of the window.
struct Window::ActiveTouch {
    Touch touch;
    View::Ptr view;
    std::vector<std::shared_ptr<TouchInterceptor>> interceptors;
    bool claimed = false;
};

Window::Window() : Window(Screen::mainScreen().bounds()) { }

Window::Window(const Rect& frame) : View(frame)
{
    View::setHidden(true);
}

// Defined here, where ActiveTouch is complete, because active_'s unique_ptr needs that to delete
// it.
Window::~Window() = default;

void Window::setHidden(bool hidden)
{
    // Read before the base changes it: only a real change reaches the controllers, so showing a
    // visible window again tells them nothing.
    bool was = isHidden();
    View::setHidden(hidden);
    if (was != hidden)
        rootAppearance(!hidden);
}

void Window::rootAppearance(bool appearing)
{
    if (!root_)
        return;
    ViewController::Ptr top = topPresentedViewController();
    top->beginAppearanceTransition(appearing, false);
    top->endAppearanceTransition();
}

void Window::setRootViewController(const ViewController::Ptr& controller)
{
    if (controller == root_)
        return;
    ViewController::Ptr old = root_;
    if (old) {
        // Screens the old root presents go with it.
        std::vector<ViewController::Ptr> chain;
        for (ViewController::Ptr p = old; p; p = p->presentedViewController())
            chain.push_back(p);
        // Every screen of the chain that is shown or on its way (a presenter
        // that a running dismissal brings back, say) leaves now; a transition
        // still running finds them gone and tells them nothing more.
        std::vector<ViewController::Ptr> leaving;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if ((*it)->appearanceState() != AppearanceState::Disappeared) {
                (*it)->beginAppearanceTransition(false, false);
                leaving.push_back(*it);
            }
        // Views go between the begin and end calls, so a leaving screen's view is still in place
        // at its begin call.
        for (auto& p : chain)
            if (p->isViewLoaded() && p->view()->superview() == this)
                p->view()->removeFromSuperview();
        for (auto& p : leaving)
            p->endAppearanceTransition();
        // With root, A and B the links are cut between B and A, then between A and root; chain
        // keeps all three alive meanwhile.
        for (size_t i = chain.size(); i-- > 1;) {
            chain[i]->presenting_ = nullptr;
            chain[i - 1]->presented_.reset();
        }
    }
    root_ = controller;
    if (!root_)
        return;
    View::Ptr v = root_->view();
    v->setFrame(bounds());
    insertSubview(v, 0);
    if (!isHidden()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

ViewController::Ptr Window::topPresentedViewController() const
{
    ViewController::Ptr p = root_;
    while (p && p->presentedViewController())
        p = p->presentedViewController();
    return p;
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow()
{
    // Does nothing for a window that no shared_ptr owns yet, such as one under construction.
    if (auto self = std::static_pointer_cast<Window>(weak_from_this().lock()))
        Application::sharedApplication().setKeyWindow(self);
}

bool Window::isKeyWindow() const
{
    return Application::sharedApplication().keyWindow().get() == this;
}

View::Ptr Window::touchedView() const
{
    return active_ ? active_->view : nullptr;
}

void Window::scheduleLayoutPass()
{
    if (layoutScheduled_)
        return;
    layoutScheduled_ = true;
    auto life = lifeToken();
    RunLoop::main().post([this, life] {
        if (!life.lock())
            return;
        // Cleared before the layout, so a request made during it posts another pass instead of
        // being lost.
        layoutScheduled_ = false;
        layoutIfNeeded();
    });
}

void Window::sendTouch(TouchPhase phase, Point location, int tapCount)
{
    MainThread::check("Window::sendTouch");
    auto keep = weak_from_this().lock();
    layoutIfNeeded();
    // Time is counted in calls, not read from a clock: from 1.00, a Began that first cancels an
    // older touch is stamped 1.10.
    touchClock_ += 0.05;
    if (phase == TouchPhase::Began) {
        if (active_)
            sendTouch(TouchPhase::Cancelled, active_->touch.location);
        // An alert or action sheet takes every touch while it is up.
        if (!AlertView::visibleAlerts().empty() || !ActionSheet::visibleSheets().empty())
            return;
        // A touch anywhere but on the edit menu's bar puts the menu away (a
        // bar left by a view that has gone included).
        View* hit = hitTest(location);
        auto& menu = EditMenu::sharedMenu();
        if (auto bar = menu.barView(); !bar || !hit || !hit->isDescendantOf(bar.get())) {
            if (menu.isMenuVisible() || bar)
                menu.setMenuVisible(false);
            // Hit-tested again, as putting the menu away may have changed what lies under the
            // finger.
            hit = hitTest(location);
        }
        if (!hit)
            return;
        active_ = std::make_unique<ActiveTouch>();
        auto& a = *active_;
        a.view = hit->sharedView();
        a.touch.phase = TouchPhase::Began;
        a.touch.location = location;
        a.touch.previousLocation = location;
        a.touch.tapCount = tapCount;
        a.touch.timestamp = touchClock_;
        a.touch.view = a.view;
        a.touch.window = this;
        // Innermost first. Enabled is checked only here, so an interceptor disabled later in the
        // touch still gets its events.
        for (View* v = hit; v; v = v->superview())
            for (auto& i : v->touchInterceptors())
                if (i->isEnabled())
                    a.interceptors.push_back(i);
        auto view = a.view;
        auto interceptors = a.interceptors;
        Touch touch = a.touch;
        for (auto& i : interceptors)
            i->touchBegan(touch);
        bool claimed = false;
        // Asked only after all have seen Began; the first claim ends the asking.
        for (auto& i : interceptors)
            claimed = claimed || i->claimsTouch();
        if (active_)
            active_->claimed = claimed;
        // A view passed over here hears nothing of the touch later, not even a cancel, since
        // wasClaimed is then true.
        if (!claimed)
            view->touchesBegan(touch);
        return;
    }
    if (!active_)
        return;
    auto& a = *active_;
    a.touch.previousLocation = a.touch.location;
    a.touch.location = location;
    a.touch.phase = phase;
    a.touch.timestamp = touchClock_;
    Touch touch = a.touch;
    auto view = a.view;
    auto interceptors = a.interceptors;
    bool wasClaimed = a.claimed;
    // Dropped before the handlers run, so they find no active touch; a dangles from here on, hence
    // the copies above.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        active_.reset();
    for (auto& i : interceptors) {
        switch (phase) {
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            i->touchMoved(touch);
            break;
        case TouchPhase::Ended:
            i->touchEnded(touch);
            break;
        default:
            i->touchCancelled(touch);
            break;
        }
    }
    bool claimed = wasClaimed;
    for (auto& i : interceptors)
        claimed = claimed || i->claimsTouch();
    // A claim in mid-touch turns this event into a cancel for the view, even an Ended one; later
    // events stop at the claimed check below.
    if (claimed && !wasClaimed) {
        if (active_)
            active_->claimed = true;
        Touch cancel = touch;
        cancel.phase = TouchPhase::Cancelled;
        view->touchesCancelled(cancel);
        return;
    }
    if (claimed)
        return;
    switch (phase) {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        view->touchesMoved(touch);
        break;
    case TouchPhase::Ended:
        view->touchesEnded(touch);
        break;
    default:
        view->touchesCancelled(touch);
        break;
    }
}

} // namespace platform
