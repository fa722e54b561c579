/*
 * Reads a news list entry and splits its time text at the first blank: "2024-05-01 08:30" gives
 * the day "2024-05-01" and the time " 08:30".
 */
#include "clients/news/SchoolNewsInfo.h"

#include "platform/foundation/Json.h"

namespace hs {

std::string SchoolNewsInfo::day() const
{
    return Insert_time.substr(0, Insert_time.find(' '));
}

std::string SchoolNewsInfo::timeOfDay() const
{
    const size_t blank = Insert_time.find(' ');
    // The check is needed because substr would throw when started at npos.
    return blank == std::string::npos ? std::string() : Insert_time.substr(blank);
}

SchoolNewsInfo SchoolNewsInfo::fromDict(const platform::Json& dict)
{
    SchoolNewsInfo info;
    info.news_id = platform::jsonText(dict, "news_id");
    info.news_name = platform::jsonText(dict, "news_name");
    info.Insert_time = platform::jsonText(dict, "insert_time");
    return info;
}

} // namespace hs
