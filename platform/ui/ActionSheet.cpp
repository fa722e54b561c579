#include "platform/ui/ActionSheet.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<std::shared_ptr<ActionSheet>>& upList()
{
    static std::vector<std::shared_ptr<ActionSheet>> list;
    return list;
}
}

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

int ActionSheet::addButtonWithTitle(const std::string& title)
{
    buttons_.push_back(title);
    return static_cast<int>(buttons_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? buttons_[static_cast<size_t>(index)] : std::string();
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
    if (visible_)
        return;
    visible_ = true;
    upList().push_back(shared_from_this());
}

void ActionSheet::tapButton(int index)
{
    if (!visible_ || index < 0 || index >= numberOfButtons())
        return;
    auto self = shared_from_this();
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
    if (completion_) {
        auto completion = completion_;
        completion(*this, index);
    }
    dismiss(index);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool)
{
    if (!visible_)
        return;
    auto self = shared_from_this();
    dismiss(index);
}

void ActionSheet::dismiss(int index)
{
    if (!visible_)
        return;
    auto self = shared_from_this();
    if (auto d = delegate())
        d->willDismissWithButtonIndex(*this, index);
    visible_ = false;
    auto& list = upList();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (auto d = delegate())
        d->didDismissWithButtonIndex(*this, index);
    completion_ = nullptr;
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets()
{
    return upList();
}

void ActionSheet::removeAll()
{
    auto list = std::move(upList());
    upList().clear();
    for (auto& s : list) {
        s->visible_ = false;
        s->completion_ = nullptr;
    }
}

} // namespace platform
