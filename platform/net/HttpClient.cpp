/*
 * Turns paths and form fields into requests, wraps each in an operation and starts it. getPath()
 * and postPath() go the whole way: build the request, make the operation with its callbacks, then
 * enqueue it. Settings such as the headers and timeout are copied into a request as it is built,
 * so a change reaches later requests only. The list of started operations is guarded by a mutex
 * and holds weak references, so it keeps none of them alive. The reachability monitor is made on
 * first use.
 */
#include "platform/net/HttpClient.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kApplicationName = "HomeSchool";
constexpr const char* kApplicationVersion = "6.8.2";
constexpr double kScreenScale = 2.0;

bool sendsFieldsInQuery(const std::string& method)
{
    // Compared as written, as HTTP methods are case-sensitive: "get" would count as a method with
    // a body.
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

// A POSIX locale name ("zh_CN.UTF-8") as a preferred-language tag ("zh-Hans").
std::string languageTag(std::string locale)
{
    // Drops the encoding and the modifier: "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // "C" and "POSIX" name no language; the empty tag tells the caller to skip them.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return {};
    std::replace(locale.begin(), locale.end(), '_', '-');
    // Chinese is told apart by script, not by country, so these come before the general cut below.
    if (locale == "zh-CN" || locale == "zh-SG" || locale == "zh")
        return "zh-Hans";
    if (locale == "zh-TW" || locale == "zh-HK" || locale == "zh-MO")
        return "zh-Hant";
    // Other languages lose their region: "pt-BR" gives "pt".
    return locale.substr(0, locale.find('-'));
}

} // namespace

HttpClient::HttpClient(std::string baseURL) : baseURL_(URLEncoding::baseWithSlash(baseURL))
{
    setDefaultHeader("Accept-Language", defaultAcceptLanguage());
    setDefaultHeader("User-Agent", defaultUserAgent());
}

HttpClient::~HttpClient() = default;

void HttpClient::setBaseURL(std::string baseURL)
{
    baseURL_ = URLEncoding::baseWithSlash(baseURL);
}

void HttpClient::setDefaultHeader(const std::string& name, const std::string& value)
{
    HttpRequest::setHeaderIn(defaultHeaders_, name, value);
}

std::string HttpClient::defaultValueForHeader(const std::string& name) const
{
    return HttpRequest::headerIn(defaultHeaders_, name);
}

void HttpClient::registerOperationFactory(OperationFactory factory)
{
    factory_ = std::move(factory);
}

std::string HttpClient::urlForPath(const std::string& path) const
{
    return URLEncoding::resolve(baseURL_, path);
}

HttpRequest HttpClient::requestWithMethod(
    const std::string& method, const std::string& path, const FormFields& fields) const
{
    HttpRequest request;
    request.method = method;
    request.url = urlForPath(path);
    request.timeoutSeconds = timeout_;
    request.headers = defaultHeaders_;
    if (sendsFieldsInQuery(method)) {
        // A path may bring a query of its own: "list?page=2" with the field a=1 ends in
        // "?page=2&a=1". Without fields the address stays untouched.
        if (!fields.empty())
            request.url
                += (request.url.find('?') == std::string::npos ? "?" : "&") + URLEncoding::formBody(fields);
    } else {
        // Set even when there are no fields, so an empty POST still declares a form.
        request.setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        request.body = URLEncoding::formBody(fields);
    }
    return request;
}

HttpRequest HttpClient::multipartFormRequest(
    const std::string& method, const std::string& path, const MultipartFormData& form) const
{
    HttpRequest request;
    request.method = method;
    request.url = urlForPath(path);
    request.timeoutSeconds = timeout_;
    request.headers = defaultHeaders_;
    // The type has to come from the same form as the body, because it names the boundary that
    // separates the parts.
    request.setHeader("Content-Type", form.contentType());
    // Just one of the two is filled: pieces when the form has files, otherwise a single string.
    if (form.hasFileParts())
        request.bodyPieces = form.bodyPieces();
    else
        request.body = form.body();
    return request;
}

HttpRequestOperation::Ptr HttpClient::HTTPRequestOperationWithRequest(
    HttpRequest request, HttpRequestOperation::Success success, HttpRequestOperation::Failure failure)
{
    // A registered factory chooses the class of the operation. It must not return null, since the
    // result is used at once.
    HttpRequestOperation::Ptr operation = factory_
        ? factory_(std::move(request))
        : std::make_shared<HttpRequestOperation>(std::move(request));
    operation->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    return operation;
}

