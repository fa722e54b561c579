/*
 * Turns the video server's reply into a VideoList, reading the code through a field table and the
 * videos from msg.
 */
#include "clients/resources/VideoList.h"

#include "clients/resources/ReplyTextFields.h"

namespace hs {

VideoList VideoList::fromDict(const platform::Json& dict)
{
    static const ReplyTextField<VideoList> fields[] = {{"code", &VideoList::code}};
    VideoList reply;
    readReplyTextFields(dict, reply, fields);
    // The pointer is tested first because it is null without the key.
    if (const platform::Json* videos = platform::jsonFind(dict, "msg"); videos && videos->is_array())
        for (const auto& video : *videos)
            if (video.is_object())
                reply.list.push_back(VideoInfo::fromDict(video));
    return reply;
}

} // namespace hs
