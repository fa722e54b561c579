#include "platform/ui/EditMenu.h"

#include "platform/foundation/NotificationCenter.h"

namespace platform {

EditMenu& EditMenu::sharedMenu()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static EditMenu& menu = *new EditMenu;
    return menu;
}

void EditMenu::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view)
{
    rect_ = rect;
    view_ = view;
}

void EditMenu::setMenuVisible(bool visible, bool)
{
    const bool was = isMenuVisible();
    if (visible && !was && !view_.expired())
        NotificationCenter::defaultCenter().post(kWillShowMenuNotification, {}, nullptr, this);
    else if (!visible && was)
        NotificationCenter::defaultCenter().post(kWillHideMenuNotification, {}, nullptr, this);
    visible_ = visible;
}

bool EditMenu::chooseItem(const std::string& title)
{
    if (!isMenuVisible())
        return false;
    for (auto& item : items_) {
        if (item.title != title)
            continue;
        auto action = item.action;
        setMenuVisible(false);
        if (action)
            action();
        return true;
    }
    return false;
}

} // namespace platform
