#include "resources/HomeViewoneTableViewCell.h"

#include "widgets/MenuEntry.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

HomeViewoneTableViewCell::HomeViewoneTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    icon_ = std::make_shared<ImageView>(Rect(15, 11, 44, 44));
    unread_ = std::make_shared<ImageView>(Rect(52, 7, 10, 10));
    title_ = std::make_shared<Label>(Rect(72, 10, 220, 22));
    title_->setFont(Font::systemFont(16));
    title_->setTextColor(Color(0.15, 0.15, 0.15, 1));
    desc_ = std::make_shared<Label>(Rect(72, 34, 220, 20));
    desc_->setFont(Font::systemFont(12));
    desc_->setTextColor(Color(0.5, 0.5, 0.5, 1));
    contentView()->addSubview(icon_);
    contentView()->addSubview(unread_);
    contentView()->addSubview(title_);
    contentView()->addSubview(desc_);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
}

HomeViewoneTableViewCell::~HomeViewoneTableViewCell() = default;

void HomeViewoneTableViewCell::configCell(const MenuEntry& entry)
{
    icon_->setImage(Image::named(entry.icon));
    unread_->setImage(Image::named(kUnreadImage));
    title_->setText(entry.name);
    desc_->setText(jsonText(entry.dict, "desc"));
}

} // namespace hs
