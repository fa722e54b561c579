/*
 * Shows an alert around a hand-built title and entry field, and turns its buttons and the Return
 * key into callbacks. show() builds the views and makes the prompt own itself through self_;
 * close() or the alert's own close block ends that. Buttons lead to alertViewClickedButtonAtIndex,
 * while Return asks enteredTextIsCorrect and then either dismisses the prompt or shakes it.
 */
#include "widgets/ShakingAlertView.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

ShakingAlertView::ShakingAlertView(const std::string& title, const std::string& password, int hashTechnique,
    std::function<void()> onCorrectPassword, std::function<void()> onDismissalWithoutPassword)
    : title_(title),
      hashTechnique_(hashTechnique),
      password_(password),
      onCorrectPassword_(std::move(onCorrectPassword)),
      onDismissalWithoutPassword_(std::move(onDismissalWithoutPassword))
{
}

ShakingAlertView::~ShakingAlertView() = default;

void ShakingAlertView::show()
{
    auto container = std::make_shared<View>(Rect(0, 0, 284, 84));
    container->setBackgroundColor(Color::clear());
    auto titleLabel = std::make_shared<Label>(Rect(10, 10, 264, 24));
    titleLabel->setText(title_);
    titleLabel->setFont(Font::boldSystemFont(17));
    titleLabel->setTextAlignment(TextAlignment::Center);
    titleLabel->setBackgroundColor(Color::clear());
    container->addSubview(titleLabel);

    passwordField_ = std::make_shared<TextField>(Rect(14, 45, 256, 25));
    passwordField_->setSecureTextEntry(true);
    passwordField_->setPlaceholder(kPlaceholder);
    passwordField_->setBackgroundColor(Color::white());
    // An empty view 6 points wide on the left keeps the text off the field's edge.
    passwordField_->setLeftView(std::make_shared<View>(Rect(0, 0, 6, 19)));
    passwordField_->setLeftViewMode(TextFieldViewMode::Always);
    passwordField_->setDelegate(weak_from_this());
    container->addSubview(passwordField_);

    alert_ = CustomAlertView::make();
    alert_->setContainerView(container);
    alert_->setButtonTitles({kConfirmTitle, kCancelTitle});
    // The blocks stored in the alert hold the prompt weakly; a strong reference would make a
    // cycle, since the prompt owns the alert.
    std::weak_ptr<ShakingAlertView> weak = weak_from_this();
    alert_->setOnButtonTouchUpInside([weak](CustomAlertView&, int index) {
        if (auto prompt = weak.lock())
            prompt->alertViewClickedButtonAtIndex(index);
    });
    // Closed by someone else (the screen under it ending), the alert lets this
    // prompt go as a button would.
    alert_->setOnClose([weak] {
        if (auto prompt = weak.lock()) {
            prompt->focusTimer_.invalidate();
            prompt->self_.reset();
        }
    });
    // Throws std::bad_weak_ptr unless a shared_ptr already owns the prompt, so it cannot be shown
    // from the stack.
    self_ = shared_from_this();
    alert_->show();
    focusTimer_ = Timer::scheduled(kFocusDelay, false, [weak] {
        if (auto prompt = weak.lock(); prompt && prompt->passwordField_)
            prompt->passwordField_->becomeFirstResponder();
    });
}

void ShakingAlertView::alertViewClickedButtonAtIndex(int index)
{
    // close() drops self_, perhaps the last reference, and the callbacks below are members of this
    // object.
    auto keep = shared_from_this();
    if (passwordField_) {
        passwordField_->resignFirstResponder();
        UserDefaults::standard().setString(kAlbumNameKey, passwordField_->text());
    }
    // Closing comes before the callback, so a callback that calls show() again does not have its
    // new alert closed.
    close();
    // Every index but 0 counts as a cancel; index 0 without a callback runs nothing.
    if (index == 0) {
        if (onCorrectPassword_)
            onCorrectPassword_();
    } else if (onDismissalWithoutPassword_) {
        onDismissalWithoutPassword_();
    }
}

void ShakingAlertView::dismissWithClickedButtonIndex(int, bool)
{
    auto keep = shared_from_this();
    close();
    if (onDismissalWithoutPassword_)
        onDismissalWithoutPassword_();
}

void ShakingAlertView::close()
{
    // Stops a pending focus request from reaching the field of a closing alert.
    focusTimer_.invalidate();
    if (alert_)
        alert_->close();
    self_.reset();
}

bool ShakingAlertView::enteredTextIsCorrect() const
{
    // Before show() there is no field, and the text compared is empty.
    const std::string text = passwordField_ ? passwordField_->text() : std::string();
    switch (hashTechnique_) {
    case Plain:
        return text == password_;
    case Sha1:
        return Base64::encode(Digest::sha1(text)) == password_;
    case Md5:
        return Base64::encode(Digest::md5(text)) == password_;
    // setHashTechnique takes any int; an unknown one matches no text.
    default:
        return false;
    }
}

void ShakingAlertView::animateIncorrectPassword()
{
    if (passwordField_)
        passwordField_->setText("");
    if (alert_)
        alert_->shake();
}

bool ShakingAlertView::textFieldShouldReturn(TextField& field)
{
    if (enteredTextIsCorrect()) {
        field.resignFirstResponder();
        dismissWithClickedButtonIndex(kReturnDismissalIndex, true);
        return true;
    }
    animateIncorrectPassword();
    return false;
}

} // namespace hs
