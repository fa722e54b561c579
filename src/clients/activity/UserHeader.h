#pragma once
// The community platform's answer to a user lookup: the community user id and
// number of the first entry of "info".
#include "clients/activity/HuoDongBaseList_sq.h"

#include <optional>
#include <string>

namespace hs {

class UserHeader : public HuoDongBaseList_sq {
public:
    std::optional<std::string> userId;
    std::optional<std::string> numbers;

    static UserHeader fromDict(const platform::Json& reply);
};

} // namespace hs
