/*
 * Maps one entry of a post's forwards onto a TalkForwardCommentInfo, using a table of reply keys
 * and member pointers.
 */
#include "clients/discussion/TalkForwardCommentInfo.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TalkForwardCommentInfo TalkForwardCommentInfo::fromDict(const platform::Json& dict)
{
    TalkForwardCommentInfo info;
    // Key and member names differ in places, as with "message" and m_strContent, so the row alone
    // ties them together. Both counts are kept as text.
    static const DiscussionField<TalkForwardCommentInfo> fields[] = {
        {"clazz_name", &TalkForwardCommentInfo::m_strClazzName},
        {"comment_count", &TalkForwardCommentInfo::m_strCommentCount},
        {"forward_count", &TalkForwardCommentInfo::m_strForwardCount},
        {"id", &TalkForwardCommentInfo::m_strId},
        {"message", &TalkForwardCommentInfo::m_strContent},
        {"org", &TalkForwardCommentInfo::m_strOrg},
        {"time", &TalkForwardCommentInfo::m_strTime},
        {"userName", &TalkForwardCommentInfo::m_strUserName},
        {"userimage", &TalkForwardCommentInfo::m_strUserImage},
    };
    readDiscussionFields(info, dict, fields);
    return info;
}

} // namespace hs
