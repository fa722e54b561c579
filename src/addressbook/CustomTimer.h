#pragma once
// The time-of-day picker of the timetable editors: an hour wheel and a minute
// wheel between "取消" and "确定". A tap on a row above or below the chosen one
// turns the wheel to it. The wheels are the state: an owner sets a time before
// showing the picker and reads it back as "HH:mm". Owners keep which time of
// which period is being picked in the view's tag and in `row`.
#include "platform/ui/PickerView.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class GestureRecognizer;
class Label;
} // namespace platform

namespace hs {

class CustomTimer;

class CustomTimerDelegate {
public:
    virtual ~CustomTimerDelegate() = default;
    virtual void okTimerBtn(CustomTimer& timer) = 0;
    virtual void cancelTimerBtn(CustomTimer& timer) = 0;
};

class CustomTimer : public platform::View,
                    public platform::PickerViewDataSource,
                    public platform::PickerViewDelegate {
public:
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 260;
    static constexpr int kStartTag = 1;
    static constexpr int kEndTag = 2;

    CustomTimer();
    ~CustomTimer() override;

    // Shows the time of an "HH:mm" text ("H:mm" too); anything else (nothing, "",
    // no colon, seconds, no valid time) shows the current time.
    void setCustomTime(const std::optional<std::string>& text);
    // The wheels' time, "HH:mm" of the 24-hour clock.
    std::string getCustomTime() const;
    // Reads an "HH:mm" or "H:mm" text: hour and minute, or nothing.
    static std::optional<std::pair<int, int>> parseTime(const std::string& text);

    void setDelegate(std::weak_ptr<CustomTimerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<CustomTimerDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<platform::PickerView>& pickerTimeView() const { return picker_; }
    // The period whose time is picked (owners set it with the tag).
    int row = -1;

    void okTimerBtn();
    void cancelTimerBtn();

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 2; }
    int numberOfRowsInComponent(platform::PickerView&, int component) override
    {
        return component == 0 ? 24 : 60;
    }
    std::string titleForRow(platform::PickerView&, int row, int component) override;

private:
    void wheelTapped(platform::GestureRecognizer& tap);

    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::PickerView> picker_;
    std::shared_ptr<platform::Button> ok_;
    std::shared_ptr<platform::Button> cancel_;
    std::weak_ptr<CustomTimerDelegate> delegate_;
    platform::SelfDelegate self_;
};

} // namespace hs
