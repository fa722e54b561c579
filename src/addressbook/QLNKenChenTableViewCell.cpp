/*
 * Adds a subject field to the template row and reports each edit with the row it belongs to. The
 * base class stores that row in index when setPeriod runs, so setPeriod has to come before typing.
 */
#include "addressbook/QLNKenChenTableViewCell.h"

#include "platform/ui/Button.h"

namespace hs {

using namespace platform;

QLNKenChenTableViewCell::QLNKenChenTableViewCell() : QLNMoBanBianJiTableViewCell(kReuseIdentifier)
{
    // Narrows the base layout to make room: start 70 to 128, end 136 to 194, subject 200 to 272,
    // delete from 276.
    placeControls(6, 70, 58, 276);
    keTextField_ = std::make_shared<TextField>(Rect(200, 7, 72, 31));
    keTextField_->setBorderStyle(TextBorderStyle::RoundedRect);
    keTextField_->setPlaceholder(kSubjectPlaceholder);
    keTextField_->setFont(Font::systemFont(15));
    keTextField_->setReturnKeyType(ReturnKeyType::Done);
    // This pointer shares fieldAnchor_'s count but points at the cell, so it never owns or deletes
    // the cell.
    keTextField_->setDelegate(std::shared_ptr<TextFieldDelegate>(fieldAnchor_, this));
    keTextField_->addTarget(this, &QLNKenChenTableViewCell::subjectEdited, ControlEvent::EditingChanged);
    contentView()->addSubview(keTextField_);
    kindLesson_ = unusedLayoutField();
    kindLesson_->setFrame(keTextField_->frame());
}

QLNKenChenTableViewCell::~QLNKenChenTableViewCell() = default;

void QLNKenChenTableViewCell::setPeriod(const TableLessonMsg& period, int row)
{
    QLNMoBanBianJiTableViewCell::setPeriod(period, row);
    keTextField_->setText(period.subject_name);
}

void QLNKenChenTableViewCell::identify(int row)
{
    QLNMoBanBianJiTableViewCell::identify(row);
    keTextField_->setAccessibilityIdentifier("subject-" + std::to_string(row));
}

void QLNKenChenTableViewCell::subjectEdited()
{
    if (subjectChanged_)
        subjectChanged_(index, keTextField_->text());
}

bool QLNKenChenTableViewCell::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return false;
}

} // namespace hs
