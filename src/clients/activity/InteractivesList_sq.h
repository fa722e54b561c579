/*
 * Joins the inherited reply fields with the rooms of the same reply.
 */
#pragma once
// The interaction rooms ("getinteractives").
#include "clients/activity/HuoDongBaseList_sq.h"
#include "clients/activity/InteractivesInfo_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class InteractivesList_sq : public HuoDongBaseList_sq {
public:
    // Empty both for an empty "msglist" and for a missing one.
    std::vector<InteractivesInfo_sq> interActivesList;

    static InteractivesList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
