#pragma once
// The reply of every activity command that changes something (a ticket, a room
// message, a vote, a comment, a praise, an upload): status and description only.
#include "clients/activity/HuoDongBaseList_sq.h"

namespace hs {

class HuoDongUsual_sq : public HuoDongBaseList_sq {
public:
    static HuoDongUsual_sq fromDict(const platform::Json& reply);
};

} // namespace hs
