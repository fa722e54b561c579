/*
 * Builds a row of two labels that differ only in their x position; their texts are left to the
 * code that makes the cell.
 */
#include "settings/HelpandetTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

HelpandetTableViewCell::HelpandetTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    CreatCell();
}

void HelpandetTableViewCell::CreatCell()
{
    auto label = [this](double x) {
        auto made = std::make_shared<Label>(Rect(x, 5, 200, 50));
        made->setFont(Font::systemFont(13));
        made->setTextColor(Color::black());
        made->setBackgroundColor(Color::clear());
        // Zero lifts the line limit, so a long question wraps within the 50 points.
        made->setNumberOfLines(0);
        contentView()->addSubview(made);
        return made;
    };
    titleLable = label(10);
    // A new cell has no width yet: it takes the screen's.
    const double width = frame().width() > 0 ? frame().width() : Screen::mainScreen().bounds().width();
    // At a width of 320 this starts at 140, inside the first label's 10 to 210.
    touchLable = label(width / 2 - 20);
}

} // namespace hs
