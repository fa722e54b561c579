/*
 * Builds a cell around one numeric field and passes it to a weakly held delegate when editing
 * ends.
 */
#include "widgets/QLNTitleView3.h"

#include "widgets/ScoreGridStyle.h"

namespace hs {

using namespace platform;

QLNTitleView3::QLNTitleView3(const Rect& frame) : View(frame)
{
    countTextField_ = ScoreGridStyle::field(Rect(5, 5, 40, 30));
    countTextField_->setKeyboardType(KeyboardType::DecimalPad);
    // The handle borrows fieldAnchor_'s count, so it never deletes the cell.
    countTextField_->setDelegate(std::shared_ptr<TextFieldDelegate>(fieldAnchor_, this));
    addSubview(countTextField_);
    ScoreGridStyle::addLines(*this, 50, 40, line1_, line2_);
}

QLNTitleView3::~QLNTitleView3() = default;

void QLNTitleView3::textFieldDidEndEditing(TextField& field)
{
    if (auto delegate = delegate_.lock())
        delegate->textScoreTouch(*this, field);
}

bool QLNTitleView3::textFieldShouldReturn(TextField&)
{
    // Ending editing is what leads to the report in textFieldDidEndEditing.
    endEditing(true);
    return true;
}

} // namespace hs
