/*
 * Builds a table row of icon, unread mark, title and description. The constructor makes the views
 * once with starting frames, configCell replaces their contents from a menu entry, and
 * layoutSubviews then fits the two texts to the row's actual width.
 */
#include "resources/HomeViewoneTableViewCell.h"

#include "widgets/MenuEntry.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {
constexpr double kTextLeft = 72;
constexpr double kTextRight = 6;
constexpr double kDescTop = 32;
constexpr double kDescHeight = 32;
} // namespace

HomeViewoneTableViewCell::HomeViewoneTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    icon_ = std::make_shared<ImageView>(Rect(15, 11, 44, 44));
    unread_ = std::make_shared<ImageView>(Rect(52, 7, 10, 10));
    title_ = std::make_shared<Label>(Rect(72, 10, 220, 22));
    title_->setFont(Font::systemFont(16));
    title_->setTextColor(Color(0.15, 0.15, 0.15, 1));
    desc_ = std::make_shared<Label>(Rect(72, kDescTop, 220, kDescHeight));
    desc_->setFont(Font::systemFont(12));
    desc_->setNumberOfLines(0);
    desc_->setLineBreakMode(LineBreakMode::WordWrap);
    desc_->setTextColor(Color(0.5, 0.5, 0.5, 1));
    contentView()->addSubview(icon_);
    // Added after the icon so that it draws on top: the mark spans x 52 to 62 and the icon ends at
    // x 59.
    contentView()->addSubview(unread_);
    contentView()->addSubview(title_);
    contentView()->addSubview(desc_);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
}

HomeViewoneTableViewCell::~HomeViewoneTableViewCell() = default;

void HomeViewoneTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // A content width of 320 leaves 320 - 72 - 6 = 242; the floor of 0 keeps a very narrow row
    // from getting a negative width.
    const double width = std::max(0.0, contentView()->bounds().width() - kTextLeft - kTextRight);
    title_->setFrame(Rect(kTextLeft, 10, width, 22));
    // Two lines of 12 points fit between the title and the row's 66-point bottom.
    const double height = std::min(kDescHeight, desc_->sizeThatFits(Size(width, kDescHeight)).height);
    // The height stays between 20 and 32: a text measuring 15 gets 20, one measuring 40 gets 32.
    desc_->setFrame(Rect(kTextLeft, kDescTop, width, std::max(height, 20.0)));
}

void HomeViewoneTableViewCell::configCell(const MenuEntry& entry)
{
    icon_->setImage(Image::named(entry.icon));
    unread_->setImage(Image::named(kUnreadImage));
    title_->setText(entry.name);
    desc_->setText(jsonText(entry.dict, "desc"));
}

} // namespace hs
