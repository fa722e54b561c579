/*
 * Sends one picture to the discussion's upload command as a multipart request and reports back
 * through a single callback. `post` encodes the picture first, so an unusable one ends before a
 * request is built. The caller's client carries the request, and the caller picks the query
 * values, file name, type and quality. The reply is handed on unjudged, so each client reads the
 * result itself.
 */
#include "clients/discussion/DiscussionUpload.h"

#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

namespace hs {

ServiceHttpClient::Ptr DiscussionUpload::post(ServiceHttpClient& client, const platform::QueryItems& values,
    const platform::ImagePtr& picture, const DiscussionPictureFile& file,
    std::function<void(ServiceResult<platform::Json>)> done)
{
    // Encoding applies the picture's orientation, so what arrives stands upright.
    const auto jpeg = picture ? picture->jpegData(file.quality) : std::vector<std::uint8_t>();
    // A null picture and a failed encoding both leave the vector empty, so this one test covers
    // both.
    if (jpeg.empty())
        return ServiceHttpClient::failCall<platform::Json>(std::move(done), "The picture cannot be encoded.");
    platform::Log::line("=====data length is " + std::to_string(jpeg.size()));
    platform::MultipartFormData::Part part;
    part.headers = {{"Content-Disposition",
                        std::string("form-data; name=\"") + kPart + "\"; filename=\"" + file.fileName + "\""},
        {"Content-Type", file.contentType}};
    part.content.assign(jpeg.begin(), jpeg.end());
    // Both handlers need `done`, and a moved function could live in only one of them, so they
    // share it.
    auto finish = std::make_shared<std::function<void(ServiceResult<platform::Json>)>>(std::move(done));
    return client.postMultipartCommand(
        kCommand, values, ServiceEnvelope::storedServiceToken(), {std::move(part)},
        [finish](const ServiceHttpClient::Ptr&, const platform::Json& data) {
            const platform::Json reply = ServiceHttpClient::jsonFromData(data);
            platform::Log::line("data1 = " + platform::describe(reply));
            if (*finish)
                (*finish)(reply);
        },
        [finish](const ServiceHttpClient::Ptr&, const platform::NetError& error) {
            platform::Log::line("send uploadPic error,reason = " + error.message);
            if (*finish)
                (*finish)(CallError::fromNetError(error));
        });
}

} // namespace hs
