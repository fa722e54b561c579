#pragma once
// A ticket list with the state as a number; no status.
#include "clients/activity/HuoDongValue.h"
#include "clients/activity/UserticketInfo_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class UserticketList_sq {
public:
    HuoDongValue m_strDesc;
    std::vector<UserticketInfo_sq> ticketList;

    static UserticketList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
