/*
 * Keeps a stack of child screens under one navigation bar and swaps the visible view when the top
 * screen changes. Push, pop and set calls work out the new stack and hand it to transition(),
 * which completes a running transition, replaces the child list, refreshes the bar items and
 * begins the appearance calls. Its finish function later takes out old views, ends those calls and
 * tells the delegate, either at once or after a delay when animated. Until then transition_ holds
 * the change under way. loadView(), layout() and transition() share contentFrameFor(), so a screen
 * gets the same frame by each route.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>

namespace platform {

// One stack change under way. Once done is set, finish returns early, so an early
// finishTransition() and the timer cannot both complete the change.
struct NavigationController::Transition {
    bool done = false;
    std::function<void()> finish;
};

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>())
{
    // The bar is handed out by navigationBar() and may outlive this controller, so the handler
    // checks the life token before it touches the raw pointer.
    auto life = lifeToken();
    bar_->setBackHandler([this, life] {
        if (life.lock())
            popViewController(true);
    });
}

// Fills the child list directly, without transition(): there is no old screen to replace. The root
// leaves its former parent first, so it is never in two containers, and a null root leaves the
// stack empty.
NavigationController::NavigationController(const Ptr& root) : NavigationController()
{
    if (root) {
        root->removeFromParentViewController();
        root->willMoveToParentViewController(this);
        mutableChildren().push_back(root);
        root->setParent(this);
        root->didMoveToParentViewController(this);
        updateBarItems();
    }
}

NavigationController::~NavigationController() = default;

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar()
{
    return bar_;
}

ViewController::Ptr NavigationController::topViewController() const
{
    auto& stack = childViewControllers();
    return stack.empty() ? nullptr : stack.back();
}

// Starts at the top screen and follows the chain of presented screens to its end; if the top
// presents X and X presents Y, the result is Y.
ViewController::Ptr NavigationController::visibleViewController() const
{
    Ptr top = topViewController();
    if (!top)
        return nullptr;
    Ptr shown = top;
    while (shown->presentedViewController())
        shown = shown->presentedViewController();
    return shown;
}

// Names just the top screen; screens covered by it are left out, and an empty stack gives an empty
// list.
std::vector<ViewController*> NavigationController::appearanceChildren() const
{
    Ptr top = topViewController();
    if (!top)
        return {};
    return {top.get()};
}

// Runs its body once in the controller's life. The flag is set even when there is no top screen or
// delegate, so a delegate set afterwards does not get this call later.
void NavigationController::appearanceBegan(bool appearing, bool animated)
{
    if (!appearing || firstShowBegun_)
        return;
    firstShowBegun_ = true;
    if (auto top = topViewController())
        if (auto d = delegate())
            d->willShowViewController(*this, *top, animated);
}

void NavigationController::appearanceEnded(bool appeared, bool animated)
{
    if (!appeared || firstShowEnded_)
        return;
    firstShowEnded_ = true;
    if (auto top = topViewController())
        if (auto d = delegate())
            d->didShowViewController(*this, *top, animated);
}

void NavigationController::loadView()
{
    auto container = std::make_shared<ContainerView>(Screen::mainScreen().applicationFrame());
    container->setBackgroundColor(Color::white());
    auto life = lifeToken();
    container->setLayoutHandler([this, life](ContainerView& v) {
        if (life.lock())
            layout(v);
    });
    // Must come before contentFrameFor() below, which reads view() for its bounds and position.
    setView(container);
    container->addSubview(bar_);
    bar_->setHidden(barHidden_);
    if (Ptr top = topViewController()) {
        View::Ptr v = top->view();
        v->setFrame(contentFrameFor(*top));
        // Goes below the bar, so a screen that extends under a translucent bar does not cover it.
        container->insertSubviewBelow(v, bar_.get());
    }
}

Rect NavigationController::contentFrameFor(const ViewController& controller)
{
    View::Ptr v = view();
    Rect b = v->bounds();
    double originY = v->window() ? v->convertPointToView(Point{0, 0}, nullptr).y : v->frame().y();
    // The part of the status bar that overlaps this view: all of its height when the view starts
    // at window y 0, nothing when the view starts at or below the status bar's lower edge.
    double statusOffset = std::clamp(Screen::kStatusBarHeight - originY, 0.0, Screen::kStatusBarHeight);
    // With the bar hidden the screen gets the full bounds, status bar area included.
    if (barHidden_)
        return Rect(0, 0, b.width(), b.height());
    double top = statusOffset + NavigationBar::kHeight;
    // A screen reaches under the bar when it extends its top edge and the bar is translucent, or
    // when it also accepts opaque bars. Otherwise it starts below the bar: with no status overlap
    // and a height of 480, top is 44 and 436 remain.
    bool underBar = (controller.edgesForExtendedLayout() & RectEdge::Top)
        && (bar_->isTranslucent() || controller.extendedLayoutIncludesOpaqueBars());
    if (underBar)
        top = 0;
    return Rect(0, top, b.width(), std::max(0.0, b.height() - top));
}

void NavigationController::layout(ContainerView& v)
{
    Rect b = v.bounds();
    double originY = v.window() ? v.convertPointToView(Point{0, 0}, nullptr).y : v.frame().y();
    double statusOffset = std::clamp(Screen::kStatusBarHeight - originY, 0.0, Screen::kStatusBarHeight);
    bar_->setFrame(Rect(0, statusOffset, b.width(), NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    for (auto& child : childViewControllers())
        if (child->isViewLoaded() && child->view()->superview() == &v)
            child->view()->setFrame(contentFrameFor(*child));
}

// Items go in stack order, root first, so the last one belongs to the top screen.
void NavigationController::updateBarItems()
{
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : childViewControllers())
        items.push_back(c->navigationItemPtr());
    bar_->setItems(std::move(items));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void NavigationController::finishTransition()
{
    // The local copy keeps the transition alive while finish clears transition_.
    if (auto t = transition_)
        if (!t->done && t->finish)
            t->finish();
}

void NavigationController::pushViewController(const Ptr& controller, bool animated)
{
    MainThread::check("NavigationController::pushViewController");
    if (!controller)
        return;
    auto& stack = childViewControllers();
    // A screen can be in the stack once; a repeated push is logged and changes nothing.
    if (std::find(stack.begin(), stack.end(), controller) != stack.end()) {
        Log::line("Pushing the same view controller instance more than once is not supported");
        return;
    }
    std::vector<Ptr> next = stack;
    next.push_back(controller);
    transition(std::move(next), animated, true);
}

ViewController::Ptr NavigationController::popViewController(bool animated)
{
    auto& stack = childViewControllers();
    if (stack.size() < 2)
        return nullptr;
    // Copied before the transition, because stack refers to the live child list that transition()
    // replaces.
    Ptr popped = stack.back();
    std::vector<Ptr> next(stack.begin(), stack.end() - 1);
    transition(std::move(next), animated, false);
    return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToRootViewController(bool animated)
{
    auto& stack = childViewControllers();
    if (stack.size() < 2)
        return {};
    std::vector<Ptr> popped(stack.begin() + 1, stack.end());
    transition({stack.front()}, animated, false);
    return popped;
}

// With A, B, C, D and target B, C and D are returned and A, B stay. A target that is absent or
// already on top changes nothing and returns an empty list.
std::vector<ViewController::Ptr> NavigationController::popToViewController(
    const ViewController* controller, bool animated)
{
    auto& stack = childViewControllers();
    auto it = std::find_if(stack.begin(), stack.end(), [&](const Ptr& p) { return p.get() == controller; });
    if (it == stack.end() || it + 1 == stack.end())
        return {};
    std::vector<Ptr> popped(it + 1, stack.end());
    transition(std::vector<Ptr>(stack.begin(), it + 1), animated, false);
    return popped;
}

void NavigationController::setViewControllers(std::vector<Ptr> controllers, bool animated)
{
    // Nulls go first, since later code calls each entry without checking it.
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    auto& stack = childViewControllers();
    bool push
        = !controllers.empty() && std::find(stack.begin(), stack.end(), controllers.back()) == stack.end();
    transition(std::move(controllers), animated, push);
}

void NavigationController::transition(std::vector<Ptr> next, bool animated, bool push)
{
    // The earlier change must complete before the old stack is read, so its removed screens have
    // lost their parent and may be added again.
    finishTransition();
    // Keeps the controller alive until the timer block has run, as finish uses a raw this.
    auto self = std::static_pointer_cast<NavigationController>(weak_from_this().lock());
    std::vector<Ptr> old = childViewControllers();
    Ptr oldTop = old.empty() ? nullptr : old.back();
    Ptr newTop = next.empty() ? nullptr : next.back();
    auto contains = [](const std::vector<Ptr>& list, const Ptr& p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    // Going from A, B, C to A, D puts D in added and B, C in removed; A is in neither and gets no
    // parent calls.
    std::vector<Ptr> added, removed;
    for (auto& p : next)
        if (!contains(old, p))
            added.push_back(p);
    for (auto& p : old)
        if (!contains(next, p))
            removed.push_back(p);

    for (auto& p : added) {
        p->removeFromParentViewController();
        p->willMoveToParentViewController(this);
        p->setParent(this);
    }
    // Removed screens hear only the first half here. They keep their parent until finish, whose
    // captured list also keeps them alive.
    for (auto& p : removed)
        p->willMoveToParentViewController(nullptr);
    // Replaced before the frames and delegate calls below, so topViewController() already gives
    // the new top there.
    mutableChildren() = next;
    updateBarItems();
    if (TabBarController* tab = tabBarController(); tab && tab->isViewLoaded())
        tab->view()->setNeedsLayout();

    // False when just the lower screens change, as from A, C to A, B, C; then no view is swapped
    // and the delegate is not called.
    bool shown = isViewLoaded() && oldTop != newTop;
    bool appearing
        = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    // Falls back to an immediate change when nothing visible is swapped, the controller is not on
    // screen or animation is off.
    animated = animated && shown && appearing && Animator::enabled();
    if (shown && newTop) {
        View::Ptr v = newTop->view();
        v->setFrame(contentFrameFor(*newTop));
        view()->insertSubviewBelow(v, bar_.get());
    }
    if (newTop && oldTop != newTop)
        newTop->setMovingToParent(contains(added, newTop));
    if (oldTop && oldTop != newTop)
        oldTop->setMovingFromParent(contains(removed, oldTop));
    // These calls are paired with the end calls in finish, which tests the same captured flags.
    if (shown && appearing) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }
    if (newTop && oldTop != newTop)
        if (auto d = delegate())
            d->willShowViewController(*this, *newTop, animated);

    auto t = std::make_shared<Transition>();
    transition_ = t;
    // A raw pointer, because a shared one captured in finish would make the transition own itself
    // and never be freed.
    Transition* tp = t.get();
    // Callers of finish hold the transition, so it may drop itself here.
    t->finish = [this, tp, oldTop, newTop, added, removed, shown, appearing, animated] {
        if (tp->done)
            return;
        tp->done = true;
        // Cleared before the callbacks below, so isTransitioning() is already false there and they
        // may start another change.
        if (transition_.get() == tp)
            transition_.reset();
        if (shown && oldTop && oldTop->isViewLoaded() && oldTop->view()->superview() == view().get()
            && oldTop != topViewController())
            oldTop->view()->removeFromSuperview();
        for (auto& p : removed)
            if (p->isViewLoaded() && p->view()->superview() == view().get() && p != topViewController())
                p->view()->removeFromSuperview();
        if (shown && appearing) {
            if (oldTop)
                oldTop->endAppearanceTransition();
            if (newTop)
                newTop->endAppearanceTransition();
        }
        for (auto& p : removed) {
            // A screen that has meanwhile been given another parent keeps it.
            if (p->parentViewController() == this)
                p->setParent(nullptr);
            p->setMovingFromParent(false);
            p->didMoveToParentViewController(nullptr);
        }
        for (auto& p : added) {
            p->setMovingToParent(false);
            p->didMoveToParentViewController(this);
        }
        if (newTop && oldTop != newTop)
            if (auto d = delegate())
                d->didShowViewController(*this, *newTop, animated);
    };
    (void)push;
    // No view is moved here; animated just delays finish by the transition's duration. If the
    // transition was completed early, the weak pointer or the done flag turns the timer into a
    // no-op.
    if (animated) {
        std::weak_ptr<Transition> weak = t;
        Animator::after(Animator::kTransitionDuration, [weak, self] {
            if (auto tr = weak.lock())
                if (tr->finish)
                    tr->finish();
        });
    } else {
        t->finish();
    }
}

} // namespace platform
