/*
 * Keeps ids as plain strings and the remaining values with their kind.
 */
#pragma once
// One comment on a highlight moment.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class MomentcomsInfo_sq {
public:
    // Empty in a default-built record; after fromDict it holds at least "0".
    std::string m_strReplyId;
    HuoDongValue m_strReplyUsername;
    HuoDongValue m_strReplyContent;
    HuoDongValue m_strReplyTime;
    HuoDongValue m_strUserAvatar;
    std::string m_strReplyUserid;

    static MomentcomsInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
