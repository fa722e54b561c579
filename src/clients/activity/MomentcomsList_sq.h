#pragma once
// The comments of a moment ("getmomentcoms").
#include "clients/activity/HuoDongBaseList_sq.h"
#include "clients/activity/MomentcomsInfo_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class MomentcomsList_sq : public HuoDongBaseList_sq {
public:
    std::vector<MomentcomsInfo_sq> momentComsList;

    static MomentcomsList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
