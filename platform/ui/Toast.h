#pragma once
// A short message in a dark rounded box over a view (at the bottom by default)
// that goes away by itself after its duration; it takes no touches.
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class Label;

enum class ToastPosition { Top, Center, Bottom };

class Toast : public View {
public:
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kEdgeDistance = 60; // from the top or bottom edge

    Toast(const std::string& text, ToastPosition position);

    // Adds a toast to the view; it fades after `duration` seconds and then leaves.
    static std::shared_ptr<Toast> show(const std::string& text, View& view, double duration = 2,
        ToastPosition position = ToastPosition::Bottom);
    // The toasts on a view, oldest first.
    static std::vector<std::shared_ptr<Toast>> toastsOn(const View& view);

    const std::string& text() const;
    ToastPosition position() const { return position_; }
    // Still showing (not fading out).
    bool isShowing() const { return showing_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<Label> label_;
    ToastPosition position_;
    bool showing_ = true;
    // The toast moves above the keys as they rise and back as they go.
    ObserverToken keyboardMoves_;
};

} // namespace platform
