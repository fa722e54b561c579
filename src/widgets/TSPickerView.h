#pragma once
// The list sheet: picks one entry of a list of texts at the bottom of a
// caller's view and answers through the notification the caller names
// (default "PlaceChangedNotification") with the chosen row as decimal text.
// A configuration runs only when its show identity differs from the last one's.
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace hs {

class TSPickerView : public platform::View,
                     public platform::PickerViewDataSource,
                     public platform::PickerViewDelegate {
public:
    static constexpr const char* kPlaceChangedNotification = "PlaceChangedNotification";
    static constexpr double kSheetHeight = 260;
    static constexpr double kTransitionDuration = 0.3;

    // The shared sheet, kept for the life of the process.
    static const std::shared_ptr<TSPickerView>& getInstance();

    TSPickerView();
    // A separate sheet, configured at once with show identity "00".
    TSPickerView(const std::string& title, const std::vector<std::string>& cities,
        const std::string& currentPlace, std::weak_ptr<void> delegate);
    ~TSPickerView() override;

    // Also resets the notification name to "PlaceChangedNotification".
    void configDataWithTitle(const std::string& title, const std::vector<std::string>& cities,
        const std::string& currentPlace, std::weak_ptr<void> delegate, const std::string& showId);
    const std::string& notificationName() const { return notificationName_; }
    void setNotificationName(const std::string& name) { notificationName_ = name; }

    void showInView(platform::View& view, int contentOffset);
    // As cancel.
    void hidden();
    // Hides; no answer.
    void cancel();
    void locate();

    const std::vector<std::string>& cities() const { return cities_; }
    void setCities(std::vector<std::string> cities) { cities_ = std::move(cities); }
    // Row to preselect; after confirming, the chosen row (-1: the current text was not listed).
    int selectIndex() const { return selectIndex_; }
    bool isCurrentShow() const { return isCurrentShow_; }
    const std::string& showIdForSelf() const { return showIdForSelf_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::PickerView>& locatePicker() const { return locatePicker_; }

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int numberOfRowsInComponent(platform::PickerView&, int) override;
    std::string titleForRow(platform::PickerView&, int row, int component) override;

private:
    void hide();

    std::vector<std::string> cities_;
    int selectIndex_ = 0;
    bool isCurrentShow_ = false;
    std::string showIdForSelf_;
    std::string notificationName_ = kPlaceChangedNotification;
    std::weak_ptr<void> delegate_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::PickerView> locatePicker_;
    std::shared_ptr<platform::Button> cancelButton_;
    std::shared_ptr<platform::Button> locateButton_;
    std::shared_ptr<int> pickerAnchor_ = std::make_shared<int>(0);
};

} // namespace hs
