#include "settings/HelpandetTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

HelpandetTableViewCell::HelpandetTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    auto label = [this](double x) {
        auto made = std::make_shared<Label>(Rect(x, 5, 200, 50));
        made->setFont(Font::systemFont(13));
        made->setTextColor(Color::black());
        made->setBackgroundColor(Color::clear());
        made->setNumberOfLines(0);
        contentView()->addSubview(made);
        return made;
    };
    titleLable = label(10);
    touchLable = label(frame().width() / 2 - 20);
}

} // namespace hs
