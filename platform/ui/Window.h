#pragma once
// The screen's root view. It shows the root screen's view and, above it, the
// views of the screens presented modally; it turns finger events into touches
// for the hit view and the touch interceptors above it. A window starts hidden;
// makeKeyAndVisible() shows it and makes its root screen appear.
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class TouchInterceptor;

class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    const ViewController::Ptr& rootViewController() const { return root_; }
    // The old root (and whatever it presents) leaves at once; the new one appears
    // when the window is visible.
    void setRootViewController(const ViewController::Ptr& controller);
    // The screen on top: the root, or the last screen presented over it.
    ViewController::Ptr topPresentedViewController() const;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }
    void setHidden(bool hidden) override;

    // One finger: Began hit-tests, the rest follow the same touch.
    void sendTouch(TouchPhase phase, Point location, int tapCount = 1);
    bool hasActiveTouch() const { return active_ != nullptr; }
    // The view the current touch began on.
    View::Ptr touchedView() const;

    // Lays out on the run loop's next turn.
    void scheduleLayoutPass();

private:
    struct ActiveTouch;
    void rootAppearance(bool appearing);

    ViewController::Ptr root_;
    double level_ = 0;
    std::unique_ptr<ActiveTouch> active_;
    bool layoutScheduled_ = false;
    double touchClock_ = 0;
};

} // namespace platform
