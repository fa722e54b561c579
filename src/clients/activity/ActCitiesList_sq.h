/*
 * Declares the cities reply as the common reply base plus its cities, both filled by one fromDict
 * call.
 */
#pragma once
// The cities reply ("getactcities").
#include "clients/activity/ActCitiesInfo_sq.h"
#include "clients/activity/HuoDongBaseList_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class ActCitiesList_sq : public HuoDongBaseList_sq {
public:
    std::vector<ActCitiesInfo_sq> cityList;

    static ActCitiesList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
