/*
 * Builds the row's views once, in the constructor, and refills those same views for each group the
 * row is reused for. setItem() only stores the group, so the row changes on screen only when
 * freshLayout() is called after it. The icon is chosen from the count's text by iconNameFor(),
 * which needs no cell and can be called alone.
 */
#include "chat/VoiceMeetingTableViewCell.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

VoiceMeetingTableViewCell::VoiceMeetingTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{
    viewLayout();
}

VoiceMeetingTableViewCell::~VoiceMeetingTableViewCell() = default;

void VoiceMeetingTableViewCell::viewLayout()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    View& content = *contentView();

    iconImageView_ = std::make_shared<ImageView>(Rect(10, 8, 40, 40));
    // Stands in until the first freshLayout() picks the icon by size.
    iconImageView_->setImage(Image::named(kLargeGroupIcon));
    content.addSubview(iconImageView_);

    titleLabel_ = std::make_shared<Label>(Rect(58, 8, 218, 18));
    titleLabel_->setTextColor(Color::black());
    titleLabel_->setTextAlignment(TextAlignment::Left);
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setNumberOfLines(0);
    content.addSubview(titleLabel_);

    // Kept empty: a group has no time to show.
    timeLabel_ = std::make_shared<Label>(Rect(273, 8, 39, 15));
    timeLabel_->setFont(Font::systemFont(13));
    timeLabel_->setTextColor(Color(0.6, 0.4, 0.2, 1));
    timeLabel_->setTextAlignment(TextAlignment::Right);
    timeLabel_->setBackgroundColor(Color::clear());
    content.addSubview(timeLabel_);

    textlabel_ = std::make_shared<Label>(Rect(58, 29, 254, 22));
    textlabel_->setBackgroundColor(Color::clear());
    textlabel_->setFont(Font::systemFont(14));
    textlabel_->setTextColor(Color::lightGray());
    textlabel_->setNumberOfLines(0);
    textlabel_->setLineBreakMode(LineBreakMode::CharWrap);
    content.addSubview(textlabel_);

    lineview_ = std::make_shared<View>(Rect(0, 0, content.frame().width(), 1));
    lineview_->setBackgroundColor(Color::rgb255(235, 235, 235));
    // The width above is the content's at construction; the mask lets the line follow when the
    // table gives the cell another width.
    lineview_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    content.addSubview(lineview_);
}

const char* VoiceMeetingTableViewCell::iconNameFor(const std::string& count)
{
    // Read as the platform reads a number from text: leading digits, else 0.
    const long long members = jsonInt(Json(count));
    // The larger limit has to be tested first, since 100 also passes the test for 50: "120" gives
    // the large icon, "99" the middle one, "49" the small one.
    if (members >= 100)
        return kLargeGroupIcon;
    if (members >= 50)
        return kMiddleGroupIcon;
    return kSmallGroupIcon;
}

void VoiceMeetingTableViewCell::freshLayout()
{
    // Icon, title and description are all set again, because a reused cell still shows its
    // previous group. A count of "60" gives the middle icon and a title ending in "(60人)".
    iconImageView_->setImage(Image::named(iconNameFor(item_.count)));
    titleLabel_->setText(item_.name + "(" + item_.count + "人)");
    textlabel_->setText(item_.desc);
}

} // namespace hs
