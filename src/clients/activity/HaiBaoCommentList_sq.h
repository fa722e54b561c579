/*
 * Joins the posters to the inherited status and description, so a screen can check the status
 * before it uses the list.
 */
#pragma once
// The posters reply ("getactposters").
#include "clients/activity/HaiBaoCommentInfo_sq.h"
#include "clients/activity/HuoDongBaseList_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class HaiBaoCommentList_sq : public HuoDongBaseList_sq {
public:
    std::vector<HaiBaoCommentInfo_sq> haiBaoList;

    static HaiBaoCommentList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
