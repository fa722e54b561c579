#pragma once
// Drives the user interface as a person would: finds what the screen shows,
// taps it (hit-tested, so hidden, covered or disabled things do not respond),
// reads texts, alerts, overlays and the screen stacks, and moves the clock.
// When a check fails it prints the view tree.
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ActionSheet;
class AlertView;
class ProgressHud;
class Toast;
class Window;
} // namespace platform

class UiDriver {
public:
    // Drives `window`, or the key window when none is given. A test that drives
    // the interface runs on the run loop's manual clock (from here, or from
    // showInWindow) to its end: timers wait for advance().
    explicit UiDriver(std::shared_ptr<platform::Window> window = nullptr);

    // A key, visible window of the screen's size with `root` as its root screen.
    static std::shared_ptr<platform::Window> showInWindow(const platform::ViewController::Ptr& root);

    platform::Window& window() const;
    // Lays out every view that needs it.
    void layout() const;

    // --- finding (only what is on screen: in the window, not hidden, not
    // transparent, not clipped away)
    platform::View::Ptr find(const std::string& text) const; // exact text
    platform::View::Ptr findContaining(const std::string& part) const;
    std::vector<platform::View::Ptr> findAll(const std::string& text) const;
    platform::View::Ptr findById(const std::string& accessibilityId) const;
    platform::View::Ptr findByTag(int tag) const;
    template<class T>
    std::shared_ptr<T> findType(size_t nth = 0) const
    {
        for (auto& v : visibleViews())
            if (auto t = std::dynamic_pointer_cast<T>(v))
                if (nth-- == 0)
                    return t;
        return nullptr;
    }
    template<class T>
    std::vector<std::shared_ptr<T>> allOfType() const
    {
        std::vector<std::shared_ptr<T>> out;
        for (auto& v : visibleViews())
            if (auto t = std::dynamic_pointer_cast<T>(v))
                out.push_back(t);
        return out;
    }
    // Every view on screen, front to back in tree order (back first).
    std::vector<platform::View::Ptr> visibleViews() const;
    bool isOnScreen(const platform::View& view) const;
    // The part of the view that is on screen, in window coordinates.
    platform::Rect visibleRect(const platform::View& view) const;

    // --- touching. A tap lands at the centre of the visible part of the view;
    // it fails (and prints the tree) when something else would get the touch.
    bool tap(const platform::View& view);
    bool tap(const std::string& text);
    bool tapId(const std::string& accessibilityId);
    // A tap at a window point, whatever is there.
    void tapAt(platform::Point point, int tapCount = 1);
    // One touch phase at a window point (for drags and held presses).
    void touch(platform::TouchPhase phase, platform::Point point);

    // --- reading
    // Texts shown (labels, button titles, fields, bar titles, badges), in tree order.
    std::vector<std::string> texts() const;
    bool shows(const std::string& text) const;
    bool showsContaining(const std::string& part) const;
    // For EXPECT_TRUE / ASSERT_TRUE: on failure the message carries the view tree.
    ::testing::AssertionResult showing(const std::string& text) const;
    ::testing::AssertionResult notShowing(const std::string& text) const;
    // The title in the navigation bar of the screen shown ("" when none).
    std::string navigationTitle() const;

    // --- screens
    // The screen in front: the top presented screen, and within it the top of a
    // navigation stack or the selected tab, down to the leaf.
    platform::ViewController::Ptr topScreen() const;
    // The navigation stack that holds the screen in front (empty when none).
    std::vector<platform::ViewController::Ptr> navigationStack() const;
    // The root screen, then each screen presented over it.
    std::vector<platform::ViewController::Ptr> modalStack() const;
    template<class T>
    std::shared_ptr<T> topScreenAs() const
    {
        return std::dynamic_pointer_cast<T>(topScreen());
    }

    // --- alerts and action sheets that are up (oldest first; the last is on top).
    // While one is up, taps on the screen fail as they would not reach it.
    std::vector<std::shared_ptr<platform::AlertView>> alerts() const;
    std::shared_ptr<platform::AlertView> topAlert() const;
    // Taps a button of the top alert; false (and a failure) when there is none.
    bool answerAlert(int buttonIndex);
    bool answerAlert(const std::string& buttonTitle);
    std::vector<std::shared_ptr<platform::ActionSheet>> actionSheets() const;
    bool answerActionSheet(int buttonIndex);
    bool answerActionSheet(const std::string& buttonTitle);

    // --- progress overlays and toasts on screen
    std::vector<std::shared_ptr<platform::ProgressHud>> overlays() const;
    std::vector<std::shared_ptr<platform::Toast>> toasts() const;
    // Label and detail texts of the overlays on screen, then the toasts' texts.
    std::vector<std::string> overlayTexts() const;
    // An overlay or toast on screen shows the text (as label or detail) where
    // a person sees it: above the keys while they are up.
    bool showsOverlayText(const std::string& text) const;

    // --- time
    // Moves the run loop's manual clock and runs what falls due.
    void advance(double seconds);
    // Ends running animations and transitions now.
    void finishAnimations();
    // Runs posted tasks (replies that already arrived).
    void runPending();

    // The view tree of the window, and the alerts and sheets that are up.
    std::string dump() const;

private:
    platform::View::Ptr firstMatching(const std::function<bool(const platform::View&)>& match) const;
    std::shared_ptr<platform::Window> window_;
};
