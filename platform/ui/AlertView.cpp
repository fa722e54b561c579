/*
 * Builds an alert's buttons and text inputs, keeps the alerts that are up in one shared list and
 * reports to delegate and completion. The list owns its alerts, so one stays alive from show()
 * until takeDown() or removeAll(), even if nobody else holds it.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<std::shared_ptr<AlertView>>& alertsUp()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::vector<std::shared_ptr<AlertView>>& list = *new std::vector<std::shared_ptr<AlertView>>;
    return list;
}
} // namespace

// The cancel button comes first here: "Cancel" with {"OK", "Later"} gives indices 0, 1 and 2, and
// firstOtherButtonIndex() is 1. Without a cancel title the others start at 0.
AlertView::AlertView(std::string title, std::string message, const std::string& cancelButtonTitle,
    const std::vector<std::string>& otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message))
{
    if (!cancelButtonTitle.empty()) {
        buttons_.push_back(cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles)
        buttons_.push_back(t);
}

std::shared_ptr<AlertView> AlertView::show(const std::string& title, const std::string& message,
    const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles,
    Completion completion)
{
    auto alert = std::make_shared<AlertView>(title, message, cancelButtonTitle, otherButtonTitles);
    alert->setCompletion(std::move(completion));
    alert->show();
    return alert;
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_)
            return i;
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    style_ = style;
    size_t n = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    // Texts that still fit are kept: going from two inputs to one drops only the second, and
    // Default drops both.
    texts_.resize(n);
}

std::string AlertView::textAtIndex(int index) const
{
    return index >= 0 && index < numberOfTextInputs() ? texts_[static_cast<size_t>(index)] : std::string();
}

void AlertView::setTextAtIndex(int index, const std::string& text)
{
    if (index >= 0 && index < numberOfTextInputs())
        texts_[static_cast<size_t>(index)] = text;
}

bool AlertView::isTextInputSecure(int index) const
{
    return (style_ == AlertViewStyle::SecureTextInput && index == 0)
        || (style_ == AlertViewStyle::LoginAndPasswordInput && index == 1);
}

void AlertView::show()
{
    if (isVisible())
        return;
    // Needs an alert owned by a shared_ptr, otherwise this throws before anyone is told. The
    // reference also keeps the alert alive through both delegate calls.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate())
        d->willPresentAlertView(*this);
    setVisible(true);
    alertsUp().push_back(self);
    // Fetched again because the delegate is held weakly and may have gone or been replaced since
    // the first call.
    if (auto d = delegate())
        d->didPresentAlertView(*this);
}

void AlertView::tellClicked(int index)
{
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
    if (completion_) {
        // The copy keeps the function alive if the callback sets or clears completion_.
        auto completion = completion_;
        completion(*this, index);
    }
}

void AlertView::tellWillDismiss(int index)
{
    if (auto d = delegate())
        d->willDismissWithButtonIndex(*this, index);
}

void AlertView::takeDown()
{
    auto& list = alertsUp();
    list.erase(
        std::remove_if(list.begin(), list.end(), [this](auto& a) { return a.get() == this; }), list.end());
}

void AlertView::tellDidDismiss(int index)
{
    if (auto d = delegate())
        d->didDismissWithButtonIndex(*this, index);
    // The completion may hold the screen that showed this alert: let it go.
    completion_ = nullptr;
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    return alertsUp();
}

void AlertView::removeAll()
{
    // Takes the alerts out first, so whatever their release triggers finds the shared list already
    // empty. Nobody is notified.
    auto list = std::move(alertsUp());
    alertsUp().clear();
    for (auto& a : list) {
        a->setVisible(false);
        a->completion_ = nullptr;
    }
}

} // namespace platform
