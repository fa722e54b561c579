#pragma once
// A period row of the timetable editors in its plain form: the period button,
// the start-time and end-time fields and a small cancel button, side by side
// on red faces. The row only lays itself out: its buttons answer nothing, and
// an owner reads and fills the fields.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
class TextField;
} // namespace platform

namespace hs {

class QLNLasonView : public platform::View {
public:
    static constexpr double kFieldWidth = 80;
    static constexpr double kHeight = 40;
    static constexpr double kGap = 5;
    static constexpr double kCancelSide = 20;

    explicit QLNLasonView(const platform::Rect& frame);
    ~QLNLasonView() override;

    // Builds the row: period button, start field, end field, cancel button.
    void createUI();
    // The period button's and the cancel button's actions: nothing to do.
    void btnClick();
    void cancleBtn();

    platform::Button* timeBtn() const { return timeBtn_.lock().get(); }
    const std::shared_ptr<platform::TextField>& beginTime() const { return beginTime_; }
    const std::shared_ptr<platform::TextField>& endTime() const { return endTime_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelBtn_; }

private:
    // The view holds the period button; the row only points at it.
    std::weak_ptr<platform::Button> timeBtn_;
    std::shared_ptr<platform::TextField> beginTime_;
    std::shared_ptr<platform::TextField> endTime_;
    std::shared_ptr<platform::Button> cancelBtn_;
};

} // namespace hs
