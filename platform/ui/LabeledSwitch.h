#pragma once
// An on/off switch that writes what it is set to beside its knob: the on text
// (left of the knob) while on, the off text (right of it) while off.
#include "platform/ui/Switch.h"

#include <memory>
#include <string>

namespace platform {

class Label;

class LabeledSwitch : public Switch {
public:
    LabeledSwitch();
    explicit LabeledSwitch(const Rect& frame);

    const std::string& onText() const { return onText_; }
    const std::string& offText() const { return offText_; }
    void setOnText(const std::string& text);
    void setOffText(const std::string& text);
    void setOn(bool on, bool animated = false);

    void endTracking(const Touch& touch) override;
    void layoutSubviews() override;
    // The text it shows now.
    std::string displayText() const override { return isOn() ? onText_ : offText_; }

private:
    void sync();

    std::string onText_;
    std::string offText_;
    std::shared_ptr<Label> onLabel_;
    std::shared_ptr<Label> offLabel_;
};

} // namespace platform
