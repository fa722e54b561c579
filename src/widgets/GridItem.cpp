/*
 * Builds an icon button, a name label and a hidden count badge from a JSON dictionary. The texts
 * to hand over are gathered once, in the constructor, and a tap on the button passes a copy of
 * them to the delegate. Later changes to the public text fields alter neither that copy nor what
 * is drawn.
 */
#include "widgets/GridItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kGridItemTextKeys[] = {"name", "commandType", "smsType", "category", "index"};

std::string gridItemText(const Json& attributes, const char* key)
{
    // Anything but an object reads as empty texts, so an item can be built from a null value.
    return attributes.is_object() ? jsonText(attributes, key) : std::string();
}

} // namespace

GridItem::GridItem(const Json& attributes) : Control(Rect(0, 0, kWidth, kHeight))
{
    icon = gridItemText(attributes, "icon");
    name = gridItemText(attributes, "name");
    commandType = gridItemText(attributes, "commandType");
    smsType = gridItemText(attributes, "smsType");
    category = gridItemText(attributes, "category");
    index = gridItemText(attributes, "index");
    present_ = Json::object();
    // Missing and null keys are left out, so the receiver can tell them from empty texts: {"name":
    // "A", "smsType": null} hands over only "name".
    for (const char* key : kGridItemTextKeys)
        if (const Json* value = attributes.is_object() ? jsonFind(attributes, key) : nullptr; value && !value->is_null())
            present_[key] = gridItemText(attributes, key);
    setBackgroundColor(Color::clear());

    button_ = std::make_shared<Button>(Rect(0, 0, kWidth, kIconHeight), ButtonType::Custom);
    button_->setImage(Image::named(icon));
    button_->addTarget(this, &GridItem::itemTapped, ControlEvent::TouchUpInside);
    addSubview(button_);

    nameLabel_ = std::make_shared<Label>(Rect(0, kIconHeight, kWidth, 20));
    nameLabel_->setTextAlignment(TextAlignment::Center);
    nameLabel_->setFont(Font("HelveticaNeue", 11));
    nameLabel_->setText(name);
    addSubview(nameLabel_);

    badgeLabel_ = std::make_shared<Label>();
    // The badge is sized once, for this text, and setBadgeNumber does not measure again.
    badgeLabel_->setText("99+");
    badgeLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_->setFont(Font("Helvetica", 12));
    badgeLabel_->setTextColor(Color::white());
    badgeLabel_->setBackgroundColor(Color::clear());
    badgeLabel_->sizeToFit();

    ImagePtr badge = Image::named(kBadgeImage);
    // The 10 points at the left and right ends keep their shape; the part between them stretches.
    badgeImageView_ = std::make_shared<ImageView>(badge->resizable(EdgeInsets{0, 10, 0, 10}));
    badgeImageView_->setContentMode(ContentMode::ScaleToFill);
    badgeImageView_->setBackgroundColor(Color::clear());
    const Size labelSize = badgeLabel_->frame().size;
    badgeImageView_->setFrame(Rect(0, 0, labelSize.width + 15, badge->size().height));
    badgeImageView_->setCenter(Point(54, 4));
    // Uses the badge's own coordinates, so its frame must be set before this.
    badgeLabel_->setCenter(Point(badgeImageView_->bounds().width() / 2, badgeImageView_->bounds().height() / 2));
    badgeImageView_->addSubview(badgeLabel_);
    badgeImageView_->setHidden(true);
    addSubview(badgeImageView_);
}

GridItem::~GridItem() = default;

void GridItem::setBadgeNumber(long long number)
{
    badgeNumber_ = number;
    // At 0 the old text stays, unseen, as the badge is hidden. 7 shows "7"; 100 and -1 show "99+".
    if (number != 0)
        badgeLabel_->setText(number >= 1 && number <= 99 ? std::to_string(number) : std::string("99+"));
    badgeImageView_->setHidden(number == 0);
}

Json GridItem::tapAttributes() const
{
    return present_;
}

void GridItem::itemTapped()
{
    // The delegate is held weakly: once it is gone, a tap does nothing.
    if (auto delegate = delegate_.lock())
        delegate->gridItemClick(tapAttributes());
}

} // namespace hs
