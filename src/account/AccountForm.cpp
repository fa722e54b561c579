/*
 * Builds the white entry fields and the filled button that account screens lay out. The two field
 * makers put their views on the parent straight away and hand back the field, while the button
 * comes back belonging to no view, so the caller adds it and its tap target. Nothing is kept
 * between calls.
 */
#include "account/AccountForm.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace hs {

using namespace platform;

const Color AccountForm::kBackground = Color::rgb255(235, 235, 242);
const Color AccountForm::kActionRed = Color::rgb255(229, 55, 63);

std::shared_ptr<TextField> AccountForm::row(
    View& parent, const Rect& frame, const std::string& caption, const std::string& placeholder, double captionWidth)
{
    auto plate = std::make_shared<View>(frame);
    plate->setBackgroundColor(Color::white());
    parent.addSubview(plate);
    auto label = std::make_shared<Label>(Rect(15, 0, captionWidth, frame.height()));
    label->setText(caption);
    label->setFont(Font::systemFont(16));
    label->setTextColor(Color::white(0.267));
    plate->addSubview(label);
    // The field is a child of the parent, not of the plate, so its frame adds the row's own x and
    // y. For a row at x 0, 320 wide, with the default caption width of 80, it starts at 95 and is
    // 210 wide, ending 15 short of the right edge.
    auto field = std::make_shared<TextField>(
        Rect(frame.x() + 15 + captionWidth, frame.y(), frame.width() - captionWidth - 30, frame.height()));
    field->setFont(Font::systemFont(16));
    field->setPlaceholder(placeholder);
    parent.addSubview(field);
    return field;
}

std::shared_ptr<TextField> AccountForm::captionedField(View& parent, const Rect& frame,
    const std::string& caption, const std::string& placeholder, double fontSize)
{
    auto field = std::make_shared<TextField>(frame);
    field->setBackgroundColor(Color::white());
    // Typed text darker than the hint, which is light grey: a person tells
    // what they typed from what the field suggests.
    field->setTextColor(Color::darkGray());
    field->setFont(Font::systemFont(fontSize));
    field->setPlaceholder(placeholder);
    auto box = std::make_shared<View>(Rect(0, 0, 60, 30));
    auto label = std::make_shared<Label>(Rect(10, 0, 60, 30));
    label->setText(caption);
    label->setFont(Font::systemFont(16));
    box->addSubview(label);
    field->setLeftView(box);
    field->setLeftViewMode(TextFieldViewMode::Always);
    parent.addSubview(field);
    return field;
}

std::shared_ptr<Button> AccountForm::button(const Rect& frame, const std::string& title, const Color& fill)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::systemFont(16));
    button->setBackgroundColor(fill);
    button->layer().cornerRadius = 4;
    // Clipping makes a background image set later follow the rounded corners too.
    button->setClipsToBounds(true);
    return button;
}

} // namespace hs
