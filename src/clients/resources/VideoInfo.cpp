/*
 * Fills a VideoInfo from one JSON object by handing readReplyTextFields a table that pairs each
 * reply key with its member.
 */
#include "clients/resources/VideoInfo.h"

#include "clients/resources/ReplyTextFields.h"

namespace hs {

VideoInfo VideoInfo::fromDict(const platform::Json& dict)
{
    // Static, so the table is set up once and shared by later calls.
    static const ReplyTextField<VideoInfo> fields[] = {
        {"title", &VideoInfo::title},
        {"imageUrl", &VideoInfo::imageUrl},
        {"createdAt", &VideoInfo::createdAt},
        {"videoUrl", &VideoInfo::videoUrl},
        {"description", &VideoInfo::description},
        {"froms", &VideoInfo::froms},
    };
    VideoInfo video;
    readReplyTextFields(dict, video, fields);
    return video;
}

} // namespace hs
