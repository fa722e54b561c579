/*
 * Turns a window and carries the rotation callbacks through its screens. The front screen decides
 * whether the turn may happen, with containers passing the question to the child they show. The
 * root and the screens presented over it then hear each stage, and the default callbacks pass it
 * down to children whose views are in a window. One orientation value for the whole process
 * records the last turn, and each new request is compared with it.
 */
#include "platform/ui/InterfaceOrientation.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <vector>

namespace platform {

namespace {
InterfaceOrientation& statusBar()
{
    static InterfaceOrientation orientation = InterfaceOrientation::Portrait;
    return orientation;
}

// The screen a container shows, which answers rotation questions for it.
ViewController* shownChild(const ViewController& controller)
{
    // An empty container gives null here, and the callers then answer with their own defaults.
    if (auto* nav = dynamic_cast<const NavigationController*>(&controller))
        return nav->topViewController().get();
    if (auto* tabs = dynamic_cast<const TabBarController*>(&controller))
        return tabs->selectedViewController().get();
    return nullptr;
}

// Children whose views are in a window now: they hear the callbacks too.
std::vector<ViewController::Ptr> childrenOnScreen(const ViewController& controller)
{
    // A separate list lets a callback add or remove children without upsetting the loop that is
    // calling them.
    std::vector<ViewController::Ptr> out;
    for (auto& child : controller.childViewControllers())
        if (child->isViewLoaded() && child->view()->window())
            out.push_back(child);
    return out;
}

// The root and each screen presented over it.
std::vector<ViewController::Ptr> presentationChain(const Window& window)
{
    std::vector<ViewController::Ptr> chain;
    for (auto p = window.rootViewController(); p; p = p->presentedViewController())
        chain.push_back(p);
    return chain;
}
} // namespace

unsigned ViewController::supportedInterfaceOrientations() const
{
    // Nesting resolves by recursion: a tab bar asks its selected navigation controller, which asks
    // its top screen.
    if (auto* child = shownChild(*this))
        return child->supportedInterfaceOrientations();
    return OrientationMask::AllButUpsideDown;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    if (auto* child = shownChild(*this))
        return child->shouldAutorotateToInterfaceOrientation(orientation);
    return true;
}

void ViewController::willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration)
{
    // An override that doesn't call this base method also keeps the callback from its children.
    for (auto& child : childrenOnScreen(*this))
        child->willRotateToInterfaceOrientation(orientation, duration);
}

void ViewController::willAnimateRotationToInterfaceOrientation(
    InterfaceOrientation orientation, double duration)
{
    for (auto& child : childrenOnScreen(*this))
        child->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void ViewController::didRotateFromInterfaceOrientation(InterfaceOrientation from)
{
    for (auto& child : childrenOnScreen(*this))
        child->didRotateFromInterfaceOrientation(from);
}

InterfaceOrientation InterfaceRotation::statusBarOrientation()
{
    return statusBar();
}

void InterfaceRotation::setStatusBarOrientation(InterfaceOrientation orientation)
{
    // No window is resized here. Since rotate() compares with this value, a later call for the
    // same orientation returns false and leaves the frame as it is.
    statusBar() = orientation;
}

bool InterfaceRotation::rotate(Window& window, InterfaceOrientation orientation, double duration)
{
    const InterfaceOrientation from = statusBar();
    auto top = window.topPresentedViewController();
    if (orientation == from || !top)
        return false;
    // The mask is tested first, so a screen whose mask lacks the orientation isn't asked the
    // second question. The default mask is 1 + 4 + 8 = 13, which shares no bit with upside down
    // (2).
    if (!(top->supportedInterfaceOrientations() & orientationMaskOf(orientation))
        || !top->shouldAutorotateToInterfaceOrientation(orientation))
        return false;

    // Taken once, so the same screens get all three callbacks even if one of them presents or
    // dismisses something midway.
    const auto chain = presentationChain(window);
    for (auto& screen : chain)
        screen->willRotateToInterfaceOrientation(orientation, duration);

    // Set after the will-rotate calls, which can still read the old orientation, and before the
    // layout, which sees the new one.
    statusBar() = orientation;
    const Rect b = window.bounds();
    // Sorting the sides makes the result independent of the current turn: 320 by 480 becomes 480
    // by 320 in landscape, and going from one landscape to the other keeps the size.
    const double shortSide = std::min(b.width(), b.height());
    const double longSide = std::max(b.width(), b.height());
    const Rect turned
        = isLandscape(orientation) ? Rect(0, 0, longSide, shortSide) : Rect(0, 0, shortSide, longSide);
    window.setFrame(turned);
    // Only views placed directly in the window are resized here, and a screen not yet loaded is
    // passed over.
    for (auto& screen : chain)
        if (screen->isViewLoaded() && screen->view()->superview() == &window)
            screen->view()->setFrame(window.bounds());
    window.layoutIfNeeded();

    for (auto& screen : chain)
        screen->willAnimateRotationToInterfaceOrientation(orientation, duration);

    // Captures by value because it may run after this function has returned.
    auto finish = [chain, from] {
        for (auto& screen : chain)
            screen->didRotateFromInterfaceOrientation(from);
    };
    if (duration <= 0)
        finish();
    else
        RunLoop::main().postAfter(duration, finish);
    return true;
}

void InterfaceRotation::reset()
{
    statusBar() = InterfaceOrientation::Portrait;
}

} // namespace platform
