#pragma once
// A modal alert: title, message, buttons (the cancel button first when given),
// optional text inputs. show() puts it up and it keeps itself alive until it is
// answered or dismissed; several can be up at once, the newest on top. While one
// is up, touches do not reach the screen below. The answer comes through the
// delegate and the completion, with the button index.
#include "platform/ui/ButtonDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AlertView;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int buttonIndex) { }
    virtual void willDismissWithButtonIndex(AlertView&, int buttonIndex) { }
    virtual void didDismissWithButtonIndex(AlertView&, int buttonIndex) { }
    virtual void willPresentAlertView(AlertView&) { }
    virtual void didPresentAlertView(AlertView&) { }
};

// Buttons, tag, tapButton() and dismissal come from ButtonDialog.
class AlertView : public ButtonDialog {
public:
    using Completion = std::function<void(AlertView&, int buttonIndex)>;

    AlertView(std::string title, std::string message, const std::string& cancelButtonTitle = {},
        const std::vector<std::string>& otherButtonTitles = {});
    // Makes an alert, sets the completion and shows it.
    static std::shared_ptr<AlertView> show(const std::string& title, const std::string& message,
        const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles = {},
        Completion completion = {});

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message) { message_ = message; }
    int firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // Text inputs of the style: one for secure and plain, two for login and password.
    int numberOfTextInputs() const { return static_cast<int>(texts_.size()); }
    std::string textAtIndex(int index) const;
    void setTextAtIndex(int index, const std::string& text);
    bool isTextInputSecure(int index) const;

    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    void show();

    // The alerts that are up, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    // Takes every alert down without telling anyone (between tests).
    static void removeAll();

protected:
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void takeDown() override;
    void tellDidDismiss(int index) override;

private:
    std::string title_;
    std::string message_;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::string> texts_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    Completion completion_;
};

} // namespace platform
