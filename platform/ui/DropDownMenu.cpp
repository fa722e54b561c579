#include "platform/ui/DropDownMenu.h"

#include "platform/ui/Button.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"

namespace platform {

std::shared_ptr<DropDownMenu> DropDownMenu::make(std::vector<DropDownMenuItem> items)
{
    auto menu = std::shared_ptr<DropDownMenu>(new DropDownMenu(std::move(items)));
    menu->build();
    return menu;
}

void DropDownMenu::build()
{
    double w = Screen::kWidth;
    panel_ = std::make_shared<View>(Rect(0, 0, w, kItemHeight * static_cast<double>(items_.size())));
    panel_->setBackgroundColor(Color::white());
    std::weak_ptr<DropDownMenu> weak = weak_from_this();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<Button>(
            Rect(0, kItemHeight * static_cast<double>(i), w, kItemHeight), ButtonType::Custom);
        b->setTitle(items_[i].title);
        b->setTitleColor(Color::darkGray());
        b->setTitleColor(Color::rgb255(0, 122, 255), ControlState::Selected);
        if (!items_[i].imageName.empty())
            b->setImage(Image::named(items_[i].imageName));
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
    selected_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelected(static_cast<int>(i) == index);
}

void DropDownMenu::choose(int index)
{
    auto keep = shared_from_this();
    setSelectedIndex(index);
    auto handler = onSelect_;
    dismiss();
    if (handler)
        handler(index);
}

void DropDownMenu::show(View* host)
{
    auto self = shared_from_this();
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
