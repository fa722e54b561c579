/*
 * Shows the last item of a stack of navigation items. Changes to the items, the background or the
 * title attributes lead to reload(), which throws away the bar button views, builds new ones from
 * the top item and asks for layout; layoutSubviews() then places them from both edges and fits the
 * title in between. Watched items call back into reload() when they change, and a tap on the back
 * button is passed to onBack_, which has to do the actual navigation.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

NavigationBar::NavigationBar() : View(Rect(0, 0, Screen::kWidth, kHeight))
{
    setBackgroundColor(Color(0.97, 0.97, 0.97, 1));
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

void NavigationBar::setTranslucent(bool translucent)
{
    // Changes no subview, so nothing is reloaded.
    translucent_ = translucent;
}

void NavigationBar::setBackgroundImage(ImagePtr image)
{
    backgroundImage_ = std::move(image);
    reload();
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes)
{
    titleAttributes_ = attributes;
    reload();
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items)
{
    // Items that leave the bar must stop triggering its reloads; those that stay are simply
    // watched again below.
    for (auto& old : items_)
        if (std::find(items.begin(), items.end(), old) == items.end())
            old->setChangeHandler({});
    items_ = std::move(items);
    for (auto& item : items_)
        watch(item);
    reload();
}

void NavigationBar::watch(const std::shared_ptr<NavigationItem>& item)
{
    // Items are shared and may outlive the bar, so the handler checks the bar's life token before
    // touching it.
    auto life = lifeToken();
    item->setChangeHandler([this, life] {
        if (life.lock())
            reload();
    });
}

// The end of the list is the top of the stack: with items A, B and C, C is shown and B is where
// the back button leads.
std::shared_ptr<NavigationItem> NavigationBar::topItem() const
{
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const
{
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

std::string NavigationBar::titleText() const
{
    // The label is first created by reload(), so until then the title is empty.
    return titleLabel_ ? titleLabel_->text() : std::string();
}

View::Ptr NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    // A custom view is used as it is: the item's tint, enabled state, width and action are not
    // applied to it.
    if (item->customView())
        return item->customView();
    auto button = std::make_shared<Button>(ButtonType::System);
    // The tint first: the title takes its colour when it is set, before the
    // button is on the bar, so the bar's own tint (a skinned bar's white) is
    // given here; the platform's blue vanished into a blue bar.
    button->setTintColor(item->tintColor().value_or(tintColor()));
    if (item->image())
        button->setImage(item->image());
    else
        button->setTitle(item->displayTitle());
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    // The button refers to its item weakly, so a tap after the item has gone does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(ControlEvent::TouchUpInside, [weakItem](Control&) {
        if (auto i = weakItem.lock())
            i->trigger();
    });
    // Measured after the image or title is set. A positive item width then replaces the measured
    // width but keeps the height.
    button->sizeToFit();
    if (item->width() > 0) {
        Rect f = button->frame();
        button->setFrame(Rect(f.origin, Size{item->width(), f.height()}));
    }
    return button;
}

void NavigationBar::reload()
{
    for (auto* list : {&leftViews_, &rightViews_})
        for (auto& v : *list)
            if (v->superview() == this)
                v->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    if (titleView_ && titleView_->superview() == this)
        titleView_->removeFromSuperview();
    titleView_.reset();
    if (backButton_)
        backButton_->removeFromSuperview();
    backButton_.reset();

    if (backgroundImage_) {
        if (!backgroundView_) {
            backgroundView_ = std::make_shared<ImageView>();
            // Index 0 puts the image behind the other subviews. The view is reused while there is
            // an image and removed when the image is set to null.
            insertSubview(backgroundView_, 0);
        }
        backgroundView_->setImage(backgroundImage_);
    } else if (backgroundView_) {
        backgroundView_->removeFromSuperview();
        backgroundView_.reset();
    }
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setTextAlignment(TextAlignment::Center);
        addSubview(titleLabel_);
    }
    titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFont(17)));
    titleLabel_->setTextColor(titleAttributes_.color.value_or(Color::black()));
    if (titleAttributes_.shadowColor) {
        titleLabel_->setShadowColor(*titleAttributes_.shadowColor);
        titleLabel_->setShadowOffset(titleAttributes_.shadowOffset);
    }

    auto top = topItem();
    // A title view takes the place of the text: the label is then emptied and hidden, but kept for
    // later reloads.
    titleLabel_->setText(top && !top->titleView() ? top->title() : std::string());
    titleLabel_->setHidden(!top || top->titleView() != nullptr);
    if (!top) {
        // With no items the bar keeps just its background and the hidden label, which still need
        // laying out.
        setNeedsLayout();
        return;
    }
    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
    }
    for (auto& item : top->leftBarButtonItems()) {
        auto v = viewForItem(item);
        leftViews_.push_back(v);
        addSubview(v);
    }
    auto back = backItem();
    // The back button needs an item underneath and gives way to any left items of the top item.
    if (leftViews_.empty() && back && !top->hidesBackButton()) {
        // The previous item decides the wording: its back item's title if it has a back item,
        // otherwise its own title. If the chosen one is empty, the general word for "back" is
        // used.
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        if (title.empty())
            title = "返回";
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitle(title);
        backButton_->setAccessibilityIdentifier("back");
        backButton_->sizeToFit();
        auto life = lifeToken();
        backButton_->addAction(ControlEvent::TouchUpInside, [this, life](Control&) {
            if (life.lock() && onBack_) {
                // Runs a copy because the handler may well change the bar, replacing onBack_ or
                // reloading away this very button while the call is still in progress.
                auto handler = onBack_;
                handler();
            }
        });
        addSubview(backButton_);
    }
    for (auto& item : top->rightBarButtonItems()) {
        auto v = viewForItem(item);
        rightViews_.push_back(v);
        addSubview(v);
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews()
{
    Rect b = bounds();
    if (backgroundView_)
        backgroundView_->setFrame(b);
    double left = kEdgeMargin;
    auto place = [&](const View::Ptr& v, double x) {
        // Keeps the view's own size and centres it vertically: a view 30 high in a bar 44 high
        // sits at y = 7.
        Rect f = v->frame();
        v->setFrame(Rect(x, (b.height() - f.height()) / 2, f.width(), f.height()));
    };
    if (backButton_) {
        place(backButton_, left);
        left += backButton_->frame().width() + kItemSpacing;
    }
    for (auto& v : leftViews_) {
        place(v, left);
        left += v->frame().width() + kItemSpacing;
    }
    // Works inwards from the right edge, so the first right item ends up outermost.
    double right = b.width() - kEdgeMargin;
    for (auto& v : rightViews_) {
        right -= v->frame().width();
        place(v, right);
        right -= kItemSpacing;
    }
    // A title view is centred at its own size; the space left by the items doesn't limit it.
    if (titleView_) {
        Rect f = titleView_->frame();
        titleView_->setFrame(
            Rect((b.width() - f.width()) / 2, (b.height() - f.height()) / 2, f.width(), f.height()));
    }
    if (titleLabel_) {
        Size s = titleLabel_->sizeThatFits(Size{});
        // The title stays centred on the bar, so the narrower side counts twice. In a bar 320 wide
        // with left at 80 and right at 260, the halves are 80 and 100 and the room is 160; a text
        // 200 wide is cut to 160 and runs from 80 to 240. If there is no room at all, the bar's
        // width is the limit instead.
        double room = std::max(0.0, 2 * std::min(b.width() / 2 - left, right - b.width() / 2));
        double w = std::min(s.width, room > 0 ? room : b.width());
        titleLabel_->setFrame(Rect((b.width() - w) / 2, (b.height() - s.height) / 2, w, s.height));
    }
}

std::string NavigationBar::describeProperties() const
{
    std::string out = translucent_ ? "translucent" : "opaque";
    if (backgroundImage_)
        out += " background=" + backgroundImage_->describe();
    return out;
}

} // namespace platform
