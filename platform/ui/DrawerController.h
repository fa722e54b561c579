#pragma once
// A centre screen with a left panel beneath it: opening the panel slides the
// centre screen to the right by the panel's width and shows the panel; closing
// slides it back. The panel appears and disappears with the usual life-cycle
// calls; the centre screen stays shown and may be replaced (the panel closes).
// While open, a tap on the visible strip of the centre screen closes the panel.
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace platform {

class DrawerController : public ViewController {
public:
    static constexpr double kDefaultLeftWidth = 260;
    static constexpr double kAnimationDuration = 0.25;

    DrawerController(Ptr center, Ptr left);

    const Ptr& centerViewController() const { return center_; }
    // Replaces the centre screen and closes the panel.
    void setCenterViewController(const Ptr& center, bool animated = false);
    const Ptr& leftViewController() const { return left_; }
    double leftWidth() const { return leftWidth_; }
    void setLeftWidth(double width) { leftWidth_ = width; }

    bool isLeftOpen() const { return open_; }
    void openLeft(bool animated = true);
    // `closed` runs once the panel has gone (at once when it was closed).
    void closeLeft(bool animated = true, std::function<void()> closed = nullptr);
    void toggleLeft(bool animated = true);

    void loadView() override;
    void viewDidLoad() override;

private:
    void placeCenter();
    Ptr center_;
    Ptr left_;
    double leftWidth_ = kDefaultLeftWidth;
    bool open_ = false;
    std::shared_ptr<View> shield_; // catches taps on the centre strip while open
};

} // namespace platform
