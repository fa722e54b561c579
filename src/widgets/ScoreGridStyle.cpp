/*
 * Makes plain views for score-grid cells: the two lines are added to the cell and also handed back
 * through the references, while a field is returned without a parent for the caller to place.
 */
#include "widgets/ScoreGridStyle.h"

#include "platform/ui/TextField.h"

namespace hs {

using namespace platform;

void ScoreGridStyle::addLines(View& cell, double width, double height, View::Ptr& line1, View::Ptr& line2)
{
    const Color lineColor(0.937, 0.937, 0.937, 1);
    // Both lines lie inside the cell: at 100 by 40 they start at y 39 and x 99 and meet in the
    // corner.
    line1 = std::make_shared<View>(Rect(0, height - 1, width, 1));
    line1->setBackgroundColor(lineColor);
    line2 = std::make_shared<View>(Rect(width - 1, 0, 1, height));
    line2->setBackgroundColor(lineColor);
    cell.addSubview(line1);
    cell.addSubview(line2);
}

std::shared_ptr<TextField> ScoreGridStyle::field(const Rect& frame)
{
    auto field = std::make_shared<TextField>(frame);
    field->setTextAlignment(TextAlignment::Center);
    field->setFont(Font::systemFont(14));
    field->setBackgroundColor(Color::clear());
    field->setBorderStyle(TextBorderStyle::None);
    // Edits become data only when editing ends.
    field->addAction(ControlEvent::EditingChanged, [](Control&) {});
    return field;
}

} // namespace hs
