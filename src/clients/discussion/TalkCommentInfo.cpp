/*
 * Maps one comment object of a reply onto a TalkCommentInfo through a table of keys and members.
 */
#include "clients/discussion/TalkCommentInfo.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TalkCommentInfo TalkCommentInfo::fromDict(const platform::Json& dict)
{
    TalkCommentInfo info;
    // Static, so the table is built once and shared by all calls. A new field needs a member and a
    // row here.
    static const DiscussionField<TalkCommentInfo> fields[] = {
        {"comment_id", &TalkCommentInfo::comment_id},
        {"text", &TalkCommentInfo::text},
        {"time", &TalkCommentInfo::time},
        {"userName", &TalkCommentInfo::userName},
        {"userimage", &TalkCommentInfo::userURL},
        {"userid", &TalkCommentInfo::userID},
    };
    readDiscussionFields(info, dict, fields);
    return info;
}

} // namespace hs
