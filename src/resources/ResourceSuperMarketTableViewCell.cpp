/*
 * Lays out a row from three views at fixed frames and leaves their contents to whoever fills the
 * public members. The text starts at x 65, 10 clear of the icon's right edge at 55.
 */
#include "resources/ResourceSuperMarketTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

ResourceSuperMarketTableViewCell::ResourceSuperMarketTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    icon = std::make_shared<ImageView>(Rect(5, 5, 50, 50));
    icon->setContentMode(ContentMode::ScaleAspectFit);
    contentView()->addSubview(icon);
    // The row shows the resource's name and version beside its icon.
    name = std::make_shared<Label>(Rect(65, 8, 240, 22));
    name->setFont(Font::systemFont(16));
    contentView()->addSubview(name);
    // Starts at 32, 2 below the name's bottom edge at 30.
    version = std::make_shared<Label>(Rect(65, 32, 240, 18));
    version->setFont(Font::systemFont(12));
    version->setTextColor(Color::gray());
    contentView()->addSubview(version);
}

} // namespace hs
