/*
 * Holds an on/off state that both touch and code can change, at a fixed size.
 */
#pragma once
// An on/off switch. A tap flips it and sends ValueChanged.
#include "platform/ui/Control.h"

#include <optional>

namespace platform {

class Switch : public Control {
public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;

    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    // Sends no ValueChanged; only a touch does.
    void setOn(bool on, bool animated = false);
    const std::optional<Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& color) { onTint_ = color; }

    // A release outside changes nothing; on_ flips before the action is sent, so handlers read the
    // new state.
    void endTracking(const Touch& touch) override;
    Size sizeThatFits(Size) const override { return {kWidth, kHeight}; }
    std::string describeProperties() const override { return on_ ? "on" : "off"; }

private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

} // namespace platform
