/*
 * Pairs the inherited reply fields with the notices of the same reply.
 */
#pragma once
// The activity notices ("getnotices").
#include "clients/activity/HuoDongBaseList_sq.h"
#include "clients/activity/NoticesInfo_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class NoticesList_sq : public HuoDongBaseList_sq {
public:
    // An empty vector does not tell an empty list from an absent one.
    std::vector<NoticesInfo_sq> noticesList;

    static NoticesList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
