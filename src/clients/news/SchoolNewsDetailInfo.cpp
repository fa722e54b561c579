/*
 * Copies one news record into text fields and notes separately whether its picture was sent as
 * null.
 */
#include "clients/news/SchoolNewsDetailInfo.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

SchoolNewsDetailInfo SchoolNewsDetailInfo::fromDict(const platform::Json& dict)
{
    SchoolNewsDetailInfo info;
    info.news_id = platform::jsonText(dict, "news_id");
    info.news_name = platform::jsonText(dict, "news_name");
    info.News_content = platform::jsonText(dict, "news_content");
    const platform::Json* image = platform::jsonFind(dict, "image_url");
    // Taken from the raw value because jsonText gives "" for null and for an absent key alike; an
    // absent key finds no value and leaves the flag false.
    info.imageIsNull = image && image->is_null();
    info.Image_url = platform::jsonText(dict, "image_url");
    info.Insert_time = platform::jsonText(dict, "insert_time");
    info.User_name = platform::jsonText(dict, "user_name");
    return info;
}

} // namespace hs
