/*
 * Shows a dark bar of text buttons in the window of a target view, next to a rectangle given in
 * that view's coordinates. The target is set first, then setMenuVisible posts its notification and
 * builds the bar afresh from the items. A tap goes through chooseItem, which hides the bar before
 * it runs the item's action.
 */
#include "platform/ui/EditMenu.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

EditMenu& EditMenu::sharedMenu()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static EditMenu& menu = *new EditMenu;
    return menu;
}

void EditMenu::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view)
{
    // Only remembered here: a bar already up moves when setMenuVisible(true) is next called.
    rect_ = rect;
    view_ = view;
}

void EditMenu::setMenuVisible(bool visible, bool)
{
    // Read before visible_ changes, so a repeated show rebuilds the bar without posting again, and
    // hiding a hidden menu posts nothing.
    const bool was = isMenuVisible();
    if (visible && !was && !view_.expired())
        NotificationCenter::defaultCenter().post(kWillShowMenuNotification, {}, nullptr, this);
    else if (!visible && was)
        NotificationCenter::defaultCenter().post(kWillHideMenuNotification, {}, nullptr, this);
    visible_ = visible;
    if (isMenuVisible())
        showBar();
    else
        removeBar();
}

void EditMenu::removeBar()
{
    // Moving out of bar_ leaves it null, so a second call finds nothing to remove.
    if (auto bar = std::move(bar_))
        bar->removeFromSuperview();
}

void EditMenu::showBar()
{
    removeBar();
    auto view = view_.lock();
    Window* window = view ? view->window() : nullptr;
    if (!window || items_.empty())
        return;
    const Font font = Font::systemFont(14);
    auto bar = std::make_shared<View>();
    bar->setBackgroundColor(Color(0.1, 0.1, 0.1, 0.9));
    bar->layer().cornerRadius = 6;
    bar->setAccessibilityIdentifier("editMenu");
    double x = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const std::string title = items_[i].title;
        // Rounded up to whole points so the title is not squeezed: a text 27.3 wide gets 28 plus
        // the padding on both sides.
        const double width = std::ceil(TextMeasure::measure(title, font).width) + 2 * kItemPadding;
        auto button = std::make_shared<Button>(Rect(x, 0, width, kBarHeight), ButtonType::Custom);
        button->setTitle(title);
        button->setTitleColor(Color::white());
        button->setTitleColor(Color::lightGray(), ControlState::Highlighted);
        button->titleLabel()->setFont(font);
        // Captures the title, not the position, so the item is looked up in the list as it stands
        // at the tap.
        button->addAction(ControlEvent::TouchUpInside, [this, title](Control&) { chooseItem(title); });
        bar->addSubview(button);
        x += width;
        if (i + 1 < items_.size()) {
            // A hairline between items.
            auto line = std::make_shared<View>(Rect(x, 8, 1, kBarHeight - 16));
            line->setBackgroundColor(Color::white(1, 0.4));
            bar->addSubview(line);
            x += 1;
        }
    }
    // Above the rectangle, centred on it, inside the window; below it when the
    // status bar or the window's top leaves no room above.
    const Rect target = view->convertRectToView(rect_, nullptr);
    const Rect room = window->bounds();
    // The cap also keeps the lower bound of the clamp below from passing its upper one, which
    // std::clamp does not allow. In a window 320 wide, a bar of 100 centred on 310 would start at
    // 260 and is moved to 220.
    const double width = std::min(x, room.width());
    const double left = std::clamp(target.midX() - width / 2, room.x(), room.maxX() - width);
    const double above = std::max(target.y(), room.y()) - kGap - kBarHeight;
    const double top
        = above >= room.y() + 20 ? above : std::min(target.maxY() + kGap, room.maxY() - kBarHeight);
    bar->setFrame(Rect(left, top, width, kBarHeight));
    window->addSubview(bar);
    bar_ = std::move(bar);
}

bool EditMenu::chooseItem(const std::string& title)
{
    if (!isMenuVisible())
        return false;
    for (auto& item : items_) {
        if (item.title != title)
            continue;
        // Copied because hiding posts a notification and the action itself may replace the items,
        // which would leave the reference dangling. With equal titles the first item wins.
        auto action = item.action;
        setMenuVisible(false);
        if (action)
            action();
        return true;
    }
    return false;
}

} // namespace platform
