/*
 * Turns bar button items into views and spreads them along the bar from left to right. The item
 * list and the view list run in parallel, index for index, with a null view for a space; setItems
 * rebuilds both together, and lookup and layout rely on that match. Button colours are fixed when
 * a button is made, while widths and the enabled state are read afresh at each layout.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
const Color kTint(0, 0.478, 1);

bool isSpace(const BarButtonItem& item)
{
    return item.systemItem() == BarButtonSystemItem::FlexibleSpace
        || item.systemItem() == BarButtonSystemItem::FixedSpace;
}
} // namespace

Toolbar::Toolbar() : Toolbar(Rect(0, 0, 320, kHeight)) { }

Toolbar::Toolbar(const Rect& frame) : View(frame), hairline_(std::make_shared<View>())
{
    hairline_->setUserInteractionEnabled(false);
    addSubview(hairline_);
    restyle();
}

void Toolbar::setTranslucent(bool on)
{
    translucent_ = on;
    restyle();
}

void Toolbar::setBlackStyle(bool on)
{
    black_ = on;
    restyle();
    // Existing buttons keep the colours they were made with, so they are rebuilt from the same
    // items. The list is passed by value, so setItems can replace items_ without losing what it
    // reads from.
    setItems(items_);
}

void Toolbar::restyle()
{
    const double alpha = translucent_ ? 0.85 : 1;
    setBackgroundColor(black_ ? Color(0.1, 0.1, 0.11, alpha) : Color(0.97, 0.97, 0.98, alpha));
    hairline_->setBackgroundColor(black_ ? Color::black() : Color(0.7, 0.7, 0.72));
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    // The old views go first; a custom view that is also in the new list is added again below.
    for (auto& v : itemViews_)
        if (v)
            v->removeFromSuperview();
    items_ = std::move(items);
    itemViews_.clear();
    for (auto& item : items_) {
        itemViews_.push_back(makeItemView(item));
        if (itemViews_.back())
            addSubview(itemViews_.back());
    }
    setNeedsLayout();
}

View::Ptr Toolbar::makeItemView(const std::shared_ptr<BarButtonItem>& item)
{
    if (!item || isSpace(*item))
        return nullptr;
    // A custom view is used as it is: none of the styling, tag, enabled state or tap action below
    // is applied to it.
    if (item->customView())
        return item->customView();
    auto button = std::make_shared<Button>();
    const Color tint = item->tintColor().value_or(black_ ? Color::white() : kTint);
    const std::string title = item->title().empty() ? item->displayTitle() : item->title();
    if (item->image())
        button->setImage(item->image());
    else
        button->setTitle(title);
    const bool done
        = item->style() == BarButtonItemStyle::Done || item->systemItem() == BarButtonSystemItem::Done;
    // A done item counts as bordered for the rounded corners, but its border width is 0 because
    // the tint already fills it.
    const bool bordered = done || item->style() == BarButtonItemStyle::Bordered;
    button->titleLabel()->setFont(done ? Font::boldSystemFont(15) : Font::systemFont(15));
    if (done) {
        button->setBackgroundColor(tint);
        button->setTitleColor(Color::white());
    } else {
        button->setTitleColor(tint);
        button->setTitleColor(Color(tint.red(), tint.green(), tint.blue(), 0.4), ControlState::Highlighted);
    }
    button->setTitleColor(Color(0.5, 0.5, 0.52, 0.6), ControlState::Disabled);
    if (bordered) {
        button->layer().cornerRadius = 5;
        button->layer().borderWidth = done ? 0 : 1;
        button->layer().borderColor = tint;
        button->setClipsToBounds(true);
    }
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    // Held weakly so that the button's action does not keep the item alive. The item is asked
    // again at the tap whether it is enabled, since the button's own state is refreshed only at
    // layout.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto i = weak.lock())
            if (i->isEnabled())
                i->trigger();
    });
    return button;
}

View::Ptr Toolbar::viewForItem(const BarButtonItem& item) const
{
    // Items are matched by address, so an equal copy of an item is not found.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item)
            return itemViews_[i];
    return nullptr;
}

void Toolbar::layoutSubviews()
{
    const double w = bounds().width(), h = bounds().height();
    hairline_->setFrame(Rect(0, 0, w, 0.5));
    // A bar 44 tall gives 30, one 20 tall gives 14, and one under 6 gives 0 rather than a negative
    // height.
    const double itemHeight = std::max(0.0, std::min(30.0, h - 6));
    // Widths first; flexible spaces share what is left.
    std::vector<double> widths(items_.size(), 0);
    double used = 0;
    int flexible = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = *items_[i];
        if (item.systemItem() == BarButtonSystemItem::FlexibleSpace) {
            ++flexible;
            continue;
        }
        // The order matters: a custom view's own frame wins over the item's width, and a button is
        // measured only when the item gives no positive width, with 20 added around its title or
        // image.
        if (item.systemItem() == BarButtonSystemItem::FixedSpace)
            widths[i] = item.width();
        else if (item.customView())
            widths[i] = item.customView()->frame().width();
        else if (item.width() > 0)
            widths[i] = item.width();
        else if (auto* button = dynamic_cast<Button*>(itemViews_[i].get()))
            widths[i] = std::ceil(button->sizeThatFits(Size{w, itemHeight}).width) + 20;
        used += widths[i];
    }
    const size_t gaps = items_.empty() ? 0 : items_.size() - 1;
    // For a bar 320 wide with a flexible space between two items of 50, room is 320 - 12 - 100 -
    // 16 = 192. The items then start at 6 and 264, and the second ends at 314, one margin from the
    // edge.
    const double room = w - 2 * kEdgeMargin - used - kItemGap * double(gaps);
    // When the items need more than the bar has, flexible spaces shrink to 0 and the row runs on
    // past the right edge.
    const double flex = flexible > 0 ? std::max(0.0, room / flexible) : 0;
    double x = kEdgeMargin;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = *items_[i];
        const double itemWidth = item.systemItem() == BarButtonSystemItem::FlexibleSpace ? flex : widths[i];
        if (auto& v = itemViews_[i]) {
            // Items may be enabled or disabled after they were given.
            if (auto* button = dynamic_cast<Button*>(v.get()); button && !item.customView())
                button->setEnabled(item.isEnabled());
            // A custom view keeps its height and is centred, so one taller than the bar sticks out
            // above and below.
            const double vh = item.customView() ? v->frame().height() : itemHeight;
            v->setFrame(Rect(x, std::round((h - vh) / 2), itemWidth, vh));
        }
        // Spaces have no view but still advance x, and a gap follows them as it does the other
        // items.
        x += itemWidth + kItemGap;
    }
}

} // namespace platform
