#include "account/BindingTableViewCell.h"

#include "clients/account/BindingModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

BindingTableViewCell::BindingTableViewCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    const double width = Screen::mainScreen().bounds().width();
    setFrame(Rect(0, 0, width, 55));
    setSelectionStyle(TableViewCellSelectionStyle::None);
    icon = std::make_shared<Button>(Rect(17, 20, 16, 16));
    icon->setBackgroundImage(Image::named("promiseUnselect.png"), ControlState::Normal);
    icon->setBackgroundImage(Image::named("binding_yes.png"), ControlState::Selected);
    icon->setSelected(true);
    contentView()->addSubview(icon);
    // Level with the icon; it ends 10 points before the screen's edge, so a long
    // description ends in "…" on the screen rather than past its edge.
    secondLab = std::make_shared<Label>(Rect(38, 20, width - 48, 18));
    secondLab->setFont(Font::systemFont(15));
    contentView()->addSubview(secondLab);
}

void BindingTableViewCell::reloadData(const BindingModel& model)
{
    secondLab->setText(model.api_desc);
    icon->setSelected(model.isSelected);
}

} // namespace hs
