/*
 * Lays out one form row by hand: addField calls addCaption first, because the control's frame is
 * what the caption leaves over.
 */
#include "activity/WorkFormRow.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace hs {

platform::Rect WorkFormRow::addCaption(platform::View& form, double top, const std::string& caption)
{
    auto label = std::make_shared<platform::Label>(platform::Rect(10, top + 4, kCaptionWidth, kHeight - 8));
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(platform::Color::darkGray());
    label->setText(caption);
    form.addSubview(label);
    // The control stops 10 points short of the form's right edge: in a form 320 wide, left is 82
    // and the width 228. Size the form first, since its width is read once, here.
    const double left = 10 + kCaptionWidth;
    return platform::Rect(left, top + 4, form.frame().width() - left - 10, kHeight - 8);
}

std::shared_ptr<platform::TextField> WorkFormRow::addField(platform::View& form, double top, const std::string& caption,
    const std::string& placeholder, std::weak_ptr<platform::TextFieldDelegate> delegate)
{
    auto field = std::make_shared<platform::TextField>(addCaption(form, top, caption));
    field->setBorderStyle(platform::TextBorderStyle::RoundedRect);
    field->setFont(platform::Font::systemFont(14));
    field->setPlaceholder(placeholder);
    field->setDelegate(std::move(delegate));
    form.addSubview(field);
    return field;
}

} // namespace hs
