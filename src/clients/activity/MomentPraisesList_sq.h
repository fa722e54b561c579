/*
 * Pairs the inherited reply fields with the praises of the same reply.
 */
#pragma once
// The praises of a moment ("getmomentpraises").
#include "clients/activity/HuoDongBaseList_sq.h"
#include "clients/activity/MomentPraisesInfo_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class MomentPraisesList_sq : public HuoDongBaseList_sq {
public:
    // Its size counts the entries in this reply, including any without a name.
    std::vector<MomentPraisesInfo_sq> momentPraisesComsList;

    static MomentPraisesList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
