/*
 * Loads a screen's view on demand, links screens to parents and presenters, and moves them through
 * the appearance states. Appearance changes come in pairs: beginAppearanceTransition sends the
 * will-call and passes the change down to the shown children, and endAppearanceTransition does the
 * same for the did-call. Presenting and dismissing begin such pairs on the screens involved and
 * end them in a finish closure, run at once or after the transition time. Parent and presenter
 * links are raw pointers, so the destructor clears those that still point to the dying screen.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The state a screen keeps beside its members, made when first needed.
template<class OwnedPtr>
auto& vcOwnedState(OwnedPtr& owned)
{
    // Owned is a private nested type that a free function cannot name, so the template deduces it
    // from the pointer passed in.
    if (!owned)
        owned = std::make_unique<typename OwnedPtr::element_type>();
    return *owned;
}

} // namespace

struct ViewController::Owned {
    std::vector<ObserverToken> observers;
    std::vector<std::shared_ptr<Timer>> timers;
    // Counts the appearance changes begun, so a parent's end reaches only the
    // change it began in a child (not one a later move began).
    unsigned long appearanceGeneration = 0;
    // Held weakly, so a change still waiting for its end does not keep a removed child alive. The
    // generation is the child's own count just after this screen began the change in it.
    struct BegunChild {
        std::weak_ptr<ViewController> child;
        unsigned long generation;
    };
    // The children this screen's own change began in: its end ends them all,
    // also those it no longer shows by then.
    std::vector<BegunChild> begunChildren;

    // A child the change began but no longer shown (replaced or switched away
    // meanwhile, which tells no child while its parent is on its way out) would
    // wait for an end that never comes: it leaves now.
    void dropBegunChildrenNotIn(const std::vector<ViewController*>& shown, bool animated)
    {
        // The list is emptied before the loop, so callbacks that begin new changes can add to it
        // without disturbing the iteration. A child recorded at generation 5 whose count is now 6
        // has since begun another change and is left alone.
        for (const auto& begun : std::exchange(begunChildren, {})) {
            auto child = begun.child.lock();
            if (!child || vcOwnedState(child->owned_).appearanceGeneration != begun.generation
                || std::find(shown.begin(), shown.end(), child.get()) != shown.end())
                continue;
            // A child still on its way in is turned round first, so it gets viewWillDisappear
            // before viewDidDisappear. One already on its way out needs just the end, and a
            // settled one ignores it.
            if (child->appearance_ == AppearanceState::Appearing)
                child->beginAppearanceTransition(false, animated);
            child->endAppearanceTransition();
        }
    }

    ~Owned()
    {
        // Callers may share these pointers, so dropping them here would not be enough to stop a
        // timer.
        for (auto& timer : timers)
            timer->invalidate();
    }
    // Forgets timers that already ended, so a screen that polls does not pile them up.
    void prune()
    {
        std::erase_if(timers, [](const std::shared_ptr<Timer>& t) { return !t->isValid(); });
    }
};

// Defined here because the unique_ptr member needs Owned to be a complete type, and the header
// merely declares it.
ViewController::ViewController() = default;

void ViewController::observeNotification(
    const std::string& name, std::function<void(const Notification&)> handler, const void* sender)
{
    if (!owned_)
        owned_ = std::make_unique<Owned>();
    owned_->observers.push_back(
        NotificationCenter::defaultCenter().addObserver(name, std::move(handler), sender));
}

void ViewController::stopObserving()
{
    if (owned_)
        owned_->observers.clear();
}

std::shared_ptr<Timer> ViewController::scheduleOwnedTimer(
    double interval, bool repeats, std::function<void()> action)
{
    if (!owned_)
        owned_ = std::make_unique<Owned>();
    owned_->prune();
    auto timer = Timer::scheduled(interval, repeats, bindWeakCall(this, std::move(action)));
    owned_->timers.push_back(timer);
    return timer;
}

void ViewController::afterDelay(double seconds, std::function<void()> action)
{
    // The returned pointer can be dropped because the timer list keeps one. Once the timer has
    // ended, its entry goes when the next timer is scheduled.
    scheduleOwnedTimer(seconds, false, std::move(action));
}

ViewController::~ViewController()
{
    // Goes first, so timers are stopped while the other members still exist.
    owned_.reset();
    // The view, the children and the presented screen may be held elsewhere and outlive this
    // object. Their back pointers are cleared, but just where they still name this screen, as
    // another may have taken them over.
    if (view_ && view_->viewController_ == this)
        view_->viewController_ = nullptr;
    for (auto& c : children_)
        if (c->parent_ == this)
            c->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this)
        presented_->presenting_ = nullptr;
}

View::Ptr ViewController::view()
{
    // viewDidLoad runs with view_ already set, so it can call view() without loading again. A
    // loadView override has to call setView before it uses view(), or the load would recurse. An
    // override that sets nothing gets a plain view.
    if (!view_) {
        loadView();
        if (!view_)
            setView(std::make_shared<View>(Screen::mainScreen().applicationFrame()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(View::Ptr view)
{
    // The old view is released from this screen before the new one is bound. Passing the same view
    // again also works, since the link is cleared and then restored.
    if (view_ && view_->viewController_ == this)
        view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_)
        view_->viewController_ = this;
}

void ViewController::loadView()
{
    setView(std::make_shared<View>(Screen::mainScreen().applicationFrame()));
}

void ViewController::setTitle(const std::string& title)
{
    title_ = title;
    // Both items are created here if they do not exist yet. Items made later start from title_, so
    // the order of setting the title and asking for an item does not matter.
    navigationItem().setTitle(title);
    tabBarItem().setTitle(title);
}

NavigationItem& ViewController::navigationItem()
{
    return *navigationItemPtr();
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItemPtr()
{
    if (!navigationItem_)
        navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

TabBarItem& ViewController::tabBarItem()
{
    return *tabBarItemPtr();
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItemPtr()
{
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

// --- containment

void ViewController::addChildViewController(const Ptr& child)
{
    if (!child || child.get() == this || child->parent_ == this)
        return;
    // The argument may refer to an element of the old parent's children_, which the removal below
    // erases. The copy keeps the screen alive and the reference out of use.
    Ptr keep = child;
    keep->removeFromParentViewController();
    // Called before the link is made, so an override still sees no parent.
    // didMoveToParentViewController is not called here for the new parent.
    keep->willMoveToParentViewController(this);
    children_.push_back(keep);
    keep->parent_ = this;
}

void ViewController::removeFromParentViewController()
{
    if (!parent_)
        return;
    // The parent's list may hold the last owner, so this screen is kept alive until the callback
    // below has returned.
    auto keep = weak_from_this().lock();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const Ptr& p) { return p.get() == this; });
    Ptr held;
    if (it != siblings.end()) {
        held = *it;
        siblings.erase(it);
    }
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller asked for its own gets the nearest one
    // above it, or null.
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* tab = dynamic_cast<TabBarController*>(p))
            return tab;
    return nullptr;
}

Responder* ViewController::nextResponder() const
{
    // Events climb the view tree first, then go to the parent screen and last to the presenter.
    // view_ is read directly, so asking for the next responder does not load a view.
    if (view_ && view_->superview())
        return view_->superview();
    if (parent_)
        return parent_;
    return presenting_;
}

std::vector<ViewController*> ViewController::appearanceChildren() const
{
    std::vector<ViewController*> out;
    // A child whose view is not loaded, or is loaded but not placed under this screen's view,
    // takes no part in the change.
    for (auto& c : children_)
        if (c->view_ && view_ && c->view_->isDescendantOf(view_.get()))
            out.push_back(c.get());
    return out;
}

// --- appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // The callbacks may drop the last outside owner of this screen, so it holds itself until the
    // method returns.
    auto keep = weak_from_this().lock();
    if (appearing) {
        // A repeated begin in the same direction does nothing and leaves the count as it was. The
        // opposite direction is accepted midway: Appearing goes straight to Disappearing, with no
        // viewDidAppear between.
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing)
            return;
        // Loads the view before the state changes, so viewDidLoad comes before viewWillAppear.
        view();
        appearance_ = AppearanceState::Appearing;
        animatedTransition_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing)
            return;
        appearance_ = AppearanceState::Disappearing;
        animatedTransition_ = animated;
        viewWillDisappear(animated);
    }
    auto& owned = vcOwnedState(owned_);
    ++owned.appearanceGeneration;
    // Read after the will-call, since that may add, remove or swap children.
    const std::vector<ViewController*> shown = appearanceChildren();
    // A change that overtakes one still running takes over its children; those
    // it began but no longer shown here go now.
    owned.dropBegunChildrenNotIn(shown, animated);
    for (auto* child : shown) {
        // The count shows whether the child really began: 4 before and 5 after records it with 5,
        // while 4 and 4 means it was already in that state and is not recorded.
        const unsigned long before = vcOwnedState(child->owned_).appearanceGeneration;
        child->beginAppearanceTransition(appearing, animated);
        const unsigned long after = vcOwnedState(child->owned_).appearanceGeneration;
        if (after != before)
            if (auto held = std::dynamic_pointer_cast<ViewController>(child->weak_from_this().lock()))
                owned.begunChildren.push_back({held, after});
    }
    appearanceBegan(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    auto keep = weak_from_this().lock();
    bool appeared;
    if (appearance_ == AppearanceState::Appearing) {
        // The state settles before the callback, so isVisible() is already true inside
        // viewDidAppear.
        appearance_ = AppearanceState::Appeared;
        appeared = true;
        viewDidAppear(animatedTransition_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        appeared = false;
        viewDidDisappear(animatedTransition_);
    } else {
        // No change is under way, so a surplus end sends no callbacks and does not reach the
        // children.
        return;
    }
    const std::vector<ViewController*> shown = appearanceChildren();
    for (auto* child : shown)
        child->endAppearanceTransition();
    // The shown children have had their end by now. This settles the ones begun earlier that are
    // no longer shown, and empties the list.
    vcOwnedState(owned_).dropBegunChildrenNotIn(shown, animatedTransition_);
    appearanceEnded(appeared, animatedTransition_);
}

// --- presentation

ViewController* ViewController::presentationRoot()
{
    ViewController* r = this;
    while (r->parent_)
        r = r->parent_;
    return r;
}

void ViewController::presentViewController(
    const Ptr& controller, bool animated, std::function<void()> completion)
{
    MainThread::check("ViewController::presentViewController");
    ViewController* root = presentationRoot();
    // A screen that already has a presenter or a parent is refused, as is the root itself. As with
    // the refusals below, completion is not called.
    if (!controller || controller.get() == root || controller->presenting_ || controller->parent_) {
        Log::line("Application tried to present a screen that is already shown");
        return;
    }
    if (root->beingDismissed_) {
        Log::line("Warning: attempt to present " + controller->className() + " on " + root->className()
            + " while it is being dismissed");
        return;
    }
    if (root->presented_) {
        Log::line("Warning: attempt to present " + controller->className() + " on " + root->className()
            + " which is already presenting " + root->presented_->className());
        return;
    }
    Window* window = root->view_ ? root->view_->window() : nullptr;
    if (!window) {
        Log::line("Warning: attempt to present " + controller->className() + " on " + root->className()
            + " whose view is not in the window hierarchy");
        return;
    }
    // The closure uses the raw root pointer after the delay, so this hold travels with it to keep
    // the presenter alive.
    auto rootHold = root->weak_from_this().lock();
    root->presented_ = controller;
    controller->presenting_ = root;
    controller->beingPresented_ = true;
    // Loading and placing the view comes before both begins, so the new screen's viewDidLoad
    // precedes the presenter's viewWillDisappear, and its view is in the window by viewWillAppear.
    View::Ptr v = controller->view();
    v->setFrame(window->bounds());
    window->addSubview(v);
    root->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    auto finish = [rootHold, root, controller, completion = std::move(completion)] {
        controller->beingPresented_ = false;
        // A dismissal that began before this presentation ended owns both
        // screens now: the presenter stays on screen and its end comes with it.
        if (!controller->beingDismissed_) {
            // A full-screen presentation takes the presenter's view off screen.
            if (root->presented_ == controller && root->view_ && controller->view_
                && controller->view_->window())
                root->view_->removeFromSuperview();
            // If an unanimated dismissal has already run to its end, both screens are settled and
            // these two calls do nothing.
            root->endAppearanceTransition();
            controller->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    if (animated)
        Animator::after(Animator::kTransitionDuration, std::move(finish));
    else
        finish();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // With A presenting B and B presenting C, a call on B removes C, a call on C goes through B
    // and removes C, and a call on A removes both. With nothing presented or presenting,
    // completion is not called.
    ViewController* root = presentationRoot();
    if (root->presented_)
        root->finishDismissal(animated, std::move(completion));
    else if (root->presenting_)
        root->presenting_->finishDismissal(animated, std::move(completion));
}

void ViewController::finishDismissal(bool animated, std::function<void()> completion)
{
    if (!presented_ || presented_->beingDismissed_)
        return;
    auto selfHold = weak_from_this().lock();
    std::vector<Ptr> chain;
    // Ordered from the nearest screen to the topmost. The shared pointers keep the whole chain
    // alive until the finish closure is gone.
    for (Ptr p = presented_; p; p = p->presented_)
        chain.push_back(p);
    Window* window = nullptr;
    for (auto& p : chain)
        if (p->view_ && p->view_->window())
            window = p->view_->window();
    // A finished presentation took this view off the window, so it goes back beneath the presented
    // one, sized to the current window, before its appearance begins.
    if (window && view_ && !view_->window()) {
        view_->setFrame(window->bounds());
        window->insertSubviewBelow(view_, presented_->view_.get());
    }
    // Topmost first. With B covered by C, C gets viewWillDisappear, while B already disappeared
    // when C was presented and ignores the begin.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beingDismissed_ = true;
        (*it)->beginAppearanceTransition(false, animated);
    }
    beginAppearanceTransition(true, animated);
    auto finish = [selfHold, self = this, chain, completion = std::move(completion)] {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto& p = *it;
            if (p->view_)
                p->view_->removeFromSuperview();
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->endAppearanceTransition();
        self->endAppearanceTransition();
        // Flags and links are undone after the did-calls, so isBeingDismissed() still holds inside
        // viewDidDisappear. They are undone before completion, which can therefore present another
        // screen from here.
        for (auto& p : chain) {
            p->beingDismissed_ = false;
            if (p->presenting_ && p->presenting_->presented_ == p)
                p->presenting_->presented_.reset();
            p->presenting_ = nullptr;
        }
        if (completion)
            completion();
    };
    if (animated)
        Animator::after(Animator::kTransitionDuration, std::move(finish));
    else
        finish();
}

} // namespace platform
