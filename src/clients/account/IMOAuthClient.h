#pragma once
// The chat service's OAuth server: the password grant for a chat access token,
// a second sign-in form on the chat HTTP server, and the signed upload of a
// photo into the chat photo store.
#include "clients/account/IMOAuthToken.h"
#include "clients/account/IMUploadResult.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace hs {

class IMOAuthClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;
    using ImagePtr = std::shared_ptr<const platform::Image>;

    static IMOAuthClient& sharedClient();

    // Bodiless POST of the grant in the query of kIMOAuthPath ("user_type" "1");
    // every value is percent-encoded, so no character of a password can cut or
    // add a parameter.
    Ptr signIn(const std::string& userName, const std::string& password, Done<IMOAuthToken> done);
    // Form POST to kIMBaseURL itself; the password is not sent.
    Ptr signIn2(const std::string& userName, const std::string& password, Done<IMOAuthToken> done);
    // The picture, upright, as JPEG (quality 0.2) to "api/photo.upload", signed with
    // the chat token of "im_access_token" and the client secret. A reply that is no
    // JSON gives a record with empty fields.
    Ptr uploadPic(const ImagePtr& image, Done<IMUploadResult> done);

    // The signature of an upload for a token: the upper-case MD5 of
    // "access_token=<token>album_id=-1aid=0caption=v=1.0<secret>".
    static std::string uploadSignature(const std::string& accessToken);
    // The picture redrawn upright at its display size; one already upright as it is.
    static ImagePtr fixOrientation(const ImagePtr& image);

    IMOAuthClient(const IMOAuthClient&) = delete;
    IMOAuthClient& operator=(const IMOAuthClient&) = delete;

private:
    IMOAuthClient();
};

} // namespace hs
