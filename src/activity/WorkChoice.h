#pragma once
// The list choices of the works screens (activity, work type, place): the
// shared list sheet opened with a list's names, and the sheet's answer read
// back as a row of that list. The sheet answers by broadcast to every screen
// that listens, so a row may belong to another screen's list: a row that is
// no number or lies outside the list is no choice.
#include "clients/activity/ActCitiesInfo_sq.h"
#include "clients/activity/ActsInfo_sq.h"
#include "clients/activity/ActtypesInfo_sq.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct Notification;
class View;
} // namespace platform

namespace hs {

class WorkChoice {
public:
    static constexpr const char* kAll = "全部";
    static constexpr const char* kAllId = "0";
    static constexpr const char* kActivityTitle = "切换活动";
    static constexpr const char* kWorkTypeTitle = "切换作品";
    static constexpr const char* kPlaceTitle = "切换地点";
    static constexpr const char* kActivityNotification = "HuoDongChangedNotification";
    static constexpr const char* kWorkTypeNotification = "ZuoPingTypeChangedNotification";
    static constexpr const char* kPlaceNotification = "PlaceChangedNotification";

    static std::vector<std::string> names(const std::vector<ActsInfo_sq>& list);
    static std::vector<std::string> names(const std::vector<ActtypesInfo_sq>& list);
    static std::vector<std::string> names(const std::vector<ActCitiesInfo_sq>& list);

    // "全部" with id "0", put before the server's entries.
    static ActsInfo_sq allActivities();
    static ActtypesInfo_sq allWorkTypes();
    static ActCitiesInfo_sq allPlaces();

    // Configures the shared sheet (show id and answer name `notification`) and shows it in `view`.
    static void showSharedSheet(const std::string& title, const std::vector<std::string>& names,
        const std::string& current, std::weak_ptr<void> delegate, const std::string& notification,
        platform::View& view);

    // The answer's row within a list of `count` entries.
    static std::optional<size_t> row(const platform::Notification& notification, size_t count);
};

} // namespace hs
