#pragma once
// A sheet of choices from the bottom: title, a destructive button first, the
// other buttons, the cancel button last. Like alerts, it keeps itself alive while
// up and answers through its delegate and completion with the button index.
#include "platform/ui/ButtonDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ActionSheet;
class View;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int buttonIndex) { }
    virtual void willDismissWithButtonIndex(ActionSheet&, int buttonIndex) { }
    virtual void didDismissWithButtonIndex(ActionSheet&, int buttonIndex) { }
};

// Buttons, tag, tapButton() and dismissal come from ButtonDialog.
class ActionSheet : public ButtonDialog {
public:
    using Completion = std::function<void(ActionSheet&, int buttonIndex)>;

    ActionSheet(std::string title, const std::string& cancelButtonTitle,
        const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles);

    const std::string& title() const { return title_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }
    int firstOtherButtonIndex() const;

    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // Shows the sheet over the window of `view` (the tab bar and toolbar variants alike).
    void showInView(const View* view);

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static void removeAll();

protected:
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void takeDown() override;
    void tellDidDismiss(int index) override;

private:
    std::string title_;
    int destructiveIndex_ = -1;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    Completion completion_;
};

} // namespace platform
