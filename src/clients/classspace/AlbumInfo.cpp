#include "clients/classspace/AlbumInfo.h"

#include "platform/foundation/Json.h"

namespace hs {

AlbumInfo AlbumInfo::fromDict(const platform::Json& dict)
{
    AlbumInfo record;
    record.aid = platform::jsonText(dict, "aid");
    record.url = platform::jsonText(dict, "url");
    record.uid = platform::jsonText(dict, "uid");
    record.name = platform::jsonText(dict, "name");
    record.create_time = platform::jsonText(dict, "create_time");
    record.description = platform::jsonText(dict, "description");
    record.size = platform::jsonText(dict, "size");
    return record;
}

} // namespace hs
