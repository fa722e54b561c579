#pragma once
// What the two picker sheets share: a bar with a cancel button, a title and a
// confirm button over a picker, 320 by 260 points, shown at the bottom of a
// caller's view and faded out when hidden. A sheet is configured with a show
// identity; the sheets run a configuration only when it differs from the last.
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace hs {

class PickerSheet : public platform::View,
                    public platform::PickerViewDataSource,
                    public platform::PickerViewDelegate {
public:
    static constexpr double kSheetHeight = 260;
    static constexpr double kTransitionDuration = 0.3;

    ~PickerSheet() override;

    // Already showing: only reloads the picker.
    void showInView(platform::View& view, int contentOffset);
    // As cancel.
    void hidden();
    // The bar's buttons.
    virtual void cancel() = 0;
    virtual void locate() = 0;

    bool isCurrentShow() const { return isCurrentShow_; }
    const std::string& showIdForSelf() const { return showIdForSelf_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::PickerView>& locatePicker() const { return locatePicker_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::Button>& locateButton() const { return locateButton_; }

    // Drops the last character (a whole UTF-8 sequence) of a text.
    static std::string withoutLastCharacter(const std::string& text);

protected:
    PickerSheet();

    // False when `showId` is the last configuration's; otherwise records it,
    // the delegate and the title, and makes this sheet the picker's source.
    bool beginConfiguration(const std::string& title, std::weak_ptr<void> delegate, const std::string& showId);
    // Fades out and leaves the superview, unless shown again meanwhile.
    void hide();

private:
    bool isCurrentShow_ = false;
    std::string showIdForSelf_;
    std::weak_ptr<void> delegate_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::PickerView> locatePicker_;
    std::shared_ptr<platform::Button> cancelButton_;
    std::shared_ptr<platform::Button> locateButton_;
    // Lends the picker a weak handle on this sheet as its data source and delegate.
    std::shared_ptr<int> pickerAnchor_ = std::make_shared<int>(0);
};

} // namespace hs
