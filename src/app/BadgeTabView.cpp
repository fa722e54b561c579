/*
 * Draws one tab from a background image, an icon and a title, all three set to ignore touches so
 * that the tab control itself receives them. The owner fills the public fields and then calls
 * reload(), without which a new icon name or title does not appear. reload() and setSelected()
 * share applyState() for everything that depends on selection.
 */
#include "app/BadgeTabView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {
const Color kDefaultIcon = Color::rgb255(150, 150, 150);
const Color kDefaultSelectedIcon = Color::rgb255(0, 122, 255);
}

BadgeTabView::BadgeTabView()
    : background_(std::make_shared<ImageView>()),
      icon_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>())
{
    background_->setUserInteractionEnabled(false);
    icon_->setUserInteractionEnabled(false);
    icon_->setContentMode(ContentMode::ScaleAspectFit);
    titleLabel_->setUserInteractionEnabled(false);
    titleLabel_->setFont(Font::systemFont(11));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(background_);
    addSubview(icon_);
    addSubview(titleLabel_);
}

// A minimum of 0 or less turns the height rule off. With a minimum of 49, a bar 32 high shows the
// icon alone.
bool BadgeTabView::showsTitle() const
{
    if (titleIsHidden)
        return false;
    return minimumHeightToDisplayTitle <= 0 || tabBarHeight >= minimumHeightToDisplayTitle;
}

void BadgeTabView::reload()
{
    icon_->setImage(Image::named(iconImageName));
    titleLabel_->setText(title);
    titleLabel_->setHidden(!showsTitle());
    applyState();
    setNeedsLayout();
}

void BadgeTabView::setSelected(bool selected)
{
    Control::setSelected(selected);
    applyState();
}

void BadgeTabView::applyState()
{
    bool on = isSelected();
    // A selected tab without its own background image keeps the normal one.
    const std::string& bg = on && !selectedBackgroundImageName.empty() ? selectedBackgroundImageName : backgroundImageName;
    background_->setImage(Image::named(bg));
    background_->setHidden(bg.empty());
    const auto& colours = on ? selectedIconColors : iconColors;
    Color iconColour = colours.empty() ? (on ? kDefaultSelectedIcon : kDefaultIcon) : colours.front();
    icon_->setTintColor(iconColour);
    std::optional<Color> text = on ? selectedTextColor : textColor;
    // Without a text colour for this state the title takes the icon's colour.
    titleLabel_->setTextColor(text ? *text : iconColour);
    setBackgroundColor(on && !selectedTabColors.empty() ? selectedTabColors.front() : Color::clear());
}

void BadgeTabView::layoutSubviews()
{
    Rect b = bounds();
    background_->setFrame(b);
    double titleHeight = showsTitle() ? 14 : 0;
    // At height 49 with a title the icon gets 49 - 14 - 6 = 29 and ends at 32, just where the
    // title begins; without one it reaches the limit of 30.
    double iconSide = std::min(30.0, b.height() - titleHeight - 6);
    icon_->setFrame(Rect((b.width() - iconSide) / 2, 3, iconSide, iconSide));
    titleLabel_->setFrame(Rect(0, b.height() - titleHeight - 3, b.width(), titleHeight));
}
