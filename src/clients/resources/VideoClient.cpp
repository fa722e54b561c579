/*
 * Asks the video server for its list and turns the relative paths in a VideoInfo into full
 * addresses. The address helpers are static and need no instance; both address builders start from
 * videoRoot(), so they follow the configured base address.
 */
#include "clients/resources/VideoClient.h"

#include "core/ServerConfig.h"
#include "platform/foundation/Log.h"

namespace hs {

namespace {

void videoReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

VideoClient& VideoClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static VideoClient& client = *new VideoClient;
    return client;
}

VideoClient::VideoClient() : ServiceHttpClient(ServerConfig::kVideoBaseURL, "application/json") { }

ServiceHttpClient::Ptr VideoClient::getVideoList(Done<VideoList> done)
{
    return call<VideoList>(Command::plain("POST", "list", {}), ResultCheck::None,
        [done = std::move(done)](ServiceResult<VideoList> result) {
            if (!result.ok())
                platform::Log::line("get video list failure,reason = " + result.error().netError.message);
            if (done)
                done(std::move(result));
        });
}

std::string VideoClient::videoRoot()
{
    const std::string base = ServerConfig::entry(ServerConfig::kVideoBaseURL);
    const size_t scheme = base.find("://");
    const size_t hostEnd = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return base.substr(0, hostEnd);
}

std::string VideoClient::thumbnailAddress(const VideoInfo& video)
{
    return videoRoot() + "/lvs/" + video.imageUrl.value_or("");
}

std::string VideoClient::playAddress(const VideoInfo& video)
{
    std::string path = video.videoUrl.value_or("");
    videoReplaceAll(path, "/video/", "/mp4/");
    videoReplaceAll(path, ".flv", ".mp4");
    return videoRoot() + "/lvs" + path;
}

std::string VideoClient::shownTime(const std::string& createdAt)
{
    // The size test keeps the subtraction from wrapping below zero.
    if (createdAt.size() >= 2 && createdAt.compare(createdAt.size() - 2, 2, ".0") == 0)
        return createdAt.substr(0, createdAt.size() - 2);
    return createdAt;
}

} // namespace hs
