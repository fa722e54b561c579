/*
 * Reads one post from a reply and keeps its derived texts in step. Plain fields go through a table
 * straight into public members, while counts and times go through setters because they need more
 * work than a copy. The two count setters share the count text, which is built once both counts
 * are present.
 */
#include "clients/discussion/TalkInfo.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

namespace {

// Keeps "not sent" apart from an empty text: an absent key or a JSON null gives nothing, while any
// other value becomes text and counts as known.
std::optional<std::string> talkCount(const platform::Json& dict, const char* key)
{
    const platform::Json* value = platform::jsonFind(dict, key);
    if (!value || value->is_null())
        return std::nullopt;
    return platform::jsonText(*value);
}

} // namespace

void TalkInfo::setCommentCount(std::optional<std::string> count)
{
    // Nothing and an empty string compare as different, so a first empty count still gets through.
    if (count == commentCount_)
        return;
    commentCount_ = std::move(count);
    refreshCountText();
}

void TalkInfo::setForwardCount(std::optional<std::string> count)
{
    if (count == forwardCount_)
        return;
    forwardCount_ = std::move(count);
    refreshCountText();
}

void TalkInfo::refreshCountText()
{
    // With only one count known the text stays as it was. Comments "3" and forwards "2" give
    // "转发(2) 评论(3)", forwards first.
    if (commentCount_ && forwardCount_)
        countText_ = "转发(" + *forwardCount_ + ") 评论(" + *commentCount_ + ")";
}

void TalkInfo::setTime(const std::string& time)
{
    time_ = discussionTimeTrimmed(time, 3);
}

void TalkInfo::setO_time(const std::string& time)
{
    oTime_ = discussionTimeTrimmed(time, 3);
}

TalkInfo TalkInfo::fromDict(const platform::Json& dict)
{
    TalkInfo info;
    static const DiscussionField<TalkInfo> fields[] = {
        {"clazz_name", &TalkInfo::m_strClazzName},
        {"id", &TalkInfo::m_strId},
        {"imgurl", &TalkInfo::m_strImageUrl},
        {"message", &TalkInfo::m_strMessage},
        {"o_clazz_name", &TalkInfo::m_strO_clazzName},
        {"o_comment_count", &TalkInfo::m_strO_commentCount},
        {"o_forward_count", &TalkInfo::m_strO_forwardCount},
        {"o_id", &TalkInfo::m_strO_id},
        {"o_imgurl", &TalkInfo::m_strO_imageUrl},
        {"o_message", &TalkInfo::m_strO_message},
        {"o_org", &TalkInfo::m_strO_org},
        {"o_userid", &TalkInfo::m_strO_userId},
        {"o_userimage", &TalkInfo::m_strO_userImage},
        {"o_username", &TalkInfo::m_strO_userName},
        {"org", &TalkInfo::m_strOrg},
        {"userName", &TalkInfo::m_strUserName},
        {"userid", &TalkInfo::m_strUserId},
        {"userimage", &TalkInfo::m_strUserImage},
    };
    readDiscussionFields(info, dict, fields);
    // The first setter finds the forward count still unset and leaves the text empty; the second
    // completes it.
    info.setCommentCount(talkCount(dict, "comment_count"));
    info.setForwardCount(talkCount(dict, "forward_count"));
    info.setTime(platform::jsonText(dict, "time"));
    info.setO_time(platform::jsonText(dict, "o_time"));
    return info;
}

} // namespace hs
