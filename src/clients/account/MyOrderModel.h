#pragma once
// One service the user's phone number subscribes to. "state": "a" being
// ordered, "g" being cancelled, anything else settled.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class MyOrderModel {
public:
    std::string appId;
    std::string appName;
    std::string appLogoUrl; // a path below the logo site
    std::string state;
    std::string boss_fee; // yuan a month

    static MyOrderModel fromDict(const platform::Json& dict);
    // A change is pending: no unsubscribing until it has gone through.
    bool isPending() const { return state == "a" || state == "g"; }
};

} // namespace hs
