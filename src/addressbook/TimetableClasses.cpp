/*
 * Derives the class list from the community user on each call and keeps no copy. An index is
 * therefore good only while the user's classes stay the same, and without a user the list is
 * empty.
 */
#include "addressbook/TimetableClasses.h"

#include "clients/addressbook/TableLessonClinet.h"
#include "clients/community/CommunityClient.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

std::vector<TimetableClasses::Entry> TimetableClasses::all()
{
    std::vector<Entry> entries;
    if (const auto& user = CommunityClient::sharedClient().userInfo())
        for (const auto& clazz : user->clazz)
            entries.push_back({std::to_string(clazz.remote_id), clazz.grade_name + clazz.name});
    return entries;
}

std::optional<TimetableClasses::Entry> TimetableClasses::at(int index)
{
    const auto entries = all();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return std::nullopt;
    return entries[static_cast<size_t>(index)];
}

std::string TimetableClasses::nameOf(const std::string& classId)
{
    for (const auto& entry : all())
        if (entry.classId == classId)
            return entry.name;
    // The stored name belongs to the stored class id alone, so it is used only when the ids match.
    if (classId == TableLessonClinet::storedClassId())
        return platform::UserDefaults::standard().stringForKey("classname");
    return {};
}

} // namespace hs
