/*
 * Pairs the inherited reply fields with the works of the same reply.
 */
#pragma once
// The works ("getworks", "searchworks").
#include "clients/activity/HuoDongBaseList_sq.h"
#include "clients/activity/WorkInfo_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class WorkList_sq : public HuoDongBaseList_sq {
public:
    // Stays empty when "msglist" is missing, null or no list.
    std::vector<WorkInfo_sq> workList;

    static WorkList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
