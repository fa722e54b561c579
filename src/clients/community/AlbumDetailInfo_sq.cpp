/*
 * Builds one photo record by copying ten texts out of a JSON object, each from the key that bears
 * the field's own name. Nothing is checked or converted, so an absent key leaves its field empty
 * and a record always comes back.
 */
#include "clients/community/AlbumDetailInfo_sq.h"

#include "platform/foundation/Json.h"

namespace hs {

AlbumDetailInfo_sq AlbumDetailInfo_sq::fromDict(const platform::Json& dict)
{
    AlbumDetailInfo_sq photo;
    photo.aid = platform::jsonText(dict, "aid");
    photo.caption = platform::jsonText(dict, "caption");
    photo.comment_count = platform::jsonText(dict, "comment_count");
    photo.pid = platform::jsonText(dict, "pid");
    photo.time = platform::jsonText(dict, "time");
    photo.uid = platform::jsonText(dict, "uid");
    photo.url_head = platform::jsonText(dict, "url_head");
    photo.url_large = platform::jsonText(dict, "url_large");
    photo.url_tiny = platform::jsonText(dict, "url_tiny");
    photo.source = platform::jsonText(dict, "source");
    return photo;
}

} // namespace hs
