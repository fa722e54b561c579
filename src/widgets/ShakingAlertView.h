#pragma once
// A prompt with one hidden-entry field: Return with the matching text (plain,
// or its SHA-1 or MD5 digest in Base64) dismisses it, any other text empties
// the field and shakes the prompt. Either button stores the field's text under
// "add_Albumname": "确定" (index 0) runs onCorrectPassword, "取消" (index 1)
// onDismissalWithoutPassword. It keeps itself alive while shown.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class CustomAlertView;
}

namespace hs {

class ShakingAlertView : public platform::TextFieldDelegate,
                         public std::enable_shared_from_this<ShakingAlertView> {
public:
    enum HashTechnique { Plain = 0, Sha1 = 1, Md5 = 2 };
    static constexpr const char* kAlbumNameKey = "add_Albumname";
    static constexpr const char* kPlaceholder = "输入相册名称";
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr const char* kCancelTitle = "取消";
    // Index of the dismissal after a correct Return.
    static constexpr int kReturnDismissalIndex = 10;
    static constexpr double kFocusDelay = 0.1;

    ShakingAlertView(const std::string& title, const std::string& password, int hashTechnique = Plain,
        std::function<void()> onCorrectPassword = {}, std::function<void()> onDismissalWithoutPassword = {});
    ~ShakingAlertView() override;

    int hashTechnique() const { return hashTechnique_; }
    void setHashTechnique(int technique) { hashTechnique_ = technique; }
    const std::string& password() const { return password_; }
    void setPassword(const std::string& password) { password_ = password; }
    void setOnCorrectPassword(std::function<void()> block) { onCorrectPassword_ = std::move(block); }
    void setOnDismissalWithoutPassword(std::function<void()> block)
    {
        onDismissalWithoutPassword_ = std::move(block);
    }
    // Made by show().
    const std::shared_ptr<platform::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<platform::CustomAlertView>& alert() const { return alert_; }
    const std::string& title() const { return title_; }

    void show();
    void alertViewClickedButtonAtIndex(int index);
    // Closes the prompt, then runs onDismissalWithoutPassword.
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool enteredTextIsCorrect() const;
    void animateIncorrectPassword();

    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    void close();

    std::string title_;
    int hashTechnique_ = Plain;
    std::string password_;
    std::function<void()> onCorrectPassword_;
    std::function<void()> onDismissalWithoutPassword_;
    std::shared_ptr<platform::TextField> passwordField_;
    std::shared_ptr<platform::CustomAlertView> alert_;
    platform::TimerHandle focusTimer_;
    // Itself, while shown.
    std::shared_ptr<ShakingAlertView> self_;
};

} // namespace hs
