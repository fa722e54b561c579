/*
 * Builds bar items and runs their actions. Each factory starts from a default item and fills in
 * only the fields of its kind, so the rest keep their defaults, such as the plain style on system
 * and custom view items. The title to show is worked out on request from the item's own title or
 * its system kind.
 */
#include "platform/ui/BarButtonItem.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(View::Ptr view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(
    const std::string& title, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(
    ImagePtr image, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = systemItem;
    item->action_ = std::move(action);
    return item;
}

void BarButtonItem::trigger()
{
    if (enabled_ && action_) {
        // Calling the copy keeps the running function and its captures alive if the handler calls
        // setAction() on this item.
        auto action = action_; // the action may replace itself
        action(*this);
    }
}

std::string BarButtonItem::displayTitle() const
{
    // An explicit title wins over the system item's label.
    if (!title_.empty())
        return title_;
    switch (systemItem_) {
    case BarButtonSystemItem::Done:
        return "完成";
    case BarButtonSystemItem::Cancel:
        return "取消";
    case BarButtonSystemItem::Edit:
        return "编辑";
    case BarButtonSystemItem::Save:
        return "存储";
    case BarButtonSystemItem::Add:
        return "+";
    // Kinds without a text here, including None and the spaces, give an empty string, so a caller
    // must be ready for an item with no title.
    default:
        return {};
    }
}

} // namespace platform
