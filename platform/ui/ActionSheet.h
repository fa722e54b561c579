#pragma once
// A sheet of choices from the bottom: title, a destructive button first, the
// other buttons, the cancel button last. Like alerts, it keeps itself alive while
// up and answers through its delegate and completion with the button index.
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
    virtual void clickedButtonAtIndex(ActionSheet&, int buttonIndex) {}
    virtual void willDismissWithButtonIndex(ActionSheet&, int buttonIndex) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int buttonIndex) {}
};

class ActionSheet : public std::enable_shared_from_this<ActionSheet> {
public:
    using Completion = std::function<void(ActionSheet&, int buttonIndex)>;

    ActionSheet(std::string title, const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                const std::vector<std::string>& otherButtonTitles);

    const std::string& title() const { return title_; }
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }
    int firstOtherButtonIndex() const;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // Shows the sheet over the window of `view` (the tab bar and toolbar variants alike).
    void showInView(const View* view);
    bool isVisible() const { return visible_; }
    void tapButton(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static void removeAll();

private:
    void dismiss(int index);

    std::string title_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    int tag_ = 0;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    Completion completion_;
    bool visible_ = false;
};

} // namespace platform
