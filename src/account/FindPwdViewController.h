#pragma once
// One form for three jobs, chosen by `num` before the screen is shown: registering
// an internet account (6), resetting an internet account's password (5) and
// resetting a service account's password (0, the default). Each asks for an SMS
// code (with a one-minute countdown on the code button), then sends the code with
// the new password typed twice.
#include "core/RequestSlot.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class GestureRecognizer;
class ProgressHud;
class ScrollView;
class TextField;
class Timer;
class View;
} // namespace platform

namespace hs {

class FindPwdViewController : public platform::ViewController {
public:
    static constexpr int kServiceReset = 0;
    static constexpr int kInternetReset = 5;
    static constexpr int kRegister = 6;

    FindPwdViewController();
    ~FindPwdViewController() override;

    int num() const { return num_; }
    void setNum(int num) { num_ = num; }

    void viewDidLoad() override;
    // Touches on the screen's own view put the name field's keyboard away.
    void touchesBegan(const platform::Touch& touch) override;

    // The code button, the submit button and the two role boxes.
    void getVarifyCodeAction();
    // The code request of each mode, with the typed login name.
    void getVerifCode(const std::string& name); // 5
    void getRegistCode(const std::string& name); // 6
    void internetGetCode(const std::string& name); // 0
    void commitAction();
    void addTeacherImage();
    void addParentImage();
    void backLogin();
    void hideKeyBoard();
    void viewtapAction(platform::GestureRecognizer&);

    // Countdown: seconds left as text, "60" down to "0".
    const std::string& sendMessageTime() const { return sendMessageTime_; }

    const std::shared_ptr<platform::TextField>& userNameTextField() const { return userNameTextField_; }
    const std::shared_ptr<platform::TextField>& verifTextField() const { return verifTextField_; }
    const std::shared_ptr<platform::TextField>& newPassWordTextField() const { return NewpassWordTextField_; }
    const std::shared_ptr<platform::TextField>& confirmTextField() const { return confirmTextField_; }
    const std::shared_ptr<platform::Button>& clickBtn() const { return clickBtn_; }
    const std::shared_ptr<platform::Button>& referBtn() const { return referBtn_; }
    const std::shared_ptr<platform::Button>& isTeacher() const { return isTeacher_; }
    const std::shared_ptr<platform::Button>& isParent() const { return isParent_; }

private:
    void startTimer();
    void backTime();
    void sendInfo();
    void resetTimer();
    // A toast on the key window; `details`, when given, under the message in the same toast.
    void showMsg(const std::string& message, const std::string& details = "");
    void showProgress(const std::string& label);
    void removeProgress();
    void buildForm(double width);
    void applyModeLook();
    void selectTeacher(bool teacher);

    int num_ = kServiceReset;
    std::shared_ptr<platform::ScrollView> scr_;
    std::shared_ptr<platform::TextField> userNameTextField_;
    std::shared_ptr<platform::TextField> verifTextField_;
    std::shared_ptr<platform::TextField> NewpassWordTextField_;
    std::shared_ptr<platform::TextField> confirmTextField_;
    std::shared_ptr<platform::Button> clickBtn_;
    std::shared_ptr<platform::Button> isTeacher_;
    std::shared_ptr<platform::Button> isParent_;
    std::shared_ptr<platform::View> selectedImage_;
    std::shared_ptr<platform::Button> referBtn_;
    std::shared_ptr<platform::Button> textBtn_;
    std::shared_ptr<platform::View> schoolOrInternetImage_;
    std::string sendMessageTime_ = "0";
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::ProgressHud> progress_;
    RequestSlot codeRequest_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot submitRequest_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
