/*
 * Builds a 45-point row with two labels on its content view and hands it out through the table's
 * reuse queue.
 */
#include "account/DtailOfMyOrderTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace hs {

using namespace platform;

DtailOfMyOrderTableViewCell::DtailOfMyOrderTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    const double width = Screen::mainScreen().bounds().width();
    setFrame(Rect(0, 0, width, 45));
    setSelectionStyle(TableViewCellSelectionStyle::None);
    leftLabel = std::make_shared<Label>(Rect(15, 15, 70, 15));
    leftLabel->setFont(Font::systemFont(14));
    leftLabel->setTextColor(Color::rgb255(106, 106, 106));
    leftLabel->setText("产品名称");
    contentView()->addSubview(leftLabel);
    // An x of width - 115 with a width of 100 leaves a 15-point right margin: on a 320-point
    // screen the label runs from 205 to 305.
    rightLabel = std::make_shared<Label>(Rect(width - 115, 15, 100, 15));
    rightLabel->setFont(Font::systemFont(13));
    rightLabel->setTextAlignment(TextAlignment::Right);
    rightLabel->setTextColor(Color::lightGray());
    rightLabel->setText("资源超市");
    contentView()->addSubview(rightLabel);
}

std::shared_ptr<DtailOfMyOrderTableViewCell> DtailOfMyOrderTableViewCell::cellWithTableView(TableView& table)
{
    // The cast gives null for an empty queue and also for a cell of another type; a new row is
    // made in both cases.
    auto cell = std::dynamic_pointer_cast<DtailOfMyOrderTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    return cell ? cell : std::make_shared<DtailOfMyOrderTableViewCell>();
}

} // namespace hs
