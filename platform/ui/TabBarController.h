#pragma once
// Screens side by side, one shown at a time above a tab bar. A tap on a tab
// asks the delegate, selects and tells the delegate; selecting in code does not
// ask. The bar hides while the selected navigation stack holds a pushed screen
// that hides the bottom bar.
#include "platform/ui/ScreenContainer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class ContainerView;
class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) { }
};

class TabBarController : public ViewController, public ScreenContainer {
public:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    TabBarController();
    ~TabBarController() override;

    void setViewControllers(std::vector<Ptr> controllers, bool animated = false);
    const std::vector<Ptr>& viewControllers() const { return childViewControllers(); }
    size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(size_t index);
    Ptr selectedViewController() const;
    Ptr frontChild() const override { return selectedViewController(); }
    void setSelectedViewController(const Ptr& controller);

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
    // Hidden for a pushed screen that hides the bottom bar.
    bool isTabBarHidden() const;

    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }

    Rect contentFrame();

    void loadView() override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;

private:
    void select(size_t index);
    void userSelected(size_t index);
    void layout(ContainerView& view);

    std::shared_ptr<TabBar> tabBar_;
    size_t selected_ = kNotFound;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

} // namespace platform
