/*
 * Resolves a button's per-state values into what its label and image view show, and places those
 * two in the bounds. Setters store a value under a state mask and then call syncContent(), which
 * looks up the values for the current state, pushes them into the child views and asks for layout.
 * A state change takes the same path. Layout and size requests measure the current content afresh
 * instead of keeping sizes.
 */
#include "platform/ui/Button.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

Button::Button(ButtonType type) : Button(Rect(), type) { }

// Both children exist from construction on, so other methods use them without null checks. They
// start hidden because there is no content yet.
Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type)
{
    setOpaque(false);
    imageView_ = std::make_shared<ImageView>();
    imageView_->setHidden(true);
    addSubview(imageView_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
}

template<class V>
const V* Button::lookup(const std::map<unsigned, V>& values, unsigned state)
{
    // Tries the exact mask, then Normal; a combination isn't broken into its parts. With values
    // for normal and selected, a button that is selected and highlighted shows the normal one. The
    // pointer refers into the map, so it must be used before that entry is changed or erased.
    auto it = values.find(state);
    if (it != values.end())
        return &it->second;
    it = values.find(ControlState::Normal);
    return it != values.end() ? &it->second : nullptr;
}

void Button::setTitle(const std::string& title, unsigned state)
{
    // An empty title is still an entry: it hides the title in that state instead of falling back
    // to the normal one.
    titles_[state] = title;
    syncContent();
}

void Button::setTitleColor(const Color& color, unsigned state)
{
    titleColors_[state] = color;
    syncContent();
}

void Button::setTitleShadowColor(const Color& color, unsigned state)
{
    titleShadowColors_[state] = color;
    syncContent();
}

void Button::setImage(ImagePtr image, unsigned state)
{
    // A null image removes the entry, so the state falls back to the normal image and the map
    // never holds null pointers.
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    syncContent();
}

void Button::setBackgroundImage(ImagePtr image, unsigned state)
{
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    syncContent();
}

void Button::setAttributedTitle(const AttributedString& title, unsigned state)
{
    attributedTitles_[state] = title;
    syncContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const
{
    // Looks at the exact mask only, without the fallback to Normal that currentTitle() uses.
    auto it = titles_.find(state);
    return it == titles_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<Color> Button::titleColorForState(unsigned state) const
{
    auto it = titleColors_.find(state);
    return it == titleColors_.end() ? std::nullopt : std::optional<Color>(it->second);
}

ImagePtr Button::imageForState(unsigned state) const
{
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

ImagePtr Button::backgroundImageForState(unsigned state) const
{
    auto it = backgroundImages_.find(state);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

std::string Button::currentTitle() const
{
    // An attributed title wins even when it is only the normal fallback: with one set for normal,
    // a plain title set for highlighted isn't shown.
    if (auto* a = lookup(attributedTitles_, state()))
        return a->string();
    auto* t = lookup(titles_, state());
    return t ? *t : std::string();
}

Color Button::currentTitleColor() const
{
    if (auto* c = lookup(titleColors_, state()))
        return *c;
    // With no colour set, custom buttons use white; the other types use the tint, or
    // half-transparent grey while disabled.
    if (type_ == ButtonType::Custom)
        return Color::white();
    Color tint = tintColor();
    return isEnabled() ? tint : Color::gray().withAlpha(0.5);
}

std::optional<Color> Button::currentTitleShadowColor() const
{
    auto* c = lookup(titleShadowColors_, state());
    return c ? std::optional<Color>(*c) : std::nullopt;
}

ImagePtr Button::currentImage() const
{
    auto* i = lookup(images_, state());
    return i ? *i : nullptr;
}

ImagePtr Button::currentBackgroundImage() const
{
    auto* i = lookup(backgroundImages_, state());
    return i ? *i : nullptr;
}

std::optional<AttributedString> Button::currentAttributedTitle() const
{
    auto* a = lookup(attributedTitles_, state());
    return a ? std::optional<AttributedString>(*a) : std::nullopt;
}

void Button::stateChanged()
{
    syncContent();
}

void Button::syncContent()
{
    if (auto a = currentAttributedTitle())
        titleLabel_->setAttributedText(*a);
    else
        titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    if (auto shadow = currentTitleShadowColor())
        titleLabel_->setShadowColor(*shadow);
    // Has to follow the text update above, because it reads the label's new text.
    titleLabel_->setHidden(titleLabel_->text().empty());
    imageView_->setImage(currentImage());
    imageView_->setHidden(!currentImage());
    setNeedsLayout();
}

Size Button::titleSize() const
{
    std::string t = currentTitle();
    // An empty title takes no room, so an image on its own is aligned by its own width.
    if (t.empty())
        return {};
    // Measured with the label's font, so a font set through titleLabel() counts here too.
    return TextMeasure::measure(t, titleLabel_->font());
}

Size Button::imageSize() const
{
    auto img = currentImage();
    return img ? img->size() : Size{};
}

Rect Button::contentRect() const
{
    return contentInsets_.inset(bounds());
}

namespace {

double alignX(ContentHorizontalAlignment a, const Rect& box, double width)
{
    switch (a) {
    case ContentHorizontalAlignment::Left:
    // Fill places content as Left does; the image and title aren't widened to fill the box.
    case ContentHorizontalAlignment::Fill:
        return box.x();
    case ContentHorizontalAlignment::Right:
        return box.maxX() - width;
    default:
        return box.x() + (box.width() - width) / 2;
    }
}

double alignY(ContentVerticalAlignment a, const Rect& box, double height)
{
    switch (a) {
    case ContentVerticalAlignment::Top:
    case ContentVerticalAlignment::Fill:
        return box.y();
    case ContentVerticalAlignment::Bottom:
        return box.maxY() - height;
    default:
        return box.y() + (box.height() - height) / 2;
    }
}

} // namespace

Rect Button::imageRect() const
{
    // The insets narrow the room the picture is placed in, as on the phone: an
    // inset on one side moves the picture away from it, and the picture keeps
    // its own size while it fits.
    Rect box = imageInsets_.inset(contentRect());
    Size is = imageSize();
    // Without an image the result is an empty rect at the centre of the box.
    if (is.width <= 0)
        return Rect(box.center(), Size{});
    Size ts = titleSize();
    // Image and title are aligned as one block, image first. In a box 100 by 40, a 20 by 20 image
    // and a 40 by 18 title make 60, so the image starts at x 20 and y 10.
    double total = is.width + ts.width;
    double x = alignX(contentHorizontalAlignment(), box, std::min(total, std::max(0.0, box.width())));
    // Insets can leave a box of negative size; the clamp turns that into zero.
    double w = std::clamp(box.width(), 0.0, is.width);
    // Vertical Fill stretches the image to the box height, beyond its own size if need be.
    double h = contentVerticalAlignment() == ContentVerticalAlignment::Fill
        ? std::max(0.0, box.height())
        : std::clamp(box.height(), 0.0, is.height);
    return Rect(x, alignY(contentVerticalAlignment(), box, h), w, h);
}

Rect Button::titleRect() const
{
    // Starts from the content rect without the image insets, so moving the image with its insets
    // doesn't move the title.
    Rect box = contentRect();
    Size ts = titleSize();
    Size is = imageSize();
    double total = is.width + ts.width;
    double x = alignX(contentHorizontalAlignment(), box, std::min(total, box.width())) + is.width;
    // The title gives way when room is short. Beside a 20 wide image in a 100 wide box, a 120 wide
    // title starts at 20 and is cut to 80.
    double w = std::max(0.0, std::min(ts.width, box.maxX() - x));
    double h = std::min(ts.height, box.height());
    // The title insets apply last, to the finished rect, and so play no part in the alignment.
    return titleInsets_.inset(Rect(x, alignY(contentVerticalAlignment(), box, h), w, h));
}

void Button::layoutSubviews()
{
    imageView_->setFrame(imageRect());
    titleLabel_->setFrame(titleRect());
    // The content views stay on top of anything a screen adds below them.
    bringSubviewToFront(imageView_.get());
    // Raised after the image, so the title ends up on top where the two overlap.
    bringSubviewToFront(titleLabel_.get());
}

Size Button::sizeThatFits(Size) const
{
    Size ts = titleSize();
    Size is = imageSize();
    Size bg;
    if (auto b = currentBackgroundImage())
        bg = b->size();
    // Only the content insets add to the size; the title and image insets don't.
    double w = ts.width + is.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(ts.height, is.height) + contentInsets_.top + contentInsets_.bottom;
    if (type_ == ButtonType::System)
        h = std::max(h, 30.0);
    // The background image sets a minimum. A 60 by 20 content on a system button gives 60 by 30,
    // and with an 80 by 44 background it gives 80 by 44.
    return {std::max(w, bg.width), std::max(h, bg.height)};
}

std::string Button::describeProperties() const
{
    std::string out = Control::describeProperties();
    // The separating space is added only when something already stands before it.
    if (auto img = currentImage())
        out += (out.empty() ? "" : " ") + std::string("image=") + img->describe();
    if (auto bg = currentBackgroundImage())
        out += (out.empty() ? "" : " ") + std::string("background=") + bg->describe();
    return out;
}

} // namespace platform
