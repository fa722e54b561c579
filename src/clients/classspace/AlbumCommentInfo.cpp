#include "clients/classspace/AlbumCommentInfo.h"

#include "platform/foundation/Json.h"

namespace hs {

AlbumCommentInfo AlbumCommentInfo::fromDict(const platform::Json& dict)
{
    AlbumCommentInfo record;
    record.username = platform::jsonText(dict, "username");
    record.comment_id = platform::jsonText(dict, "comment_id");
    record.time = platform::jsonText(dict, "time");
    record.text = platform::jsonText(dict, "text");
    record.source = platform::jsonText(dict, "source");
    record.userimage = platform::jsonText(dict, "userimage");
    return record;
}

} // namespace hs
