/*
 * Holds the state of a spinner: style, optional colour and whether it spins; starting and stopping
 * also change the view's visibility.
 */
#pragma once
// A spinner. Stopped, it hides itself unless told not to.
#include "platform/ui/View.h"

#include <optional>

namespace platform {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    const std::optional<Color>& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);

    // Ignores the offered size: 37 by 37 for WhiteLarge, 20 by 20 for the other styles.
    Size sizeThatFits(Size) const override;
    std::string describeProperties() const override { return animating_ ? "spinning" : "stopped"; }

private:
    ActivityIndicatorStyle style_;
    // Empty until setColor() is called, so readers must handle the case of no colour.
    std::optional<Color> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

} // namespace platform
