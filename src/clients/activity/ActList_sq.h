#pragma once
// The events and the user's tickets ("getevents", "getusertickets").
#include "clients/activity/ActInfo_sq.h"
#include "clients/activity/HuoDongBaseList_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class ActList_sq : public HuoDongBaseList_sq {
public:
    std::vector<ActInfo_sq> actList;

    static ActList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
