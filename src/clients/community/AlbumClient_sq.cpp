#include "clients/community/AlbumClient_sq.h"

#include "core/ImageUtility.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"

namespace hs {

using platform::FormFields;
using platform::Json;

namespace {

std::string albumSqPageSize(int page)
{
    return std::to_string(AlbumClient_sq::kPageSize * static_cast<long long>(page));
}

std::string albumSqClassId()
{
    // Read at every request: a class switch takes effect at once.
    return LoginerUtil::clazzIdOfCurrentUser().value_or("");
}

} // namespace

AlbumClient_sq& AlbumClient_sq::sharedClient()
{
    static AlbumClient_sq* client = new AlbumClient_sq; // lives for the process
    return *client;
}

AlbumClient_sq::AlbumClient_sq() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

AlbumClient_sq::Ptr AlbumClient_sq::getalbums(int page, Done<AlbumList_sq> done)
{
    return call<AlbumList_sq>(Command::service("getalbums",
                                  {{"msgid", "0"}, {"page_size", albumSqPageSize(page)}, {"clazz_id", albumSqClassId()}}),
        ResultCheck::None, std::move(done));
}

AlbumClient_sq::Ptr AlbumClient_sq::getalbumDetail(
    int page, const std::string& aid, const std::string& pids, Done<AlbumDetailList_sq> done)
{
    return call<AlbumDetailList_sq>(Command::service("getalbumsdetail",
                                        {{"aid", aid}, {"pids", pids}, {"msgid", "0"},
                                            {"page_size", albumSqPageSize(page)}, {"clazz_id", albumSqClassId()}}),
        ResultCheck::None, std::move(done));
}

AlbumClient_sq::Ptr AlbumClient_sq::albumcommentlist(
    int page, const std::string& photoId, long long msgId, Done<AlbumCommentList_sq> done)
{
    const std::string aid = platform::UserDefaults::standard().stringForKey("aid");
    return call<AlbumCommentList_sq>(Command::service("getalbumcomment",
                                         {{"aid", aid}, {"msgid", std::to_string(msgId)},
                                             {"page_size", albumSqPageSize(page)}, {"photo_id", photoId}}),
        ResultCheck::None, std::move(done));
}

AlbumClient_sq::Ptr AlbumClient_sq::addalbumcomment(
    const std::string& photoId, const std::string& content, Done<ResultMsg> done)
{
    return call<ResultMsg>(Command::service("addalbumcomment",
                               {{"photo_id", photoId}, {"content", content},
                                   {"username", LoginerUtil::nameOfCurrentLoginer().value_or("")},
                                   {"sendorigin", kSendOrigin}}),
        ResultCheck::None, std::move(done));
}

platform::ImagePtr AlbumClient_sq::fixOrientation(const platform::ImagePtr& picture)
{
    return ImageUtility::fixOrientation(picture);
}

template<class T>
AlbumClient_sq::Ptr AlbumClient_sq::upload(const std::string& commandType, const FormFields& fields,
    const std::string& fileName, const std::string& mimeType, const std::vector<std::uint8_t>& jpeg, Done<T> done)
{
    auto extend = ServiceEnvelope::extendFor(ServiceEnvelope::storedServiceToken());
    if (!extend)
        return failCall(std::move(done), "The request could not be enciphered.");
    if (jpeg.empty())
        return failCall(std::move(done), "The picture has no pixels.");
    platform::MultipartFormData form(ServiceEnvelope::kMultipartBoundary);
    form.appendField("commandtype", commandType);
    for (const auto& [name, value] : fields)
        form.appendField(name, value);
    form.appendField("origin", ServerConfig::entry(ServerConfig::kRequestOrigin));
    form.appendField("extend", *extend);
    form.appendFile(kFilePart, fileName, mimeType, std::string(jpeg.begin(), jpeg.end()));
    refreshBaseURL();
    // Any body counts as a reply: one that is no JSON reads as a record without values.
    return callRaw<T>(multipartFormRequest("POST", ServerConfig::entry(ServerConfig::kTerminalPath), form),
        std::move(done), [](const Json& reply) -> std::optional<T> { return T::fromDict(reply); });
}

AlbumClient_sq::Ptr AlbumClient_sq::profileimage(const platform::ImagePtr& picture, Done<ResultMsg> done)
{
    std::vector<std::uint8_t> jpeg;
    if (picture) {
        // Through JPEG once, then upright, then the bytes sent.
        auto compressed = platform::Image::fromData(picture->jpegData(kAvatarQuality));
        if (auto upright = fixOrientation(compressed ? compressed : picture))
            jpeg = upright->jpegData(kAvatarQuality);
    }
    // JPEG bytes under the PNG type, as the service has always taken them.
    return upload<ResultMsg>("send_avatar", {}, "news_image.jpg", "image/png", jpeg, std::move(done));
}

AlbumClient_sq::Ptr AlbumClient_sq::uploadPic(const platform::ImagePtr& picture, const std::string& caption,
    const std::string& albumId, Done<IMUploadResult_sq> done)
{
    std::vector<std::uint8_t> jpeg;
    if (auto upright = fixOrientation(picture))
        jpeg = upright->jpegData(kPhotoQuality);
    return upload<IMUploadResult_sq>("send_photo",
        {{"caption", caption}, {"aid", albumId}, {"clazz_id", albumSqClassId()},
            {"username", LoginerUtil::nameOfCurrentLoginer().value_or("")}, {"sendorigin", kSendOrigin}},
        "upload.jpg", "image/jpg", jpeg, std::move(done));
}

} // namespace hs
