/*
 * Fetches JSON replies over HTTP and parses them with allowance for some malformed bodies. Once
 * the request has finished, readOnce() passes the body to readJSON() and keeps the value and the
 * error under mutex_; later calls find the stored result. error() puts a parse error before the
 * request's own. Separately, showMsg() announces an expired token and has a notification posted a
 * second later.
 */
#include "core/TolerantJSONRequestOperation.h"
#include "platform/foundation/JsonNesting.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace hs {

using platform::Json;
using platform::NetError;

namespace {

NetError parseError(std::string message)
{
    NetError error;
    error.domain = "NSCocoaErrorDomain";
    error.code = NetError::ParseError;
    error.message = std::move(message);
    return error;
}

// The length of the body to parse: the terminal sometimes writes a second object
// straight after the first (quote, "}{", quote), and the body is cut after the
// first object's brace. Quoted texts are skipped.
size_t firstObjectLength(std::string_view body)
{
    size_t length = body.size();
    platform::forEachJsonSyntaxByte(body, [&](size_t i) {
        // In {"a":"b"}{"c":1} the brace at index 8 follows a quote and precedes {", so the length
        // drops from 16 to 9. The character before the brace must be a quote, so an object that
        // ends in a number is not cut.
        if (body[i] == '}' && i > 0 && body[i - 1] == '"' && body.substr(i + 1, 2) == "{\"")
            length = i + 1;
        // Turns false once a cut is set; a cut always leaves at least two bytes behind it, so it
        // can't equal the full size.
        return length == body.size();
    });
    return length;
}

} // namespace

TolerantJSONRequestOperation::TolerantJSONRequestOperation(platform::HttpRequest request)
    : HttpRequestOperation(std::move(request))
{
    setAcceptableContentTypes(acceptableContentTypes());
    setMaximumResponseSize(kMaxReplySize);
}

TolerantJSONRequestOperation::Ptr TolerantJSONRequestOperation::JSONRequestOperationWithRequest(
    platform::HttpRequest request, RequestSuccess success, RequestFailure failure)
{
    auto operation = std::make_shared<TolerantJSONRequestOperation>(std::move(request));
    // The blocks capture only the caller's callbacks, not the operation, which would otherwise
    // keep itself alive through them.
    operation->setCompletionBlockWithSuccess(
        [success = std::move(success)](const HttpRequestOperation::Ptr& op, const Json& json) {
            if (success)
                success(op->request(), op->response(), json);
        },
        [failure = std::move(failure)](const HttpRequestOperation::Ptr& op, const NetError& error) {
            if (!failure)
                return;
            // The cast relies on op being the operation created above, on which this block is set.
            auto* self = static_cast<TolerantJSONRequestOperation*>(op.get());
            // The failure callback gets the parsed body as well, since a refused request may still
            // carry JSON; it is null when nothing was parsed.
            failure(op->request(), op->response(), error, self->responseObject());
        });
    return operation;
}

const std::set<std::string>& TolerantJSONRequestOperation::acceptableContentTypes()
{
    static const std::set<std::string> types{
        "application/json", "text/json", "text/javascript", "text/plain"};
    return types;
}

bool TolerantJSONRequestOperation::canProcessRequest(const platform::HttpRequest& request)
{
    // Query and fragment are cut off first, so "list.json?page=2" still counts as a .json path.
    std::string path = request.url.substr(0, request.url.find_first_of("?#"));
    // The size test comes first, as size() - 5 would wrap around for a shorter path.
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0)
        return true;
    const std::string accept = request.header("Accept");
    // A plain substring search: one listed type anywhere in the header is enough, and its case
    // must match.
    for (const auto& type : acceptableContentTypes())
        if (accept.find(type) != std::string::npos)
            return true;
    return false;
}

platform::HttpClient::OperationFactory TolerantJSONRequestOperation::factory()
{
    return [](platform::HttpRequest request) -> platform::HttpRequestOperation::Ptr {
        // The request is moved only after the check has read it; other requests get the plain
        // operation.
        if (canProcessRequest(request))
            return std::make_shared<TolerantJSONRequestOperation>(std::move(request));
        return std::make_shared<platform::HttpRequestOperation>(std::move(request));
    };
}

