#pragma once
// One column of the score-entry grid: the column of student names, or a
// subject's column with its heading field and one score field per student.
// Rows are built from the chosen students themselves (each student once, in
// the picker's order), so every chosen student has a row. The column keeps no
// values; it tells its delegate when a field's editing is about to end.
#include "platform/ui/ImageView.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <vector>

namespace hs {

class ContactItem;
class ContactSelection;
class QLNTextScore;

class QLNTextScoreDelegate {
public:
    virtual ~QLNTextScoreDelegate() = default;
    virtual void textscoreTouch(QLNTextScore& /*column*/, platform::TextField& /*field*/) { }
};

class QLNTextScore : public platform::ImageView, public platform::TextFieldDelegate {
public:
    static constexpr double kRowWidth = 50;
    static constexpr double kRowHeight = 40;
    static constexpr double kRowPitch = 50;

    explicit QLNTextScore(const platform::Rect& frame = platform::Rect());
    ~QLNTextScore() override;

    // The chosen students, each id once, in selection order.
    static std::vector<std::shared_ptr<ContactItem>> studentsOf(const ContactSelection& selection);

    // A subject column: the heading field (tag 0, ordinary keyboard), then one
    // score field per student (tags 1, 2, ..., number pad).
    void numOfText(const ContactSelection& selection);
    // The names column: one read-only row per student.
    void numOfNameWithArr(const ContactSelection& selection);

    // The last input field built; nothing before numOfText().
    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    void setTextField(std::shared_ptr<platform::TextField> field) { textField_ = std::move(field); }
    // Not owned.
    void setDelegate(std::weak_ptr<QLNTextScoreDelegate> delegate) { delegate_ = std::move(delegate); }

    bool textFieldShouldEndEditing(platform::TextField& field) override;

private:
    std::shared_ptr<platform::TextField> textField_;
    std::weak_ptr<QLNTextScoreDelegate> delegate_;
    platform::SelfDelegate self_;
};

} // namespace hs
