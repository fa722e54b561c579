/*
 * Maps one post of a reply onto a TwiterInfo through a table, with the forwarded post's values in
 * the o_ members. Times and counts are stored as read, without the trimming and count text that
 * TalkInfo adds.
 */
#include "clients/discussion/TwiterInfo.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TwiterInfo TwiterInfo::fromDict(const platform::Json& dict)
{
    TwiterInfo info;
    // Keys must match the reply letter for letter: the post's author is "userName" but the
    // forwarded one's is "o_username". The ids "id" and "o_id" go to twid and o_twid, and the
    // latter decides `isForward`.
    static const DiscussionField<TwiterInfo> fields[] = {
        {"comment_count", &TwiterInfo::comment_count},
        {"forward_count", &TwiterInfo::forward_count},
        {"message", &TwiterInfo::message},
        {"time", &TwiterInfo::time},
        {"id", &TwiterInfo::twid},
        {"userName", &TwiterInfo::username},
        {"org", &TwiterInfo::org},
        {"userimage", &TwiterInfo::userimage},
        {"imgurl", &TwiterInfo::imgurl},
        {"clazz_name", &TwiterInfo::clazz_name},
        {"o_comment_count", &TwiterInfo::o_comment_count},
        {"o_forward_count", &TwiterInfo::o_forward_count},
        {"o_message", &TwiterInfo::o_message},
        {"o_time", &TwiterInfo::o_time},
        {"o_username", &TwiterInfo::o_username},
        {"o_org", &TwiterInfo::o_org},
        {"o_imgurl", &TwiterInfo::o_imgurl},
        {"o_clazz_name", &TwiterInfo::o_clazz_name},
        {"o_id", &TwiterInfo::o_twid},
    };
    readDiscussionFields(info, dict, fields);
    return info;
}

} // namespace hs
