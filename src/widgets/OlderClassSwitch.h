#pragma once
// The class switch of the older shell's homes: the class list of
// `ClassSwitchPopup` with the arrow beside the class name. Every tap turns the
// arrow half a turn, and the list closing or a choice turns it back. A choice
// stores the chosen record's own ids (see `ClassSwitchPopup`) and tells the owner.
#include "widgets/ClassSwitchPopup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
class ListPopup;
class View;
} // namespace platform

namespace hs {

class OlderClassSwitch : public std::enable_shared_from_this<OlderClassSwitch> {
public:
    static constexpr const char* kClassLoadingText = ClassSwitchPopup::kLoadingText;
    static constexpr const char* kFailureText = ClassSwitchPopup::kFailureText;
    static constexpr const char* kClassFailureTitle = ClassSwitchPopup::kRefusedTitle;
    static constexpr const char* kSwitchTitle = ClassSwitchPopup::kTitle;
    static constexpr const char* kSwitchClose = ClassSwitchPopup::kClose;
    static constexpr double kArrowDuration = 0.25;

    // `host` shows the overlays and toasts; `chosen` runs after a choice was stored.
    static std::shared_ptr<OlderClassSwitch> create(
        const std::shared_ptr<platform::View>& host, std::function<void()> chosen);
    ~OlderClassSwitch();

    // A tap on the switch: the arrow turns, then the classes are offered.
    void changeclass();
    // The classes offered without turning the arrow (an entry away from the switch).
    void open();
    // Half a turn of the arrow (animated).
    void showIndicatorInChangeClass();
    // The arrow 4 points right of the class name's text and 7 below its top.
    void placeArrow(const platform::Label& className);

    const std::shared_ptr<platform::ImageView>& arrow() const { return arrow_; }
    int32_t rotationCount() const { return rotationCount_; }
    // The user type read at the last opening.
    const std::string& type() const { return type_; }
    const std::shared_ptr<platform::ListPopup>& popup() const { return list_->popup(); }
    bool isBusy() const { return list_->isBusy(); }

private:
    OlderClassSwitch(const std::shared_ptr<platform::View>& host, std::function<void()> chosen);

    std::weak_ptr<platform::View> host_;
    std::function<void()> chosen_;
    std::shared_ptr<platform::ImageView> arrow_;
    int32_t rotationCount_ = 0;
    std::string type_;
    std::shared_ptr<ClassSwitchPopup> list_;
};

} // namespace hs
