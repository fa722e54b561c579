#include "clients/classspace/AlbumDetailInfo.h"

#include "platform/foundation/Json.h"

namespace hs {

AlbumDetailInfo AlbumDetailInfo::fromDict(const platform::Json& dict)
{
    AlbumDetailInfo record;
    record.aid = platform::jsonText(dict, "aid");
    record.pid = platform::jsonText(dict, "pid");
    record.uid = platform::jsonText(dict, "uid");
    record.url_tiny = platform::jsonText(dict, "url_tiny");
    record.url_head = platform::jsonText(dict, "url_head");
    record.url_large = platform::jsonText(dict, "url_large");
    record.caption = platform::jsonText(dict, "caption");
    record.time = platform::jsonText(dict, "time");
    record.comment_count = platform::jsonText(dict, "comment_count");
    record.source = platform::jsonText(dict, "source");
    return record;
}

} // namespace hs
