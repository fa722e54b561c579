/*
 * Pairs a vector of activity records with the inherited status and description, so a caller gets
 * both in one value.
 */
#pragma once
// The activities reply ("getacts").
#include "clients/activity/ActsInfo_sq.h"
#include "clients/activity/HuoDongBaseList_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class ActsList_sq : public HuoDongBaseList_sq {
public:
    std::vector<ActsInfo_sq> actsList;

    static ActsList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
