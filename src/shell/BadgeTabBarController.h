#pragma once
// The program's own tab-bar controller: one of its screens at a time above a
// bar of tabs. It keeps the bar in step with navigation pushes, hides and shows
// it on "hiddeTabbar" / "showTabbar", and draws the micro-campus and learning
// red points (kept in QLNGlable / QLNGloableG) when it builds its tabs.
// The second mode (not the main tab bar) adds its own navigation bar titled
// "点击拨号" with a back button.
#include "screenkit/RootTabBar.h"
#include "shell/BadgeTabStripView.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenContainer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class NavigationBar;
}

namespace hs {

class BadgeTabContainerView;
class BadgeTabView;

class BadgeTabBarController : public platform::ViewController,
                              public platform::ScreenContainer,
                              public platform::NavigationControllerDelegate,
                              public BadgeTabStripDelegate,
                              public RootTabBar {
public:
    enum class Side { Left, Right };

    static constexpr const char* kEditFamiliarityNotification = "EditFamilNumNotifition";
    static constexpr const char* kSecondModeTitle = "点击拨号";
    // Accessibility identifiers of the two red points.
    static constexpr const char* kCampusBadgeId = "campus-badge";
    static constexpr const char* kLearningBadgeId = "learning-badge";

    // Height 50, not the main tab bar, observing nothing.
    BadgeTabBarController();
    // Observes "showTabbar" and "hiddeTabbar" from any sender for its lifetime,
    // and the unread synchronisation, after which both red points follow Global.
    explicit BadgeTabBarController(unsigned tabBarHeight);
    ~BadgeTabBarController() override;

    const std::vector<Ptr>& viewControllers() const override { return controllers_; }
    void setViewControllers(std::vector<Ptr> controllers);
    const Ptr& selectedViewController() const { return selected_; }
    Ptr frontChild() const override { return selected_; }
    void setSelectedViewController(const Ptr& controller);

    unsigned tabBarHeight() const override { return tabBarHeight_; }

    // Appearance, taken when the tabs are built (set before the view loads).
    double minimumHeightToDisplayTitle() const { return minimumHeightToDisplayTitle_; }
    void setMinimumHeightToDisplayTitle(double height) { minimumHeightToDisplayTitle_ = height; }
    bool isMainTabbar() const { return isMainTabbar_; }
    // The main tab bar also opens the conversation of a tapped chat banner, over
    // whatever is presented on top of it.
    void setIsMainTabbar(bool main);
    std::vector<platform::Color> iconColors;
    std::vector<platform::Color> selectedIconColors;
    std::vector<platform::Color> tabColors;
    std::vector<platform::Color> selectedTabColors;
    std::optional<platform::Color> tabStrokeColor;
    std::optional<platform::Color> tabEdgeColor;
    std::optional<platform::Color> textColor;
    std::optional<platform::Color> selectedTextColor;
    std::string backgroundImageName;
    std::string selectedBackgroundImageName;
    bool iconGlossyIsHidden = false;
    bool tabTitleIsHidden = false;
    void setSelectedIconColors(std::vector<platform::Color> colors)
    {
        selectedIconColors = std::move(colors);
    }

    // Notification handlers.
    void showTabbar();
    void hideTabbar();
    // The side is accepted and has no effect.
    void showTabBar(Side side, bool animated);
    void hideTabBar(Side side, bool animated);
    bool isTabBarHidden() const;

    // Second mode: dismisses this controller; the handler of "EditFamilNumNotifition".
    void backPage();
    void editFamiliarity();

    // The views (after the view loaded).
    std::shared_ptr<BadgeTabContainerView> containerView() const { return container_.lock(); }
    const std::shared_ptr<BadgeTabStripView>& tabBar() const { return bar_; }
    // Brings the micro-campus red point to `sum` on every call: hidden below 1,
    // "10+" above 10, else the number; made when this bar has none yet.
    void setCampusBadge(long long sum) override;
    void setLearningBadge(long long sum) override;
    // Both red points from Global's counters.
    void countsSynchronised();
    const std::shared_ptr<platform::NavigationBar>& ownNavigationBar() const { return ownBar_; }

    void loadView() override;
    void viewDidLoad() override;

    void tabBarDidSelectTabAtIndex(BadgeTabStripView& bar, size_t index) override;
    void willShowViewController(
        platform::NavigationController& nav, platform::ViewController& controller, bool animated) override;

private:
    void buildTabs();
    void addBadge(const std::shared_ptr<BadgeTabView>& tab, long long sum, bool capped, bool learning);
    void showSelectedInContent();
    void openChatOfBanner(const platform::Notification& note);

    std::vector<Ptr> controllers_;
    Ptr selected_;
    unsigned tabBarHeight_ = 50;
    double minimumHeightToDisplayTitle_ = 0;
    bool isMainTabbar_ = false;
    std::weak_ptr<BadgeTabContainerView> container_;
    std::shared_ptr<BadgeTabStripView> bar_;
    std::shared_ptr<platform::NavigationBar> ownBar_;
    // The stack seen at the last push or pop on any tab.
    bool hasStoredStack_ = false;
    // Held strongly: a popped screen nothing else keeps still answers the next
    // will-show for its "hides the bar" flag.
    std::vector<std::shared_ptr<platform::ViewController>> storedStack_;
    platform::ObserverToken editObserver_;
    platform::ObserverToken bannerObserver_;
};

} // namespace hs
