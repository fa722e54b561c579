#pragma once
// A stack of screens under a navigation bar. The stack owns its screens; a
// popped screen lives until its transition has ended (and longer if someone
// else holds it).
#include "platform/ui/ScreenContainer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class ContainerView;
class NavigationBar;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool animated) { }
    virtual void didShowViewController(NavigationController&, ViewController&, bool animated) { }
};

class NavigationController : public ViewController, public ScreenContainer {
public:
    NavigationController();
    explicit NavigationController(const Ptr& root);
    ~NavigationController() override;

    void pushViewController(const Ptr& controller, bool animated);
    // The popped screen, or nullptr at the root.
    Ptr popViewController(bool animated);
    std::vector<Ptr> popToRootViewController(bool animated);
    std::vector<Ptr> popToViewController(const ViewController* controller, bool animated);
    void setViewControllers(std::vector<Ptr> controllers, bool animated = false);

    const std::vector<Ptr>& viewControllers() const { return childViewControllers(); }
    Ptr topViewController() const;
    Ptr frontChild() const override { return topViewController(); }
    // The top screen, or what it presents.
    Ptr visibleViewController() const;

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false) { toolbarHidden_ = hidden; }
    bool isTransitioning() const { return transition_ != nullptr; }
    // Ends a running transition at once.
    void finishTransition();

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }

    // The frame a screen of the stack gets in the controller's view.
    Rect contentFrameFor(const ViewController& controller);

    void loadView() override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;
    // The delegate hears of the top screen when the stack is first shown, as of a push.
    void appearanceBegan(bool appearing, bool animated) override;
    void appearanceEnded(bool appeared, bool animated) override;

private:
    struct Transition;
    void transition(std::vector<Ptr> newStack, bool animated, bool push);
    void layout(ContainerView& view);
    void updateBarItems();

    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<Transition> transition_;
    bool firstShowBegun_ = false;
    bool firstShowEnded_ = false;
};

} // namespace platform
