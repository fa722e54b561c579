/*
 * Builds the two captioned fields of the form and decides what each edit to them does. The
 * constructor makes the form the delegate of both fields, so the Return key and changes to the
 * description arrive here before the fields act on them. The submit callback takes no arguments,
 * so its receiver reads the texts through the field accessors.
 */
#include "classspace/NewAlbumForm.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/Label.h"
#include "widgets/FieldLimit.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

void newAlbumFieldFrame(View& field)
{
    field.layer().cornerRadius = 2;
    field.layer().borderWidth = 0.5;
    field.layer().borderColor = Color::lightGray();
    field.setBackgroundColor(Color::white());
}

} // namespace

NewAlbumForm::NewAlbumForm(double width, std::function<void()> submit)
    : View(Rect(0, 0, width, kHeight)), submit_(std::move(submit))
{
    setBackgroundColor(Color::white(0.97));
    setAccessibilityIdentifier("createAlbumForm");
    auto caption = [&](double y, const char* text) {
        auto label = std::make_shared<Label>(Rect(12, y, width - 24, 20));
        label->setFont(Font::systemFont(14));
        label->setTextColor(Color::darkGray());
        label->setText(text);
        addSubview(label);
    };
    caption(8, "相册名称");
    nameField_ = std::make_shared<TextField>(Rect(12, 30, width - 24, 32));
    nameField_->setFont(Font::systemFont(15));
    nameField_->setPlaceholder("输入相册名称");
    nameField_->setDelegate(self_.as<TextFieldDelegate>(this));
    // The empty view insets the text 8 points from the border.
    nameField_->setLeftView(std::make_shared<View>(Rect(0, 0, 8, 32)));
    nameField_->setLeftViewMode(TextFieldViewMode::Always);
    newAlbumFieldFrame(*nameField_);
    addSubview(nameField_);
    caption(70, "相册描述");
    descriptionField_ = std::make_shared<TextView>(Rect(12, 92, width - 24, 66));
    descriptionField_->setFont(Font::systemFont(14));
    descriptionField_->setDelegate(self_.as<TextViewDelegate>(this));
    newAlbumFieldFrame(*descriptionField_);
    addSubview(descriptionField_);
}

NewAlbumForm::~NewAlbumForm() = default;

void NewAlbumForm::clear()
{
    nameField_->setText("");
    descriptionField_->setText("");
}

bool NewAlbumForm::textFieldShouldReturn(TextField&)
{
    descriptionField_->becomeFirstResponder();
    return false;
}

bool NewAlbumForm::shouldChangeTextInRange(TextView& field, Utf16Range range, const std::string& replacement)
{
    // Only a replacement that is exactly one line break counts as Return; a longer text containing
    // breaks goes on to the limit check.
    if (replacement == "\n") {
        field.resignFirstResponder();
        if (submit_)
            submit_();
        return false;
    }
    // A change past the limit keeps what fits, where the caret is, and says why once.
    auto fits = FieldLimit::fitted(field.text(), range, replacement, kDescriptionLimit);
    // No value means the whole change fits and the field applies it. With 138 units present and 5
    // typed at the end, there is room for 2.
    if (!fits)
        return true;
    // Text goes in at the selection, so the part is inserted only if the selection is still the
    // range being changed.
    if (!fits->empty() && field.selectedRange() == range)
        field.insertText(*fits);
    if (superview())
        FieldLimit::say(kTooLong, *superview());
    // The part that fits is already in; true would add the full replacement as well.
    return false;
}

} // namespace hs
