#pragma once
// The video server's client on the video base address ("<root>/lvs/resource/video"):
// the list of videos, and the addresses of a video's thumbnail and film on the
// server's root (the base address's scheme, host and port).
#include "clients/resources/VideoList.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class VideoClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static VideoClient& sharedClient();

    // POST "list" without fields; the whole list, whatever its "code".
    Ptr getVideoList(Done<VideoList> done);

    // "http://host:port" of the video base address.
    static std::string videoRoot();
    // The root, "/lvs/" and the thumbnail's path.
    static std::string thumbnailAddress(const VideoInfo& video);
    // The root, "/lvs" and the film's path with every "/video/" made "/mp4/" and
    // then every ".flv" made ".mp4" (the server keeps MP4 copies there).
    static std::string playAddress(const VideoInfo& video);
    // A creation time without its trailing ".0" (texts shorter than two kept).
    static std::string shownTime(const std::string& createdAt);

    VideoClient(const VideoClient&) = delete;
    VideoClient& operator=(const VideoClient&) = delete;

private:
    VideoClient();
};

} // namespace hs
