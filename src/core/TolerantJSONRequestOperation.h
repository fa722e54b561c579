#pragma once
// The reply reader of every own server client: the JSON operation of the HTTP
// client that also accepts "text/plain", reads a body of one blank as no value,
// and keeps only the first of two objects written back to back.
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequestOperation.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace hs {

class TolerantJSONRequestOperation : public platform::HttpRequestOperation {
public:
    using Ptr = std::shared_ptr<TolerantJSONRequestOperation>;
    // A reply of one blank reaches success with a null value.
    using RequestSuccess = std::function<void(
        const platform::HttpRequest&, const platform::HttpResponse&, const platform::Json&)>;
    using RequestFailure = std::function<void(const platform::HttpRequest&, const platform::HttpResponse&,
        const platform::NetError&, const platform::Json&)>;

    explicit TolerantJSONRequestOperation(platform::HttpRequest request);

    // The longest reply read, as decoded: reading JSON takes about twenty times its
    // text in memory, and no reply of the service comes near 8 MB.
    static constexpr size_t kMaxReplySize = 8u * 1024 * 1024;

    // An operation for a prepared request; the caller starts it.
    static Ptr JSONRequestOperationWithRequest(
        platform::HttpRequest request, RequestSuccess success, RequestFailure failure);

    // "application/json", "text/json", "text/javascript", "text/plain".
    static const std::set<std::string>& acceptableContentTypes();
    // True when the URL ends in ".json" or "Accept" names an acceptable type.
    static bool canProcessRequest(const platform::HttpRequest& request);
    // The reader to register with an HTTP client: this class for the requests it
    // processes, the raw-data operation for others.
    static platform::HttpClient::OperationFactory factory();

    // The parsed reply (null when there is none), read once and kept.
    const platform::Json& responseJSON();
    std::optional<platform::NetError> JSONError() const;
    // JSONError() when set, else the request's own error.
    std::optional<platform::NetError> error() const override;

    // Reads a reply body the tolerant way (one blank = no value, a second object
    // written straight after the first is dropped, only an object or array at the
    // top). `value` stays null for no value; returns the parse error, if any.
    static std::optional<platform::NetError> readJSON(
        std::string_view body, const std::string& charset, platform::Json& value);

    // Runs on the processing queue with the parsed reply, before the callbacks
    // are posted: typed calls read their records there.
    using ReplyReader = std::function<void(const platform::Json&)>;
    void setReplyReader(ReplyReader reader) { replyReader_ = std::move(reader); }

    static constexpr const char* kTokenExpiredText = "token过期,重新登陆录";
    // Token-expiry notice: hands kTokenExpiredText to the presenter (the shell shows
    // it as an overlay on the key window) and after one second posts
    // "TokenDidExpired" (no object).
    void showMsg();
    // Installed by the shell at launch; nothing is shown without one.
    static void setTokenExpiryPresenter(std::function<void(const std::string&)> presenter);
    static void logoutForTokenExpire();

protected:
    std::optional<platform::NetError> readResponse() override;
    platform::Json responseObject() const override;
    // The parsed reply itself: it is final once read, so success gets it uncopied.
    const platform::Json& deliveredObject() override { return responseJSON(); }

private:
    void readOnce();
    mutable std::mutex mutex_;
    bool read_ = false;
    platform::Json responseJSON_;
    ReplyReader replyReader_;
    std::optional<platform::NetError> JSONError_;
};

} // namespace hs
