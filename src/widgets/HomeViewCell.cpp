#include "widgets/HomeViewCell.h"

#include "widgets/MenuEntry.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

HomeViewCell::HomeViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    imageV_ = std::make_shared<ImageView>(Rect(20, 10, 28, 28));
    titleView_ = std::make_shared<Label>(Rect(70, 0, 202, 50));
    redimage_ = std::make_shared<ImageView>(Rect(48, 5, 15, 15));
    numLabel_ = std::make_shared<Label>(Rect(1.5, 1.5, 12, 12));
    numLabel_->setFont(Font::systemFont(10));
    numLabel_->setTextColor(Color::white());
    numLabel_->setTextAlignment(TextAlignment::Center);
    numLabel_->setBackgroundColor(Color::clear());
    redimage_->addSubview(numLabel_);
    // In the content view, so a touch on the title selects the row.
    contentView()->addSubview(imageV_);
    contentView()->addSubview(titleView_);
    contentView()->addSubview(redimage_);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
}

HomeViewCell::~HomeViewCell() = default;

void HomeViewCell::configCell(const MenuEntry& entry)
{
    // No name gives no picture; a name the bundle lacks gives an empty one.
    imageV_->setImage(Image::named(entry.icon));
    titleView_->setText(entry.name);
    Log::line(entry.name);
}

} // namespace hs
