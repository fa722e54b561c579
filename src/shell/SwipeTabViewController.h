#pragma once
// A container that shows one content screen per tab of a SwipeTab bar: a tap
// on the bar, a horizontal swipe across the content (wrapping round at either
// end, the views sliding the matching way) or "SwipeTabPageMove" switches the
// tab. The bar waits below the screen and slides in after the first appearance.
// A subclass fills viewFrame and the tab items in its constructor and then
// calls makeTabBar().
#include "shell/SwipeTab.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class GestureRecognizer;
struct Notification;
} // namespace platform

namespace hs {

struct SwipeTabItem {
    std::string image; // named for the item; the bar draws its own images
    platform::ViewController::Ptr viewController;
};

class SwipeTabViewController : public platform::ViewController, public SwipeTabDelegate {
public:
    static constexpr int kContentTag = 1023;
    static constexpr double kSlideDuration = 0.25;
    static constexpr double kToggleDuration = 0.5;
    static constexpr double kShowBarDelay = 0.25;
    static constexpr const char* kToggleTabBar = "SwipeTabToggleTabBar";
    static constexpr const char* kPageMove = "SwipeTabPageMove";

    SwipeTabViewController(const std::string& title, platform::Size tabBarSize,
        std::optional<platform::Color> tabBarBackgroundColor, platform::Size itemSize, std::string arrow);
    ~SwipeTabViewController() override;

    const std::shared_ptr<SwipeTab>& tabBar() const { return tabBar_; }
    const std::vector<SwipeTabItem>& tabBarItems() const { return tabBarItems_; }
    bool isTabBarHide() const { return isTabBarHide_; }
    bool isSwiping() const { return isSwiping_; }
    // The content screen shown now (the newest view tagged 1023).
    platform::View* contentView();

    void touchDownAtItemAtIndex(int index, int previousIndex) override;
    void toggleTabBar();
    void swipeLeft(platform::GestureRecognizer& recognizer);
    void swipeRight(platform::GestureRecognizer& recognizer);
    void SwipeTabPageMove(const platform::Notification& note);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void makeTabBar();
    void selectThroughBar(int index);

    platform::Rect viewFrame;
    std::vector<SwipeTabItem> tabBarItems_;

private:
    platform::Size tabBarSize_;
    std::optional<platform::Color> tabBarColor_;
    platform::Size itemSize_;
    std::string arrow_;
    std::shared_ptr<SwipeTab> tabBar_;
    bool isTabBarHide_ = false;
    bool isSwiping_ = false;
    platform::ObserverToken pageMoveToken_;
    platform::SelfDelegate self_;
};

} // namespace hs
