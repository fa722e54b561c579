#pragma once
// Keeps the edited field of a form above the keyboard: the field's bottom edge
// (top minus the form's scroll offset plus height, in whole points) is kept
// when editing begins; when the keyboard shows, the screen's view is moved up
// by what the keyboard would cover of it, and back when the keyboard hides.
#include <cstdint>

namespace platform {
struct Notification;
class ScrollView;
class View;
} // namespace platform

namespace hs {

class FormKeyboardLift {
public:
    void fieldWillEdit(const platform::View& field, const platform::ScrollView& form);
    // The edited input's bottom edge in the moved view's coordinates, where no scroll view is between.
    void setFieldBottom(int32_t bottom) { fieldBottom_ = bottom; }
    void keyboardShow(platform::View& screenView, const platform::Notification& notification) const;
    // Another field takes the keyboard while it stays up: no keyboard
    // notification comes, so the view moves for the new field now.
    void keyboardStaysUp(platform::View& screenView) const;
    void keyboardHide(platform::View& screenView, const platform::Notification& notification) const;

    // The move for a view height, keyboard height and field bottom: the
    // (non-positive) translation, or nothing to do when positive.
    static int32_t offset(double viewHeight, double keyboardHeight, int32_t fieldBottom);
    int32_t fieldBottom() const { return fieldBottom_; }

private:
    void moveUp(platform::View& screenView, double keyboardHeight, double duration) const;

    int32_t fieldBottom_ = -1;
};

} // namespace hs
