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

struct BodyScan {
    size_t length = 0; // of the body to parse
    bool tooDeep = false;
};

// One pass over the body outside its quoted texts: the terminal sometimes writes a
// second object straight after the first (quote, "}{", quote), and the body is cut
// after the first object's brace; arrays and objects nested deeper than the stores
// can hold are refused before anything recurses through them.
BodyScan scanBody(std::string_view body)
{
    BodyScan scan;
    scan.length = body.size();
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inText) {
            if (c == '\\')
                ++i; // the escaped character cannot end the text
            else if (c == '"')
                inText = false;
            continue;
        }
        switch (c) {
        case '"':
            inText = true;
            break;
        case '{':
        case '[':
            if (++depth > platform::kMaxJsonNesting) {
                scan.tooDeep = true;
                return scan;
            }
            break;
        case '}':
            if (i > 0 && body[i - 1] == '"' && body.substr(i + 1, 2) == "{\"") {
                scan.length = i + 1;
                return scan;
            }
            [[fallthrough]];
        case ']':
            --depth;
            break;
        default:
            break;
        }
    }
    return scan;
}

} // namespace

TolerantJSONRequestOperation::TolerantJSONRequestOperation(platform::HttpRequest request)
    : HttpRequestOperation(std::move(request))
{
    setAcceptableContentTypes(acceptableContentTypes());
}

TolerantJSONRequestOperation::Ptr TolerantJSONRequestOperation::JSONRequestOperationWithRequest(
    platform::HttpRequest request, RequestSuccess success, RequestFailure failure)
{
    auto operation = std::make_shared<TolerantJSONRequestOperation>(std::move(request));
    operation->setCompletionBlockWithSuccess(
        [success = std::move(success)](const HttpRequestOperation::Ptr& op, const Json& json) {
            if (success)
                success(op->request(), op->response(), json);
        },
        [failure = std::move(failure)](const HttpRequestOperation::Ptr& op, const NetError& error) {
            if (!failure)
                return;
            auto* self = static_cast<TolerantJSONRequestOperation*>(op.get());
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
    std::string path = request.url.substr(0, request.url.find_first_of("?#"));
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0)
        return true;
    const std::string accept = request.header("Accept");
    for (const auto& type : acceptableContentTypes())
        if (accept.find(type) != std::string::npos)
            return true;
    return false;
}

platform::HttpClient::OperationFactory TolerantJSONRequestOperation::factory()
{
    return [](platform::HttpRequest request) -> platform::HttpRequestOperation::Ptr {
        if (canProcessRequest(request))
            return std::make_shared<TolerantJSONRequestOperation>(std::move(request));
        return std::make_shared<platform::HttpRequestOperation>(std::move(request));
    };
}

std::optional<NetError> TolerantJSONRequestOperation::readJSON(
    std::string_view body, const std::string& charset, Json& value)
{
    value = nullptr;
    // UTF-8 bodies are read in place: the parser itself rejects ill-formed UTF-8.
    std::optional<std::string> decoded;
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
        body = *decoded;
    }
    if (body == " ")
        return std::nullopt;
    const BodyScan scan = scanBody(body);
    if (scan.tooDeep)
        return parseError("The reply is nested too deeply.");
    body = body.substr(0, scan.length);
    Json parsed = Json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded()) {
        // Parse again with exceptions only to say where it broke.
        try {
            (void)Json::parse(body.begin(), body.end());
        } catch (const nlohmann::json::exception& failure) {
            return parseError(failure.what());
        }
        return parseError("The reply is no JSON.");
    }
    if (!parsed.is_object() && !parsed.is_array())
        return parseError("JSON text did not start with array or object.");
    value = std::move(parsed);
    return std::nullopt;
}

void TolerantJSONRequestOperation::readOnce()
{
    std::lock_guard lock(mutex_);
    if (read_ || JSONError_ || !isFinished() || responseData().empty())
        return;
    read_ = true;
    JSONError_ = readJSON(responseData(), response().textEncodingName(), responseJSON_);
}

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
    if (auto failure = JSONError())
        return failure;
    return requestError();
}

std::optional<NetError> TolerantJSONRequestOperation::readResponse()
{
    readOnce();
    return JSONError();
}

Json TolerantJSONRequestOperation::responseObject() const
{
    std::lock_guard lock(mutex_);
    return responseJSON_;
}

namespace {

std::function<void(const std::string&)>& tokenExpiryPresenter()
{
    static std::function<void(const std::string&)> presenter;
    return presenter;
}

} // namespace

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
    platform::RunLoop::main().postAfter(1.0, [] { logoutForTokenExpire(); });
}

void TolerantJSONRequestOperation::logoutForTokenExpire()
{
    platform::NotificationCenter::defaultCenter().post("TokenDidExpired");
}

} // namespace hs
