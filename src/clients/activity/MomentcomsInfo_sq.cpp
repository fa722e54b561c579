/*
 * Reads one comment: the two ids become decimal text, the other values stay as they came.
 */
#include "clients/activity/MomentcomsInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

MomentcomsInfo_sq MomentcomsInfo_sq::fromDict(const platform::Json& dict)
{
    MomentcomsInfo_sq record;
    // Comes out as "0" when the key is missing, null or not numeric, so "0" also stands for no id.
    record.m_strReplyId = HuoDongReading::integerText(dict, "replyid");
    record.m_strReplyUsername = HuoDongReading::unchanged(dict, "replyusername");
    record.m_strReplyContent = HuoDongReading::unchanged(dict, "replycontent");
    record.m_strReplyTime = HuoDongReading::unchanged(dict, "replytime");
    record.m_strUserAvatar = HuoDongReading::unchanged(dict, "user_avatar");
    record.m_strReplyUserid = HuoDongReading::integerText(dict, "reply_userid");
    return record;
}

} // namespace hs
