/*
 * Builds a row of three text lines at fixed frames above a thin separator; it sets no text itself,
 * so whoever uses the row fills the labels through their accessors.
 */
#include "familyschool/FamilySchoolTableViewCell.h"

#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

FamilySchoolTableViewCell::FamilySchoolTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    double y = 5;
    for (auto* label : {&textlabel1_, &textlabel2_, &textlabel3_}) {
        *label = std::make_shared<Label>(Rect(15, y, 290, 18));
        (*label)->setFont(Font::systemFont(13));
        (*label)->setBackgroundColor(Color::clear());
        contentView()->addSubview(*label);
        y += 18;
    }
    // Three 18-point steps from 5 leave y at 59, so the separator sits at 63.
    lineview_ = std::make_shared<View>(Rect(0, y + 4, 320, 0.5));
    lineview_->setBackgroundColor(Color::lightGray());
    contentView()->addSubview(lineview_);
}

FamilySchoolTableViewCell::~FamilySchoolTableViewCell() = default;

} // namespace hs
