/*
 * Replaces an item's button lists or its back button flag and then calls changed(), so the
 * listener sees the new state; the unnamed bool, animated in the header, has no effect.
 */
#include "platform/ui/NavigationItem.h"

namespace platform {

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    // Cleared first, so a null item leaves an empty list.
    left_.clear();
    if (item)
        left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    right_.clear();
    if (item)
        right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    right_ = std::move(items);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    hidesBackButton_ = hides;
    changed();
}

} // namespace platform
