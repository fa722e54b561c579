/*
 * Lays out a menu row with a title label beside the standard icon and an arrow at the right edge.
 */
#include "activity/MineCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

MineCell::MineCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // Leaves 52 points on the left for the icon; the height of 67 equals MineVC::kRowHeight.
    titleLabel = std::make_shared<Label>(Rect(52, 0, 230, 67));
    titleLabel->setFont(Font::systemFont(16));
    titleLabel->setTextColor(Color::black());
    contentView()->addSubview(titleLabel);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
}

MineCell::~MineCell() = default;

void MineCell::setTitle(const std::string& title, const std::string& imageName)
{
    // Without an image view only the title is set.
    if (const auto& icon = imageViewPtr())
        icon->setImage(Image::named(imageName));
    titleLabel->setText(title);
}

} // namespace hs
