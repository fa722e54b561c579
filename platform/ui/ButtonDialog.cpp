/*
 * Runs the steps of answering a dialog, for a user's tap or for a dismissal in code, and ignores
 * both once the dialog is down.
 */
#include "platform/ui/ButtonDialog.h"

namespace platform {

int ButtonDialog::addButtonWithTitle(const std::string& title)
{
    buttons_.push_back(title);
    return static_cast<int>(buttons_.size()) - 1;
}

std::string ButtonDialog::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? buttons_[static_cast<size_t>(index)] : std::string();
}

void ButtonDialog::tapButton(int index)
{
    if (!visible_ || index < 0 || index >= numberOfButtons())
        return;
    // The dialog must be owned by a shared_ptr, otherwise this throws.
    auto self = shared_from_this();
    tellClicked(index);
    dismiss(index);
}

void ButtonDialog::dismissWithClickedButtonIndex(int index, bool)
{
    if (!visible_)
        return;
    auto self = shared_from_this();
    dismiss(index);
}

void ButtonDialog::dismiss(int index)
{
    // A click handler may already have dismissed the dialog; this check keeps tapButton() from
    // telling the dismissal twice.
    if (!visible_)
        return;
    auto self = shared_from_this();
    tellWillDismiss(index);
    visible_ = false;
    takeDown();
    tellDidDismiss(index);
}

} // namespace platform
