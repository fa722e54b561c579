/*
 * Keeps two overlaid labels in step with the switch state. Text setters, setOn() and the end of a
 * touch go through sync(), which copies the texts, hides the label that doesn't apply and asks for
 * layout.
 */
#include "platform/ui/LabeledSwitch.h"

#include "platform/ui/Label.h"

namespace platform {

namespace {
std::shared_ptr<Label> makeLabel(const Color& color)
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::boldSystemFont(12));
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    // The labels lie over the switch, so they must let touches through to it.
    label->setUserInteractionEnabled(false);
    return label;
}
} // namespace

LabeledSwitch::LabeledSwitch() : LabeledSwitch(Rect()) { }

LabeledSwitch::LabeledSwitch(const Rect& frame)
    : Switch(frame), onLabel_(makeLabel(Color::white())), offLabel_(makeLabel(Color(0.55, 0.55, 0.58)))
{
    addSubview(onLabel_);
    addSubview(offLabel_);
    sync();
}

void LabeledSwitch::setOnText(const std::string& text)
{
    onText_ = text;
    sync();
}

void LabeledSwitch::setOffText(const std::string& text)
{
    offText_ = text;
    sync();
}

void LabeledSwitch::setOn(bool on, bool animated)
{
    Switch::setOn(on, animated);
    sync();
}

void LabeledSwitch::endTracking(const Touch& touch)
{
    // The base class goes first because sync() reads isOn(), which the release may have changed.
    Switch::endTracking(touch);
    sync();
}

void LabeledSwitch::layoutSubviews()
{
    // The knob is a circle as high as the switch at one end; the text takes the
    // other end.
    const double h = kHeight, textWidth = kWidth - h + 2;
    // Each label reaches 5 points into the knob's square: the on label ends at kWidth - h + 5, the
    // off label starts at h - 5.
    onLabel_->setFrame(Rect(3, 0, textWidth, h));
    offLabel_->setFrame(Rect(kWidth - textWidth - 3, 0, textWidth, h));
}

void LabeledSwitch::sync()
{
    onLabel_->setText(onText_);
    offLabel_->setText(offText_);
    onLabel_->setHidden(!isOn());
    offLabel_->setHidden(isOn());
    setNeedsLayout();
}

} // namespace platform
