/*
 * Builds a profile row in its constructor, with a title on the left and a 40 point picture on the
 * right, and leaves both empty for the table's owner to fill.
 */
#include "settings/personalTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

personalTableViewCell::personalTableViewCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    CreatCell();
}

void personalTableViewCell::CreatCell()
{
    titleLable = std::make_shared<Label>(Rect(10, 5, 200, 40));
    titleLable->setFont(Font::systemFont(14));
    titleLable->setTextColor(Color::lightGray());
    contentView()->addSubview(titleLable);
    // A new cell has no width yet: it takes the screen's.
    const double width = frame().width() > 0 ? frame().width() : Screen::mainScreen().bounds().width();
    // The place is fixed from that width: at 320 the picture spans 240 to 280, which leaves 40
    // points on the right for the row's disclosure indicator.
    BgImage = std::make_shared<ImageView>(Rect(width - 80, 5, 40, 40));
    BgImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(BgImage);
}

} // namespace hs
