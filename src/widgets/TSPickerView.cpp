/*
 * Shows a list of texts in a one-column picker and answers with a row number, not with the text.
 * Configuring stores the list, looks up the current entry and moves the picker to it. Confirming
 * hides the sheet, reads the picker's row and posts it under the current notification name, while
 * cancelling posts nothing.
 */
#include "widgets/TSPickerView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace hs {

using namespace platform;

const std::shared_ptr<TSPickerView>& TSPickerView::getInstance()
{
    // Never destroyed: screens keep using it until the process ends.
    static const auto* shared = new std::shared_ptr<TSPickerView>(std::make_shared<TSPickerView>());
    return *shared;
}

TSPickerView::TSPickerView() = default;

TSPickerView::TSPickerView(const std::string& title, const std::vector<std::string>& cities,
    const std::string& currentPlace, std::weak_ptr<void> delegate)
    : TSPickerView()
{
    configDataWithTitle(title, cities, currentPlace, std::move(delegate), "00");
}

TSPickerView::~TSPickerView() = default;

void TSPickerView::configDataWithTitle(const std::string& title, const std::vector<std::string>& cities,
    const std::string& currentPlace, std::weak_ptr<void> delegate, const std::string& showId)
{
    if (!beginConfiguration(title, std::move(delegate), showId))
        return;
    cities_ = cities;
    auto it = std::find(cities_.begin(), cities_.end(), currentPlace);
    // Among duplicates the first match wins. An unlisted text is remembered as -1, although the
    // picker itself moves to row 0.
    selectIndex_ = it == cities_.end() ? -1 : static_cast<int>(it - cities_.begin());
    // Overwrites a name set earlier, so a caller with its own notification must set the name after
    // configuring.
    notificationName_ = kPlaceChangedNotification;
    locatePicker()->reloadAllComponents();
    // A current text that is not listed preselects nothing: the first row shows.
    locatePicker()->selectRow(std::max(selectIndex_, 0), 0, false);
}

int TSPickerView::numberOfRowsInComponent(PickerView&, int)
{
    return static_cast<int>(cities_.size());
}

std::string TSPickerView::titleForRow(PickerView&, int row, int)
{
    return row >= 0 && row < static_cast<int>(cities_.size()) ? cities_[row] : std::string();
}

void TSPickerView::cancel()
{
    hide();
}

void TSPickerView::locate()
{
    hide();
    selectIndex_ = locatePicker()->selectedRowInComponent(0);
    // Rows count from zero, so confirming the third entry posts "2".
    NotificationCenter::defaultCenter().post(notificationName_, std::to_string(selectIndex_));
}

} // namespace hs