void HttpClient::enqueueHTTPRequestOperation(const HttpRequestOperation::Ptr& operation)
{
    {
        std::lock_guard lock(operationsMutex_);
        // Ended operations are swept out here, on each new one, which keeps the list from growing
        // with the client's life.
        std::erase_if(operations_, [](const auto& weak) {
            auto strong = weak.lock();
            return !strong || strong->isFinished() || strong->isCancelled();
        });
        operations_.push_back(operation);
    }
    // Started after it is listed, so a cancelAllOperations() from another thread can find it, and
    // outside the lock, so starting does not hold up others who need the list.
    operation->start();
}

void HttpClient::cancelAllOperations()
{
    std::vector<std::weak_ptr<HttpRequestOperation>> operations;
    {
        std::lock_guard lock(operationsMutex_);
        // The swap empties the list under the lock and leaves the cancelling outside it. A cancel
        // that led back into this client would otherwise wait for a mutex its own thread holds.
        // Operations enqueued meanwhile land in the new list and are not cancelled.
        operations.swap(operations_);
    }
    for (const auto& weak : operations)
        if (auto operation = weak.lock())
            operation->cancel();
}

HttpRequestOperation::Ptr HttpClient::getPath(const std::string& path, const FormFields& fields,
    HttpRequestOperation::Success success, HttpRequestOperation::Failure failure)
{
    auto operation = HTTPRequestOperationWithRequest(
        requestWithMethod("GET", path, fields), std::move(success), std::move(failure));
    enqueueHTTPRequestOperation(operation);
    return operation;
}

HttpRequestOperation::Ptr HttpClient::postPath(const std::string& path, const FormFields& fields,
    HttpRequestOperation::Success success, HttpRequestOperation::Failure failure)
{
    auto operation = HTTPRequestOperationWithRequest(
        requestWithMethod("POST", path, fields), std::move(success), std::move(failure));
    enqueueHTTPRequestOperation(operation);
    return operation;
}

std::string HttpClient::defaultUserAgent()
{
    // These values stand if uname() fails.
    std::string model = "Linux", system = "unknown";
    utsname names{};
    if (uname(&names) == 0) {
        model = std::string(names.sysname) + " " + names.machine;
        system = names.release;
    }
    char scale[32];
    // Two decimals: 2.0 is written as "2.00".
    std::snprintf(scale, sizeof scale, "%0.2f", kScreenScale);
    return std::string(kApplicationName) + "/" + kApplicationVersion + " (" + model + "; iOS " + system
        + "; Scale/" + scale + ")";
}

std::string HttpClient::defaultAcceptLanguage()
{
    std::vector<std::string> languages;
    // Keeps the first place of a repeated language, as the order is the order of preference.
    auto add = [&languages](const std::string& locale) {
        const std::string tag = languageTag(locale);
        if (!tag.empty() && std::find(languages.begin(), languages.end(), tag) == languages.end())
            languages.push_back(tag);
    };
    // LANGUAGE is a list parted by colons: "zh_CN:en_US:en" gives "zh-Hans" and "en", the second
    // "en" being dropped.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string text = list;
        size_t start = 0;
        while (start <= text.size()) {
            // Without a further colon the end is the end of the text, and the next start lies one
            // past it, which ends the loop. An empty item between two colons gives no tag.
            const size_t end = std::min(text.find(':', start), text.size());
            add(text.substr(start, end - start));
            start = end + 1;
        }
    }
    // The usual order of precedence for locales: the first variable that is set and not empty
    // decides, even if it yields no language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            add(value);
            break;
        }
    // With only LANG=C set, the header becomes "en, en-us;q=0.8".
    if (languages.empty())
        languages.push_back("en");
    std::string header;
    for (const auto& language : languages)
        header += (header.empty() ? "" : ", ") + language;
    return header + ", en-us;q=0.8";
}

} // namespace platform

namespace platform {

ReachabilityMonitor& HttpClient::reachability()
{
    // The host is read once, when the monitor is made; a later setBaseURL() does not move it.
    if (!reachability_) {
        // The host of the base address: what lies between "//" and the next "/", ":" or "?".
        std::string host;
        // An address without "//" leaves the host empty.
        auto start = baseURL_.find("//");
        if (start != std::string::npos) {
            start += 2;
            auto end = baseURL_.find_first_of(baseURL_[start] == '[' ? "]" : ":/?", start);
            host = baseURL_.substr(start,
                end == std::string::npos ? std::string::npos
                                         : end - start + (baseURL_[start] == '[' ? 1 : 0));
        }
        reachability_ = ReachabilityMonitor::make(host);
        reachability_->startMonitoring();
    }
    return *reachability_;
}

ReachabilityMonitor::Status HttpClient::networkReachabilityStatus()
{
    return reachability().status();
}

void HttpClient::setReachabilityStatusChangeBlock(std::function<void(ReachabilityMonitor::Status)> block)
{
    reachability().setChangeHandler(std::move(block));
}

} // namespace platform
