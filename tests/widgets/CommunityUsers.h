#pragma once
// Signed-in community users for the widgets that read the user's classes.
#include "clients/community/CommunityUserInfo.h"

#include <initializer_list>
#include <utility>

namespace widgetstest {

// A user in the given classes (grade name, class name).
inline hs::CommunityUserInfo communityUserInClasses(
    std::initializer_list<std::pair<const char*, const char*>> classes)
{
    hs::CommunityUserInfo user;
    user.id = "7";
    for (auto [grade, name] : classes) {
        hs::CommunityUserInfoClazz clazz;
        clazz.grade_name = grade;
        clazz.name = name;
        user.clazz.push_back(clazz);
    }
    return user;
}

} // namespace widgetstest
