/*
 * Turns a list into names for the shared sheet and turns the sheet's answer back into an index of
 * that list. Callers open the sheet with showSharedSheet, listen for the notification they named,
 * and pass it to row with their list's size.
 */
#include "activity/WorkChoice.h"

#include "platform/foundation/NotificationCenter.h"
#include "widgets/TSPickerView.h"

#include <charconv>

namespace hs {

// One name per entry, in order and with none left out; otherwise the sheet's row would point at
// the wrong entry.
std::vector<std::string> WorkChoice::names(const std::vector<ActsInfo_sq>& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(entry.m_strActName.text());
    return out;
}

std::vector<std::string> WorkChoice::names(const std::vector<ActtypesInfo_sq>& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(entry.m_strTypeName.text());
    return out;
}

std::vector<std::string> WorkChoice::names(const std::vector<ActCitiesInfo_sq>& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(entry.m_strCityName.text());
    return out;
}

// Built like a server entry, so it can stand in the same list and be chosen by row. Only id and
// name are set.
ActsInfo_sq WorkChoice::allActivities()
{
    ActsInfo_sq all;
    all.m_strActId = kAllId;
    all.m_strActName = kAll;
    return all;
}

ActtypesInfo_sq WorkChoice::allWorkTypes()
{
    ActtypesInfo_sq all;
    all.m_strTypeId = kAllId;
    all.m_strTypeName = kAll;
    return all;
}

ActCitiesInfo_sq WorkChoice::allPlaces()
{
    ActCitiesInfo_sq all;
    all.m_strCityId = kAllId;
    all.m_strCityName = kAll;
    return all;
}

void WorkChoice::showSharedSheet(const std::string& title, const std::vector<std::string>& names,
    const std::string& current, std::weak_ptr<void> delegate, const std::string& notification, platform::View& view)
{
    const auto& sheet = TSPickerView::getInstance();
    // An earlier opening (here or on another screen) may not have been closed:
    // the sheet keeps a configuration of the same show id, so this one starts afresh.
    sheet->hidden();
    sheet->configDataWithTitle(title, names, current, std::move(delegate), notification);
    sheet->setNotificationName(notification);
    sheet->showInView(view, 0);
}

// With a count of 3, "2" gives 2, while "3", "-1", "2a" and an empty text give nothing.
std::optional<size_t> WorkChoice::row(const platform::Notification& notification, size_t count)
{
    const std::string text = notification.objectText();
    long long index = -1;
    // from_chars stops at the first character that is no digit and still reports success, hence
    // the check that it reached the end. A number too large for long long comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (error != std::errc() || end != text.data() + text.size() || index < 0
        || static_cast<unsigned long long>(index) >= count)
        return std::nullopt;
    return static_cast<size_t>(index);
}

} // namespace hs
