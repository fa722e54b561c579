/*
 * Turns a list of tab items into buttons and rebuilds them all when an item reports a change.
 * setItems() subscribes to the items and calls reload(), which makes one Tab per item, so tabs_
 * and items_ share indices; layoutSubviews() then places the parts. A tap only reports its item
 * through onSelect_, and the selection moves when setSelectedItem() is called.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {
class TabBarButton : public Control {
public:
    using Control::Control;
};
} // namespace

TabBar::TabBar() : View(Rect(0, 0, Screen::kWidth, kHeight))
{
    setBackgroundColor(Color(0.97, 0.97, 0.97, 1));
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    // Old handlers are cleared before new ones are set, so an item found in both lists ends up
    // with the new one.
    for (auto& old : items_)
        old->setChangeHandler({});
    items_ = std::move(items);
    auto life = lifeToken();
    // An item can outlive the bar, so the handler checks the life token before it touches this.
    for (auto& item : items_)
        item->setChangeHandler([this, life] {
            if (life.lock())
                reload();
        });
    // The selection survives a change of items only if its item is in the new list.
    auto sel = selected_.lock();
    if (sel && std::find(items_.begin(), items_.end(), sel) == items_.end())
        selected_.reset();
    reload();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item)
{
    // A null item leaves every button unselected.
    selected_ = item;
    for (size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i].button->setSelected(items_[i] == item);
}

std::shared_ptr<Control> TabBar::buttonAt(size_t index) const
{
    return index < tabs_.size() ? tabs_[index].button : nullptr;
}

std::shared_ptr<Label> TabBar::badgeAt(size_t index) const
{
    return index < tabs_.size() ? tabs_[index].badge : nullptr;
}

// Starts from nothing each time, so buttons and labels obtained earlier from buttonAt() or
// badgeAt() are no longer the bar's own.
void TabBar::reload()
{
    for (auto& t : tabs_)
        t.button->removeFromSuperview();
    tabs_.clear();
    auto sel = selected_.lock();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        Tab tab;
        tab.button = std::make_shared<TabBarButton>();
        tab.button->setTag(static_cast<int>(i));
        tab.button->setEnabled(item->isEnabled());
        tab.button->setSelected(item == sel);
        tab.icon = std::make_shared<ImageView>();
        // A selected item without a selected image shows its normal one.
        tab.icon->setImage(item == sel && item->selectedImage() ? item->selectedImage() : item->image());
        tab.button->addSubview(tab.icon);
        tab.title = std::make_shared<Label>();
        tab.title->setText(item->title());
        tab.title->setFont(Font::systemFont(10));
        tab.title->setTextAlignment(TextAlignment::Center);
        tab.button->addSubview(tab.title);
        // An empty badge value makes no label, which is why badgeAt() can give null for a valid
        // index.
        if (!item->badgeValue().empty()) {
            tab.badge = std::make_shared<Label>();
            tab.badge->setText(item->badgeValue());
            tab.badge->setFont(Font::systemFont(13));
            tab.badge->setTextColor(Color::white());
            tab.badge->setBackgroundColor(Color::redColor());
            tab.badge->setTextAlignment(TextAlignment::Center);
            tab.badge->setAccessibilityIdentifier("badge");
            tab.badge->layer().cornerRadius = 9;
            tab.button->addSubview(tab.badge);
        }
        std::weak_ptr<TabBarItem> weakItem = item;
        auto life = lifeToken();
        tab.button->addAction(ControlEvent::TouchUpInside, [this, life, weakItem](Control&) {
            auto it = weakItem.lock();
            if (life.lock() && it && onSelect_) {
                // Called through a copy, so the handler may replace onSelect_ while it runs.
                auto handler = onSelect_;
                handler(it);
            }
        });
        addSubview(tab.button);
        tabs_.push_back(tab);
    }
    setNeedsLayout();
}

void TabBar::layoutSubviews()
{
    // Also keeps the division below from dividing by zero.
    if (tabs_.empty())
        return;
    Rect b = bounds();
    double w = b.width() / static_cast<double>(tabs_.size());
    for (size_t i = 0; i < tabs_.size(); ++i) {
        auto& t = tabs_[i];
        t.button->setFrame(Rect(w * static_cast<double>(i), 0, w, b.height()));
        // Without an image a 30 by 30 box is used. Width and height are capped separately: 100 by
        // 40 in a tab 80 wide becomes 80 by 32.
        Size is = t.icon->image() ? t.icon->image()->size() : Size{30, 30};
        is.width = std::min(is.width, w);
        is.height = std::min(is.height, 32.0);
        t.icon->setFrame(Rect((w - is.width) / 2, 4, is.width, is.height));
        t.title->setFrame(Rect(0, b.height() - 14, w, 12));
        if (t.badge) {
            Size s = TextMeasure::measure(t.badge->text(), t.badge->font());
            // Text 4 wide gives the minimum of 18, a circle with the corner radius of 9; text 20
            // wide gives 30.
            double bw = std::max(18.0, s.width + 10);
            t.badge->setFrame(Rect(w / 2 + 6, 2, bw, 18));
        }
    }
}

} // namespace platform
