/*
 * Builds the button list of a sheet, keeps the sheets that are up in one shared list and passes
 * button events on. The list owns its sheets, which keeps them alive from showInView() until
 * takeDown() or removeAll(). Events reach the delegate first, then, for a click, the completion.
 */
#include "platform/ui/ActionSheet.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<std::shared_ptr<ActionSheet>>& sheetsUp()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::vector<std::shared_ptr<ActionSheet>>& list = *new std::vector<std::shared_ptr<ActionSheet>>;
    return list;
}
} // namespace

// Empty titles add no button. "Delete", {"Copy", "Share"} and "Cancel" give indices 0, 1, 2 and 3,
// with destructiveIndex_ 0 and cancelIndex_ 3.
ActionSheet::ActionSheet(std::string title, const std::string& cancelButtonTitle,
    const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : title_(std::move(title))
{
    if (!destructiveButtonTitle.empty()) {
        destructiveIndex_ = 0;
        buttons_.push_back(destructiveButtonTitle);
    }
    for (auto& t : otherButtonTitles)
        buttons_.push_back(t);
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = static_cast<int>(buttons_.size());
        buttons_.push_back(cancelButtonTitle);
    }
}

int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_)
            return i;
    return -1;
}

void ActionSheet::showInView(const View*)
{
    if (isVisible())
        return;
    setVisible(true);
    sheetsUp().push_back(std::static_pointer_cast<ActionSheet>(shared_from_this()));
}

void ActionSheet::tellClicked(int index)
{
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
    if (completion_) {
        // Called through a copy, since the callback may replace or clear completion_ while it
        // runs.
        auto completion = completion_;
        completion(*this, index);
    }
}

void ActionSheet::tellWillDismiss(int index)
{
    if (auto d = delegate())
        d->willDismissWithButtonIndex(*this, index);
}

// The list may hold the last reference, so a caller that goes on using the sheet needs its own.
void ActionSheet::takeDown()
{
    auto& list = sheetsUp();
    list.erase(
        std::remove_if(list.begin(), list.end(), [this](auto& s) { return s.get() == this; }), list.end());
}

void ActionSheet::tellDidDismiss(int index)
{
    if (auto d = delegate())
        d->didDismissWithButtonIndex(*this, index);
    completion_ = nullptr;
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets()
{
    return sheetsUp();
}

void ActionSheet::removeAll()
{
    // The sheets are released only on return, when the shared list is already empty. No delegate
    // or completion is called.
    auto list = std::move(sheetsUp());
    sheetsUp().clear();
    for (auto& s : list) {
        s->setVisible(false);
        s->completion_ = nullptr;
    }
}

} // namespace platform
