/*
 * Shows one child controller's view together with a tab bar, and keeps children, bar items and
 * selected_ in step by index. setViewControllers() replaces children and items together, and
 * select() swaps the child on show. Taps come from the bar to userSelected(), which asks the
 * delegate first; setSelectedIndex() and setSelectedViewController() go to select() without
 * telling it. The container's layout handler places the bar and the selected view again.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace platform {

// The bar is made here, not in loadView(), so items and a selection can be set before the view is
// loaded.
TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>())
{
    auto life = lifeToken();
    tabBar_->setSelectHandler([this, life](const std::shared_ptr<TabBarItem>& item) {
        if (!life.lock())
            return;
        auto& items = tabBar_->items();
        auto it = std::find(items.begin(), items.end(), item);
        if (it != items.end())
            userSelected(static_cast<size_t>(it - items.begin()));
    });
}

TabBarController::~TabBarController() = default;

ViewController::Ptr TabBarController::selectedViewController() const
{
    // An index outside the list gives null, so callers must allow for no selection.
    auto& list = childViewControllers();
    return selected_ < list.size() ? list[selected_] : nullptr;
}

std::vector<ViewController*> TabBarController::appearanceChildren() const
{
    auto s = selectedViewController();
    if (!s)
        return {};
    return {s.get()};
}

bool TabBarController::isTabBarHidden() const
{
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!nav)
        return false;
    // Starts at 1 because the root was not pushed. One controller that asks for it keeps the bar
    // hidden for those pushed above it too.
    auto& stack = nav->viewControllers();
    for (size_t i = 1; i < stack.size(); ++i)
        if (stack[i]->hidesBottomBarWhenPushed())
            return true;
    return false;
}

void TabBarController::setViewControllers(std::vector<Ptr> controllers, bool)
{
    // Nulls go first, so that children and bar items get matching indices.
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    Ptr oldSelected = selectedViewController();
    bool appeared
        = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    // The old child leaves the screen while it is still a child, and gets its disappearance calls
    // only if this controller is showing.
    if (oldSelected && appeared) {
        oldSelected->beginAppearanceTransition(false, false);
        if (oldSelected->isViewLoaded())
            oldSelected->view()->removeFromSuperview();
        oldSelected->endAppearanceTransition();
    } else if (oldSelected && oldSelected->isViewLoaded()) {
        oldSelected->view()->removeFromSuperview();
    }
    // Walks a copy, because removing a child changes the list itself.
    for (auto& c : std::vector<Ptr>(childViewControllers())) {
        c->willMoveToParentViewController(nullptr);
        c->removeFromParentViewController();
    }
    for (auto& c : controllers) {
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : controllers)
        items.push_back(c->tabBarItemPtr());
    tabBar_->setItems(items);
    // Without this, select(0) would return early if tab 0 had been selected before, and the new
    // child would not be shown.
    selected_ = kNotFound;
    if (!controllers.empty())
        select(0);
}

void TabBarController::setSelectedIndex(size_t index)
{
    if (index < childViewControllers().size())
        select(index);
}

void TabBarController::setSelectedViewController(const Ptr& controller)
{
    auto& list = childViewControllers();
    auto it = std::find(list.begin(), list.end(), controller);
    if (it != list.end())
        select(static_cast<size_t>(it - list.begin()));
}

void TabBarController::userSelected(size_t index)
{
    auto& list = childViewControllers();
    if (index >= list.size())
        return;
    Ptr target = list[index];
    // The delegate may release this controller or change its children; keep and target hold both
    // until the end.
    auto keep = weak_from_this().lock();
    if (auto d = delegate())
        if (!d->shouldSelectViewController(*this, *target))
            return;
    if (index == selected_) {
        // A second tap on the selected tab pops its navigation stack to the root.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(target))
            nav->popToRootViewController(true);
    } else {
        select(index);
    }
    // Reported for a second tap on the selected tab as well. The delegate is fetched again, as it
    // may have changed meanwhile.
    if (auto d = delegate())
        d->didSelectViewController(*this, *target);
}

void TabBarController::select(size_t index)
{
    if (index == selected_)
        return;
    auto keep = weak_from_this().lock();
    Ptr old = selectedViewController();
    // Set before contentFrame() is used, since whether the bar is hidden depends on the newly
    // selected child.
    selected_ = index;
    Ptr now = selectedViewController();
    tabBar_->setSelectedItem(now ? now->tabBarItemPtr() : nullptr);
    // Without a view only the index and the bar change; loadView() puts the selected child in
    // later.
    if (!isViewLoaded())
        return;
    bool appeared
        = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    if (now) {
        View::Ptr v = now->view();
        v->setFrame(contentFrame());
        view()->insertSubviewBelow(v, tabBar_.get());
    }
    // Both transitions begin before the old view is removed and end after it, so each child's
    // appearance calls enclose the swap.
    if (appeared) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (now)
            now->beginAppearanceTransition(true, false);
    }
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    if (appeared) {
        if (old)
            old->endAppearanceTransition();
        if (now)
            now->endAppearanceTransition();
    }
    view()->setNeedsLayout();
}

Rect TabBarController::contentFrame()
{
    Rect b = view()->bounds();
    if (isTabBarHidden())
        return b;
    // A height of 480 leaves 431 above the bar; a container shorter than the bar gives 0, not a
    // negative height.
    return Rect(0, 0, b.width(), std::max(0.0, b.height() - TabBar::kHeight));
}

void TabBarController::loadView()
{
    auto container = std::make_shared<ContainerView>(Screen::mainScreen().applicationFrame());
    auto life = lifeToken();
    container->setLayoutHandler([this, life](ContainerView& v) {
        if (life.lock())
            layout(v);
    });
    // The view is set before contentFrame() is called below, which reads its bounds.
    setView(container);
    container->addSubview(tabBar_);
    if (auto s = selectedViewController()) {
        View::Ptr v = s->view();
        v->setFrame(contentFrame());
        container->insertSubviewBelow(v, tabBar_.get());
    }
}

void TabBarController::layout(ContainerView& v)
{
    Rect b = v.bounds();
    tabBar_->setFrame(Rect(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    tabBar_->setHidden(isTabBarHidden());
    // Resizes the child only when its view is loaded and sits directly in this container.
    if (auto s = selectedViewController())
        if (s->isViewLoaded() && s->view()->superview() == &v)
            s->view()->setFrame(contentFrame());
}

} // namespace platform
