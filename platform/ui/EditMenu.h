#pragma once
// The shared edit menu (copy and the screens' own items) that pops up over a
// rectangle of a view. It shows, as a phone's does, as a small dark bar of
// its items (buttons) in the view's window, just above the rectangle (below
// it where there is no room above), within the window's width; tapping an
// item runs it and puts the menu away. Showing and hiding it post the
// will-show and will-hide notifications; a touch anywhere in a window but on
// the bar hides it. Main thread only.
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;

struct EditMenuItem {
    std::string title;
    std::function<void()> action;
};

class EditMenu {
public:
    static constexpr const char* kWillShowMenuNotification = "MenuControllerWillShowMenuNotification";
    static constexpr const char* kWillHideMenuNotification = "MenuControllerWillHideMenuNotification";

    static EditMenu& sharedMenu();

    const std::vector<EditMenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<EditMenuItem> items) { items_ = std::move(items); }
    // The rectangle (in the view's coordinates) the menu points at.
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    Rect targetRect() const { return rect_; }
    std::shared_ptr<View> targetView() const { return view_.lock(); }

    bool isMenuVisible() const { return visible_ && !view_.expired(); }
    void setMenuVisible(bool visible, bool animated = false);
    // Runs the item with that title and hides the menu; false when there is none.
    bool chooseItem(const std::string& title);
    // The bar drawn while the menu is up (nullptr otherwise).
    std::shared_ptr<View> barView() const { return bar_; }

    static constexpr double kBarHeight = 36;
    static constexpr double kItemPadding = 14;
    static constexpr double kGap = 4;

private:
    EditMenu() = default;
    void showBar();
    void removeBar();
    std::shared_ptr<View> bar_;
    std::vector<EditMenuItem> items_;
    Rect rect_;
    std::weak_ptr<View> view_;
    bool visible_ = false;
};

} // namespace platform
