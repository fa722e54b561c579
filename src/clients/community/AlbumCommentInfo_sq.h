#pragma once
// One comment on a photo of an older community album ("getalbumcomment").
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class AlbumCommentInfo_sq {
public:
    std::string m_strCommentId; // "comment_id"
    std::string m_strSource;
    std::string m_strContent; // "text"
    std::string m_strTime;
    std::string m_strUserId; // "userid"
    std::string m_strUserHeadImageUrl; // "userimage"
    std::string m_strName; // "username"

    static AlbumCommentInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
