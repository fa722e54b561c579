/*
 * Builds a row with fixed frames, one image view and two labels, in the constructor. It sets no
 * picture or text: the code that makes the cell fills the public members.
 */
#include "settings/FirestCellTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

FirestCellTableViewCell::FirestCellTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    BgImage = std::make_shared<ImageView>(Rect(20, 5, 60, 60));
    BgImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(BgImage);
    // Spans -5 to 35 while the label below starts at 32, so moving either changes their 3-point
    // overlap.
    titleLable = std::make_shared<Label>(Rect(100, -5, 200, 40));
    titleLable->setFont(Font::systemFont(18));
    titleLable->setTextColor(Color::black());
    contentView()->addSubview(titleLable);
    descLable = std::make_shared<Label>(Rect(100, 32, 200, 40));
    descLable->setFont(Font::systemFont(15));
    descLable->setTextColor(Color::black());
    contentView()->addSubview(descLable);
}

} // namespace hs
