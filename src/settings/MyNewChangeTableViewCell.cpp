/*
 * Lays out a table cell with a picture on the left and a grey label beside it.
 */
#include "settings/MyNewChangeTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

MyNewChangeTableViewCell::MyNewChangeTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // The picture ends at x = 60, ten points before the label; both span y = 10 to 50.
    BgImage = std::make_shared<ImageView>(Rect(20, 10, 40, 40));
    BgImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(BgImage);
    titleLable = std::make_shared<Label>(Rect(70, 10, 200, 40));
    titleLable->setFont(Font::systemFont(14));
    titleLable->setTextColor(Color::lightGray());
    contentView()->addSubview(titleLable);
}

} // namespace hs
