/*
 * Signs in to the chat service in two ways and uploads pictures to its photo store. Both sign-ins
 * refresh the base address and go through this shared client with its form header, while the
 * upload builds its multipart request on a separate client. The upload depends on a chat token
 * already stored under "im_access_token", which it uses both as a field and in the signature.
 */
#include "clients/account/IMOAuthClient.h"

#include "core/ImageUtility.h"
#include "core/LoginerUtil.h"
#include "core/PhoneToken.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/net/MultipartFormData.h"
#include "platform/ui/Image.h"

namespace hs {

// The first call builds the client, once even if several threads arrive together.
IMOAuthClient& IMOAuthClient::sharedClient()
{
    static IMOAuthClient* client = new IMOAuthClient; // lives for the process
    return *client;
}

IMOAuthClient::IMOAuthClient() : ServiceHttpClient(ServerConfig::kIMOAuthBaseURL, "application/json")
{
    // This suits the form posts of the sign-ins; a multipart body needs its own content type that
    // names the boundary.
    setDefaultHeader("Content-Type", "application/x-www-form-urlencoded");
}

IMOAuthClient::Ptr IMOAuthClient::signIn(
    const std::string& userName, const std::string& password, Done<IMOAuthToken> done)
{
    const platform::QueryItems grant
        = {{"username", userName}, {"password", password}, {"grant_type", "password"}, {"scope", "code"},
            {"client_id", ServerConfig::entry(ServerConfig::kIMClientId)},
            {"client_secret", ServerConfig::entry(ServerConfig::kIMClientSecret)}, {"user_type", "1"}};
    // Comes before the request is built, so that the request is made with the refreshed address.
    refreshBaseURL();
    const std::string path
        = ServerConfig::entry(ServerConfig::kIMOAuthPath) + "?" + platform::URLEncoding::queryString(grant);
    // The phone the service knows, in the body (an address is logged where a body is not).
    platform::FormFields phone;
    PhoneToken::addTo(phone);
    return call<IMOAuthToken>(requestWithMethod("POST", path, phone), std::move(done));
}

IMOAuthClient::Ptr IMOAuthClient::signIn2(
    const std::string& userName, const std::string&, Done<IMOAuthToken> done)
{
    refreshBaseURL();
    // Without a stored access token the field goes out as an empty text instead of being left out.
    return call<IMOAuthToken>(requestWithMethod("POST", ServerConfig::entry(ServerConfig::kIMBaseURL),
                                  {{"userid", userName}, {"token", LoginerUtil::accessToken().value_or("")},
                                      {"v", "1.0"}, {"apnstoken", ""}}),
        std::move(done));
}

std::string IMOAuthClient::uploadSignature(const std::string& accessToken)
{
    // The pieces are joined without separators in this fixed order, and a change to any character
    // gives another digest. The album id, caption and version written here must match the values
    // uploadPic puts in its form.
    return QLNEncrypt::QLNmd5("access_token=" + accessToken + "album_id=-1aid=0caption=v=1.0"
        + ServerConfig::entry(ServerConfig::kIMClientSecret));
}

IMOAuthClient::ImagePtr IMOAuthClient::fixOrientation(const ImagePtr& image)
{
    return ImageUtility::fixOrientation(image);
}

IMOAuthClient::Ptr IMOAuthClient::uploadPic(const ImagePtr& image, Done<IMUploadResult> done)
{
    std::vector<std::uint8_t> bytes;
    if (image) {
        // Through JPEG once, so the upright picture is what the first compression left.
        auto compressed = platform::Image::fromData(image->jpegData(0.2));
        // If the compressed bytes cannot be read back, the original picture is turned upright
        // instead. A null image skips all this and leaves the bytes empty, yet the form is still
        // sent, with an empty file part.
        if (auto upright = fixOrientation(compressed ? compressed : image))
            bytes = upright->jpegData(0.2);
    }
    // Read once, so the signature and the access_token field carry the same token even if the
    // stored one changes meanwhile.
    const std::string token = LoginerUtil::secretForKey("im_access_token").value_or("");
    // No "aid" field goes with the form, although the signature covers "aid=0".
    const platform::FormFields fields = {{"caption", ""}, {"album_id", "-1"}, {"v", "1.0"},
        {"sig", uploadSignature(token)}, {"access_token", token}};
    platform::MultipartFormData form(platform::MultipartFormData::randomBoundary());
    for (const auto& [name, value] : fields)
        form.appendField(name, value);
    // The file name and type are constants, whatever picture is sent.
    form.appendFile("file", "c://pic123.jpg", "image/jpg", std::string(bytes.begin(), bytes.end()));
    // A client of its own: no reply reader and none of the shared client's headers.
    platform::HttpClient uploader(ServerConfig::entry(ServerConfig::kIMOAuthBaseURL));
    return callRaw<IMUploadResult>(
        uploader.multipartFormRequest("POST", "api/photo.upload", form), std::move(done));
}

} // namespace hs