std::optional<NetError> TolerantJSONRequestOperation::readJSON(
    std::string_view body, const std::string& charset, Json& value)
{
    // Cleared first, so that each failing return below leaves null and not an earlier value.
    value = nullptr;
    if (body.size() > kMaxReplySize)
        return parseError("The reply is too long.");
    // UTF-8 bodies are read in place: the parser itself rejects ill-formed UTF-8.
    std::optional<std::string> decoded;
    // Lowered only for the comparison below; decodeText gets the name as the server wrote it.
    const std::string lowered = [&] {
        std::string name = charset;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }();
    if (!lowered.empty() && lowered != "utf-8" && lowered != "utf8") {
        decoded = platform::HttpResponse::decodeText(body, charset);
        if (!decoded)
            return parseError("The reply is not valid text in its charset.");
        // body now points into decoded, which is declared outside this block so that it outlives
        // the parsing.
        body = *decoded;
        // Checked again because decoding can lengthen the text: "é" is one byte in ISO-8859-1 and
        // two in UTF-8.
        if (body.size() > kMaxReplySize)
            return parseError("The reply is too long.");
    }
    // A body of exactly one blank counts as a reply without content: no error, and value stays
    // null.
    if (body == " ")
        return std::nullopt;
    // Bodies nested deeper than the stores can hold are refused before parsing.
    platform::JsonTextRead read = platform::readJsonText(body.substr(0, firstObjectLength(body)));
    if (read.tooDeep)
        return parseError("The reply is nested too deeply.");
    if (!read.value)
        return parseError(read.error);
    Json parsed = std::move(*read.value);
    // A bare value such as 42 or "ok" is valid JSON but is refused here, so callers get an object,
    // an array or null.
    if (!parsed.is_object() && !parsed.is_array())
        return parseError("JSON text did not start with array or object.");
    value = std::move(parsed);
    return std::nullopt;
}

void TolerantJSONRequestOperation::readOnce()
{
    // Held through the parsing, so a second thread waits and then finds the result instead of
    // parsing again.
    std::lock_guard lock(mutex_);
    // A call before the end leaves read_ false, so a later one can still parse. An empty body is
    // no error and leaves the value null.
    if (read_ || JSONError_ || !isFinished() || responseData().empty())
        return;
    read_ = true;
    JSONError_ = readJSON(responseData(), response().textEncodingName(), responseJSON_);
}

// Returns a reference to the member, which a call made before the request finished would see
// replaced later; responseObject() gives a copy instead.
const Json& TolerantJSONRequestOperation::responseJSON()
{
    readOnce();
    std::lock_guard lock(mutex_);
    return responseJSON_;
}

std::optional<NetError> TolerantJSONRequestOperation::JSONError() const
{
    std::lock_guard lock(mutex_);
    return JSONError_;
}

std::optional<NetError> TolerantJSONRequestOperation::error() const
{
    // Reports only what has been parsed already; it does not start the parsing itself.
    if (auto failure = JSONError())
        return failure;
    return requestError();
}

std::optional<NetError> TolerantJSONRequestOperation::readResponse()
{
    readOnce();
    auto failure = JSONError();
    if (!failure && replyReader_) {
        // Called without mutex_ held and with a copy of the value, so the reader may call back
        // into this operation.
        replyReader_(responseObject());
        // Dropped after its one call, which also frees what it captured. After a parse error it is
        // neither called nor dropped.
        replyReader_ = nullptr;
    }
    return failure;
}

Json TolerantJSONRequestOperation::responseObject() const
{
    std::lock_guard lock(mutex_);
    return responseJSON_;
}

namespace {

std::function<void(const std::string&)>& tokenExpiryPresenter()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::function<void(const std::string&)>& presenter = *new std::function<void(const std::string&)>;
    return presenter;
}

} // namespace

// An empty function removes the presenter; showMsg() then shows nothing but still schedules the
// notification.
void TolerantJSONRequestOperation::setTokenExpiryPresenter(std::function<void(const std::string&)> presenter)
{
    tokenExpiryPresenter() = std::move(presenter);
}

void TolerantJSONRequestOperation::showMsg()
{
    // The overlay belongs to the shell, which installs the presenter; the notice
    // itself is the notification one second later.
    if (const auto& present = tokenExpiryPresenter())
        present(kTokenExpiredText);
    // Runs on the main run loop and captures nothing, so it does not depend on the operation still
    // being there.
    platform::RunLoop::main().postAfter(1.0, [] { logoutForTokenExpire(); });
}

// Only posts the notification; ending the session is left to whoever observes it.
void TolerantJSONRequestOperation::logoutForTokenExpire()
{
    platform::NotificationCenter::defaultCenter().post("TokenDidExpired");
}

} // namespace hs
