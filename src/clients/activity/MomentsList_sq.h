#pragma once
// The highlight moments of an event ("getmoments").
#include "clients/activity/HuoDongBaseList_sq.h"
#include "clients/activity/MomentsInfo_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class MomentsList_sq : public HuoDongBaseList_sq {
public:
    std::vector<MomentsInfo_sq> momentsList;

    static MomentsList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
