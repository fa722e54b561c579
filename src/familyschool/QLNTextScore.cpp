/*
 * Builds one column of the score grid as a stack of equal rows, either input fields or read-only
 * names. Both builders take their students from studentsOf, which keeps the rows in the same
 * order, and edits are passed on to the delegate.
 */
#include "familyschool/QLNTextScore.h"

#include "clients/familyschool/ContactItem.h"
#include "clients/familyschool/ContactSelection.h"

#include "platform/ui/TextView.h"

#include <set>

namespace hs {

using namespace platform;

namespace {

// Rows are 40 high and start 50 apart, leaving a gap of 10: row 2 covers y 100 to 140.
Rect scoreRow(std::size_t index)
{
    return Rect(0, QLNTextScore::kRowPitch * static_cast<double>(index), QLNTextScore::kRowWidth,
        QLNTextScore::kRowHeight);
}

} // namespace

QLNTextScore::QLNTextScore(const Rect& frame) : ImageView(frame)
{
    setUserInteractionEnabled(true);
}

QLNTextScore::~QLNTextScore() = default;

std::vector<std::shared_ptr<ContactItem>> QLNTextScore::studentsOf(const ContactSelection& selection)
{
    std::vector<std::shared_ptr<ContactItem>> students;
    std::set<std::string> seen;
    // insert reports false for an Id already seen, so the first occurrence decides the position.
    for (const auto& item : selection.items)
        if (item && seen.insert(item->Id).second)
            students.push_back(item);
    return students;
}

void QLNTextScore::numOfText(const ContactSelection& selection)
{
    // The extra row is the heading, so an empty selection still gives one field.
    const std::size_t rows = studentsOf(selection).size() + 1;
    for (std::size_t i = 0; i < rows; ++i) {
        auto field = std::make_shared<TextField>(scoreRow(i));
        // The tag tells the delegate which row was edited: 0 is the heading, and tag n is student
        // n - 1.
        field->setTag(static_cast<int>(i));
        field->setDelegate(self_.as<TextFieldDelegate>(this));
        field->setFont(Font::systemFont(14));
        field->setTextAlignment(TextAlignment::Center);
        field->setBackgroundColor(Color::pattern("background"));
        field->setKeyboardType(i == 0 ? KeyboardType::Default : KeyboardType::NumberPad);
        addSubview(field);
        textField_ = field;
    }
}

void QLNTextScore::numOfNameWithArr(const ContactSelection& selection)
{
    const auto students = studentsOf(selection);
    // Names start at row 0, without a heading row.
    for (std::size_t i = 0; i < students.size(); ++i) {
        auto name = std::make_shared<TextView>(scoreRow(i));
        name->setText(students[i]->title);
        name->setFont(Font::systemFont(13));
        name->setEditable(false);
        name->setUserInteractionEnabled(false);
        name->setBackgroundColor(Color::pattern("background"));
        addSubview(name);
    }
}

// Reports the text but never vetoes the end of editing, even with no delegate left.
bool QLNTextScore::textFieldShouldEndEditing(TextField& field)
{
    if (auto delegate = delegate_.lock())
        delegate->textscoreTouch(*this, field);
    return true;
}

} // namespace hs
