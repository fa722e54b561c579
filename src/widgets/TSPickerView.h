#pragma once
// The list sheet: picks one entry of a list of texts at the bottom of a
// caller's view and answers through the notification the caller names
// (default "PlaceChangedNotification") with the chosen row as decimal text.
// A configuration runs only when its show identity differs from the last one's.
#include "widgets/PickerSheet.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class TSPickerView : public PickerSheet {
public:
    static constexpr const char* kPlaceChangedNotification = "PlaceChangedNotification";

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

    // Hides; no answer.
    void cancel() override;
    void locate() override;

    const std::vector<std::string>& cities() const { return cities_; }
    void setCities(std::vector<std::string> cities) { cities_ = std::move(cities); }
    // Row to preselect; after confirming, the chosen row (-1: the current text was not listed).
    int selectIndex() const { return selectIndex_; }

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int numberOfRowsInComponent(platform::PickerView&, int) override;
    std::string titleForRow(platform::PickerView&, int row, int component) override;

private:
    std::vector<std::string> cities_;
    int selectIndex_ = 0;
    std::string notificationName_ = kPlaceChangedNotification;
};

} // namespace hs
