/*
 * Lays out an editable name with a delete button and forwards both events to a weakly held
 * delegate; without a living delegate they are dropped.
 */
#include "widgets/QLNTitleView1.h"

#include "widgets/ScoreGridStyle.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hs {

using namespace platform;

QLNTitleView1::QLNTitleView1(const Rect& frame) : View(frame)
{
    kemuTextField_ = ScoreGridStyle::field(Rect(5, 15, 40, 30));
    // Shares fieldAnchor_'s count while pointing at this cell, so the handle never deletes the
    // cell.
    kemuTextField_->setDelegate(std::shared_ptr<TextFieldDelegate>(fieldAnchor_, this));
    addSubview(kemuTextField_);
    kemuButton_ = std::make_shared<Button>(Rect(25, 5, 18, 18), ButtonType::Custom);
    kemuButton_->setBackgroundImage(Image::named("newsms_delete"));
    kemuButton_->addTarget(this, &QLNTitleView1::deleteTapped, ControlEvent::TouchUpInside);
    addSubview(kemuButton_);
    ScoreGridStyle::addLines(*this, 50, 60, line1_, line2_);
}

QLNTitleView1::~QLNTitleView1() = default;

void QLNTitleView1::deleteTapped()
{
    if (auto delegate = delegate_.lock())
        delegate->textNameDelete(*this);
}

void QLNTitleView1::textFieldDidEndEditing(TextField& field)
{
    if (auto delegate = delegate_.lock())
        delegate->textNameTouch(*this, field);
}

bool QLNTitleView1::textFieldShouldReturn(TextField&)
{
    // Return closes the keyboard by ending editing; the name is then reported from
    // textFieldDidEndEditing, not from here.
    endEditing(true);
    return true;
}

} // namespace hs
