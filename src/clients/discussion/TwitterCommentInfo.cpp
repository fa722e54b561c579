/*
 * Maps one comment of a reply onto a TwitterCommentInfo through a table of keys and members.
 */
#include "clients/discussion/TwitterCommentInfo.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TwitterCommentInfo TwitterCommentInfo::fromDict(const platform::Json& dict)
{
    TwitterCommentInfo info;
    // The key "userName" fills the lower-case member username; the other rows use the same name on
    // both sides.
    static const DiscussionField<TwitterCommentInfo> fields[] = {
        {"userName", &TwitterCommentInfo::username},
        {"comment_id", &TwitterCommentInfo::comment_id},
        {"time", &TwitterCommentInfo::time},
        {"text", &TwitterCommentInfo::text},
        {"userimage", &TwitterCommentInfo::userimage},
    };
    readDiscussionFields(info, dict, fields);
    return info;
}

} // namespace hs
