#include "shell/BadgeTabView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <cstdint>

namespace hs {

using namespace platform;

namespace {
const Color kDefaultIcon = Color::rgb255(150, 150, 150);
const Color kDefaultSelectedIcon = Color::rgb255(0, 122, 255);

// The icon used as a mask and filled with the colours: a vertical gradient from
// the first to the second entry (one entry: a plain fill).
ImagePtr filledIcon(const ImagePtr& icon, const std::vector<Color>& colours)
{
    if (!icon || !icon->hasPixels() || colours.empty())
        return icon;
    const Color& top = colours.front();
    const Color& bottom = colours.size() > 1 ? colours[1] : colours.front();
    int w = icon->pixelWidth(), h = icon->pixelHeight();
    std::vector<std::uint8_t> rgba = icon->rgba();
    for (int y = 0; y < h; ++y) {
        double t = h > 1 ? static_cast<double>(y) / (h - 1) : 0;
        auto mix = [t](double a, double b) {
            return static_cast<std::uint8_t>(std::lround(255 * (a + (b - a) * t)));
        };
        std::uint8_t r = mix(top.red(), bottom.red()), g = mix(top.green(), bottom.green()),
                     b = mix(top.blue(), bottom.blue());
        double alpha = top.alpha() + (bottom.alpha() - top.alpha()) * t;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = r;
            px[1] = g;
            px[2] = b;
            px[3] = static_cast<std::uint8_t>(std::lround(px[3] * alpha));
        }
    }
    return Image::fromPixels(w, h, std::move(rgba), icon->scale());
}
} // namespace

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

bool BadgeTabView::showsTitle() const
{
    if (titleIsHidden)
        return false;
    return minimumHeightToDisplayTitle <= 0 || tabBarHeight >= minimumHeightToDisplayTitle;
}

void BadgeTabView::reload()
{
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
    const std::string& bg
        = on && !selectedBackgroundImageName.empty() ? selectedBackgroundImageName : backgroundImageName;
    background_->setImage(Image::named(bg));
    background_->setHidden(bg.empty());
    const auto& colours = on ? selectedIconColors : iconColors;
    Color iconColour = colours.empty() ? (on ? kDefaultSelectedIcon : kDefaultIcon) : colours.front();
    icon_->setTintColor(iconColour);
    // Without colours of its own the icon keeps the picture's colours.
    icon_->setImage(filledIcon(Image::named(iconImageName), colours));
    std::optional<Color> text = on ? selectedTextColor : textColor;
    titleLabel_->setTextColor(text ? *text : iconColour);
    setBackgroundColor(on && !selectedTabColors.empty() ? selectedTabColors.front() : Color::clear());
}

void BadgeTabView::layoutSubviews()
{
    Rect b = bounds();
    background_->setFrame(b);
    double titleHeight = showsTitle() ? 14 : 0;
    double iconSide = std::min(30.0, b.height() - titleHeight - 6);
    icon_->setFrame(Rect((b.width() - iconSide) / 2, 3, iconSide, iconSide));
    titleLabel_->setFrame(Rect(0, b.height() - titleHeight - 3, b.width(), titleHeight));
}

} // namespace hs
