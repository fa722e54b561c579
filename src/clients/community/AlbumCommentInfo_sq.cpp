#include "clients/community/AlbumCommentInfo_sq.h"

#include "platform/foundation/Json.h"

namespace hs {

AlbumCommentInfo_sq AlbumCommentInfo_sq::fromDict(const platform::Json& dict)
{
    AlbumCommentInfo_sq comment;
    comment.m_strCommentId = platform::jsonText(dict, "comment_id");
    comment.m_strSource = platform::jsonText(dict, "source");
    comment.m_strContent = platform::jsonText(dict, "text");
    comment.m_strTime = platform::jsonText(dict, "time");
    comment.m_strUserId = platform::jsonText(dict, "userid");
    comment.m_strUserHeadImageUrl = platform::jsonText(dict, "userimage");
    comment.m_strName = platform::jsonText(dict, "username");
    return comment;
}

} // namespace hs
