#pragma once
// An alert whose content the caller makes: a container view the caller fills
// (any views may also be added to the dialog), over a row of buttons, centred
// on the key window above a dimming layer. A button runs the handler with its
// index (without a handler it closes the alert). While it is up the dialog
// moves up above the keyboard and back, and shake() moves it left and right
// (a wrong entry). It keeps itself alive while shown; visibleAlerts() lists
// the ones up.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Button;
class PopupPresenter;

class CustomAlertView : public std::enable_shared_from_this<CustomAlertView> {
public:
    static constexpr double kButtonHeight = 50;
    static constexpr double kShakeDistance = 20;
    static constexpr double kShakeStep = 0.1;

    static std::shared_ptr<CustomAlertView> make();
    ~CustomAlertView();

    // The caller's content; its size sets the dialog's width and the height above the buttons.
    void setContainerView(View::Ptr container);
    const View::Ptr& containerView() const { return container_; }
    // The dialog: the container, the buttons and whatever else the caller adds.
    const View::Ptr& dialogView() const { return dialog_; }
    void setButtonTitles(std::vector<std::string> titles);
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    void setOnButtonTouchUpInside(std::function<void(CustomAlertView&, int buttonIndex)> handler)
    {
        onButton_ = std::move(handler);
    }
    // Runs once when the alert closes, however it closes (a button, its owner,
    // the screen under it ending), so that whoever keeps itself alive while it
    // shows can let go.
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // The dialog tilts with the device (recorded: this machine has no motion sensor).
    void setUseMotionEffects(bool on) { motionEffects_ = on; }
    bool useMotionEffects() const { return motionEffects_; }

    void show();
    void close();
    bool isShown() const;
    // 20 points left, right, left and back, 0.1 s a step on the run loop's clock.
    void shake(std::function<void()> done = {});
    bool isShaking() const { return shaking_; }

    static std::vector<std::shared_ptr<CustomAlertView>> visibleAlerts();

private:
    CustomAlertView() = default;
    void layoutDialog();
    void keyboardMoved(const Notification& n);
    void shakeStep(int step, double homeX, std::function<void()> done);

    View::Ptr dialog_;
    View::Ptr container_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<View::Ptr> lines_;
    std::function<void(CustomAlertView&, int)> onButton_;
    std::function<void()> onClose_;
    std::shared_ptr<PopupPresenter> presenter_;
    ObserverToken keyboardWillShow_;
    ObserverToken keyboardWillHide_;
    bool motionEffects_ = false;
    bool shaking_ = false;
    double lift_ = 0;
};

} // namespace platform
