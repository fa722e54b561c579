#pragma once
// A screen: it owns its root view (loaded on first use) and gets the platform's
// life-cycle calls. Screens are held by std::shared_ptr: containers and the
// presenting screen own them; a pending reply does not keep one alive.
//
// Life-cycle order (as on the platform): a new screen's view loads first; then
// the leaving screen gets viewWillDisappear, the arriving one viewWillAppear;
// when the transition ends (at once, or after Animator::kTransitionDuration on
// the run loop's clock when animated) the leaving one gets viewDidDisappear and
// the arriving one viewDidAppear. Containers pass these on to the children
// they show.
#include "platform/foundation/TypeName.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakBind.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavigationController;
class NavigationItem;
struct Notification;
class Timer;
class TabBarController;
class TabBarItem;

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

namespace RectEdge {
enum : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
}

enum class StatusBarStyle { Default, LightContent };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

class ViewController : public Responder {
public:
    using Ptr = std::shared_ptr<ViewController>;

    ViewController();
    ~ViewController() override;

    // --- the view
    View::Ptr view(); // loads it when needed
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(View::Ptr view);
    // Makes the root view; the default is a plain view of the application frame.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { }
    virtual void viewDidAppear(bool animated) { }
    virtual void viewWillDisappear(bool animated) { }
    virtual void viewDidDisappear(bool animated) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    virtual void didReceiveMemoryWarning() { }

    // --- title and bars
    const std::string& title() const { return title_; }
    virtual void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    const std::shared_ptr<NavigationItem>& navigationItemPtr();
    TabBarItem& tabBarItem();
    const std::shared_ptr<TabBarItem>& tabBarItemPtr();
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    unsigned edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { includesOpaqueBars_ = on; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { modalTransitionStyle_ = s; }

    // --- containment
    ViewController* parentViewController() const { return parent_; }
    const std::vector<Ptr>& childViewControllers() const { return children_; }
    void addChildViewController(const Ptr& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController*) { }
    virtual void didMoveToParentViewController(ViewController*) { }
    // The nearest navigation or tab controller above (or this screen's presenter's).
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // --- modal presentation
    // Presents over the root of this screen's hierarchy. Refused (logged, no
    // completion) when that screen already presents another or is not shown.
    void presentViewController(const Ptr& controller, bool animated, std::function<void()> completion = {});
    // Dismisses the screen this one presents, or else this screen itself (with
    // everything it presents).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    const Ptr& presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // --- appearance
    AppearanceState appearanceState() const { return appearance_; }
    bool isVisible() const { return appearance_ == AppearanceState::Appeared; }
    // Starts or ends an appearance change and passes it on to the children shown.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // --- interface orientation (InterfaceOrientation.cpp). A turn happens when
    // the screen in front supports the orientation and does not refuse it;
    // navigation and tab controllers ask their shown screen. The callbacks go
    // on to the children whose views are on screen.
    virtual unsigned supportedInterfaceOrientations() const;
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration);
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from);
    InterfaceOrientation interfaceOrientation() const { return InterfaceRotation::statusBarOrientation(); }

    // --- things that end with this screen
    // Observes a notification with a method of this screen (taking the
    // notification or nothing) until the screen goes.
    template<class T, class... Args>
    void observe(const std::string& name, void (T::*method)(Args...), const void* sender = nullptr)
    {
        observeNotification(name, bindWeak(static_cast<T*>(this), method), sender);
    }
    void observeNotification(const std::string& name, std::function<void(const Notification&)> handler,
        const void* sender = nullptr);
    // A timer on the run loop that is invalidated when this screen goes (the
    // caller may keep the pointer to invalidate it sooner).
    template<class T>
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, void (T::*method)())
    {
        return scheduleOwnedTimer(interval, repeats, bindWeak(static_cast<T*>(this), method));
    }
    std::shared_ptr<Timer> scheduleOwnedTimer(double interval, bool repeats, std::function<void()> action);
    // A call after `seconds` that never runs once this screen is gone.
    void afterDelay(double seconds, std::function<void()> action);
    // Stops every notification observation this screen made through observe().
    void stopObserving();

    // The name of this object's own class, as declared (no override needed).
    std::string className() const { return typeName(typeid(*this)); }

    Responder* nextResponder() const override;

protected:
    // The children that appear and disappear with this screen (default: all).
    virtual std::vector<ViewController*> appearanceChildren() const;
    // After this screen and its children began or ended an appearance change.
    virtual void appearanceBegan(bool appearing, bool animated) { }
    virtual void appearanceEnded(bool appeared, bool animated) { }
    void setParent(ViewController* parent) { parent_ = parent; }
    void setMovingToParent(bool on) { movingToParent_ = on; }
    void setMovingFromParent(bool on) { movingFromParent_ = on; }
    std::vector<Ptr>& mutableChildren() { return children_; }

private:
    friend class Window;
    friend class NavigationController;
    friend class TabBarController;
    ViewController* presentationRoot();
    void finishDismissal(bool animated, std::function<void()> completion);

    View::Ptr view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    unsigned edges_ = RectEdge::All;
    bool adjustsInsets_ = true;
    bool includesOpaqueBars_ = false;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    ViewController* parent_ = nullptr;
    std::vector<Ptr> children_;
    Ptr presented_;
    ViewController* presenting_ = nullptr;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool animatedTransition_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    struct Owned;
    std::unique_ptr<Owned> owned_;
};

} // namespace platform
