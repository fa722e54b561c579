#pragma once
// The user-centre commands of the daily lucky draw, in the shape of the
// user-centre client's: the day's status, the day's menu of pages, one draw and
// the draws left. Replies arrive raw (they carry "ret" and "msg"); while a
// review account is signed in no callback runs.
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class DailyDrawCommands {
public:
    using Done = std::function<void(ServiceResult<platform::Json>)>;
    using Ptr = ServiceHttpClient::Ptr;

    static Ptr isMojingEnd(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
    static Ptr getMoJinMenu(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
    static Ptr moJinChouJiang(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
    // "mojinChoujiang2"
    static Ptr getMOjinLeftTimes(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
};

} // namespace hs
