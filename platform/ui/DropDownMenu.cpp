/*
 * Builds a panel of full-width buttons once, when the menu is made, and leaves showing and hiding
 * it to a popup presenter. A tap reaches choose with the item's index, which marks the item,
 * dismisses the panel and then calls the selection handler. Closing by any route the presenter
 * reports ends in the dismiss handler.
 */
#include "platform/ui/DropDownMenu.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"

namespace platform {

std::shared_ptr<DropDownMenu> DropDownMenu::make(std::vector<DropDownMenuItem> items, DropDownMenuStyle style)
{
    // Two steps, because build needs weak_from_this, which is still empty while the constructor
    // runs.
    auto menu = std::shared_ptr<DropDownMenu>(new DropDownMenu(std::move(items), std::move(style)));
    menu->build();
    return menu;
}

void DropDownMenu::build()
{
    double w = Screen::kWidth;
    // Rows are stacked without gaps: three items give a panel 132 high, with the third row
    // starting at 88.
    panel_ = std::make_shared<View>(Rect(0, 0, w, kItemHeight * static_cast<double>(items_.size())));
    panel_->setBackgroundColor(style_.background);
    // The menu owns the buttons, so a strong reference in their actions would form a cycle and
    // keep it alive for good.
    std::weak_ptr<DropDownMenu> weak = weak_from_this();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<Button>(
            Rect(0, kItemHeight * static_cast<double>(i), w, kItemHeight), ButtonType::Custom);
        if (items_[i].subtitle.empty()) {
            b->setTitle(items_[i].title);
            b->setTitleColor(style_.text);
            if (style_.textShadow)
                b->setTitleShadowColor(*style_.textShadow);
            b->setTitleColor(Color::rgb255(0, 122, 255), ControlState::Selected);
            if (!items_[i].imageName.empty())
                b->setImage(Image::named(items_[i].imageName));
        } else {
            // Image at the left, the title over its subtitle beside it.
            if (!items_[i].imageName.empty()) {
                auto image = std::make_shared<ImageView>(Rect(15, (kItemHeight - 24) / 2, 24, 24));
                image->setImage(Image::named(items_[i].imageName));
                // Pictures and labels let touches through, so a tap anywhere in the row counts for
                // the button beneath.
                image->setUserInteractionEnabled(false);
                b->addSubview(image);
            }
            // Text starts at the left margin, or at 50 beside a picture that ends at 39.
            const double textX = items_[i].imageName.empty() ? 15 : 50;
            auto line = [&](const std::string& text, double y, double height, Font font, const Color& color) {
                auto label = std::make_shared<Label>(Rect(textX, y, w - textX - 10, height));
                label->setText(text);
                label->setFont(font);
                label->setTextColor(color);
                if (style_.textShadow)
                    label->setShadowColor(*style_.textShadow);
                label->setBackgroundColor(Color::clear());
                label->setUserInteractionEnabled(false);
                b->addSubview(label);
            };
            // The title takes 4 to 24 and the subtitle 24 to 40 of the 44-high row.
            line(items_[i].title, 4, 20, Font::boldSystemFont(15), style_.text);
            line(items_[i].subtitle, 24, 16, Font::systemFont(12), style_.subtitleText);
        }
        int index = static_cast<int>(i);
        b->addAction(ControlEvent::TouchUpInside, [weak, index](Control&) {
            if (auto self = weak.lock())
                self->choose(index);
        });
        panel_->addSubview(b);
        buttons_.push_back(b);
    }
    presenter_ = std::make_shared<PopupPresenter>(panel_);
    presenter_->setPosition(PopupPosition::Top);
    presenter_->setTopOffset(kTop);
}

void DropDownMenu::setSelectedIndex(int index)
{
    // An index that matches no button, such as -1, leaves every button unselected.
    selected_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelected(static_cast<int>(i) == index);
}

void DropDownMenu::choose(int index)
{
    // The handlers may release the menu, so it is held until choose returns.
    auto keep = shared_from_this();
    setSelectedIndex(index);
    // Copied before dismissing, since a dismiss handler may set another selection handler; the one
    // in force at the tap is called.
    auto handler = onSelect_;
    dismiss();
    if (handler)
        handler(index);
}

void DropDownMenu::show(View* host)
{
    auto self = shared_from_this();
    // Holds the menu strongly for as long as the presenter keeps this handler. onDismiss_ is read
    // at the time of the dismissal, so one set after show still counts.
    presenter_->setDismissHandler([self] {
        if (self->onDismiss_)
            self->onDismiss_();
    });
    presenter_->showIn(host);
}

void DropDownMenu::dismiss()
{
    presenter_->dismiss(true);
}

bool DropDownMenu::isShown() const
{
    return presenter_->isShown();
}

void DropDownMenu::toggle(View* host)
{
    if (isShown())
        dismiss();
    else
        show(host);
}

} // namespace platform
