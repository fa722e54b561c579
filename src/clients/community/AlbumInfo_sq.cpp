/*
 * Builds one album record by copying ten texts out of a JSON object, without refusing a reply that
 * lacks some of them.
 */
#include "clients/community/AlbumInfo_sq.h"

#include "platform/foundation/Json.h"

namespace hs {

AlbumInfo_sq AlbumInfo_sq::fromDict(const platform::Json& dict)
{
    AlbumInfo_sq album;
    album.aid = platform::jsonText(dict, "aid");
    album.url = platform::jsonText(dict, "url");
    album.uid = platform::jsonText(dict, "uid");
    album.name = platform::jsonText(dict, "name");
    album.create_time = platform::jsonText(dict, "create_time");
    album.upload_time = platform::jsonText(dict, "upload_time");
    album.location = platform::jsonText(dict, "location");
    // This and the comment count stay texts, so a caller that wants to calculate with them has to
    // convert them first.
    album.size = platform::jsonText(dict, "size");
    album.comment_count = platform::jsonText(dict, "comment_count");
    album.desc = platform::jsonText(dict, "description");
    return album;
}

} // namespace hs
