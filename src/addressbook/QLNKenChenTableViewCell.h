#pragma once
// A period row of the day editor: the template row's controls with the subject
// field between the times and the delete button. Every change of the subject
// goes to the delegate at once, so a subject being typed is never lost.
#include "addressbook/QLNMoBanBianJiTableViewCell.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>

namespace hs {

class QLNKenChenTableViewCell : public QLNMoBanBianJiTableViewCell, public platform::TextFieldDelegate {
public:
    static constexpr const char* kReuseIdentifier = "QLNKenChenCell";
    static constexpr const char* kSubjectPlaceholder = "课程名称";

    QLNKenChenTableViewCell();
    ~QLNKenChenTableViewCell() override;

    void setPeriod(const TableLessonMsg& period, int row) override;
    // Told the row and the text at every change of the subject.
    void setSubjectChanged(std::function<void(int row, const std::string& subject)> changed)
    {
        subjectChanged_ = std::move(changed);
    }
    const std::shared_ptr<platform::TextField>& keTextField() const { return keTextField_; }
    // The layout's other subject field, hidden: the subject is typed in keTextField.
    const std::shared_ptr<platform::TextField>& kindLesson() const { return kindLesson_; }

    // Return gives up the keyboard.
    bool textFieldShouldReturn(platform::TextField& field) override;

protected:
    void identify(int row) override;

private:
    void subjectEdited();

    std::shared_ptr<platform::TextField> keTextField_;
    std::shared_ptr<platform::TextField> kindLesson_;
    std::function<void(int, const std::string&)> subjectChanged_;
    std::shared_ptr<int> fieldAnchor_ = std::make_shared<int>(0);
};

} // namespace hs
