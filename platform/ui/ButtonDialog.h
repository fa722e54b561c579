#pragma once
// What alerts and action sheets share: their buttons and tag, whether they are
// up, and the order in which an answer is told: clicked and the completion
// (only when the user taps), will dismiss, taken down, did dismiss. The dialog
// stays alive through every step, whatever the callbacks drop.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ButtonDialog : public std::enable_shared_from_this<ButtonDialog> {
public:
    virtual ~ButtonDialog() = default;

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    bool isVisible() const { return visible_; }
    // The user taps a button: clicked, completion, will and did dismiss.
    void tapButton(int index);
    // Dismissed in code: only will and did dismiss.
    void dismissWithClickedButtonIndex(int index, bool animated);

protected:
    // The steps of an answer, in the order they run.
    virtual void tellClicked(int index) = 0; // the delegate, then the completion
    virtual void tellWillDismiss(int index) = 0;
    virtual void takeDown() = 0; // leaves the list of dialogs that are up
    virtual void tellDidDismiss(int index) = 0;

    void setVisible(bool visible) { visible_ = visible; }

    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;

private:
    void dismiss(int index);

    int tag_ = 0;
    bool visible_ = false;
};

} // namespace platform
