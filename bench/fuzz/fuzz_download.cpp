// The download reply path on hostile heads: a reply's status line, headers
// ("ETag", "Last-Modified", "Content-Range", "Content-Length"... any bytes) and
// body reach a resumable download as the network thread hands them over, then a
// second download of the same target resumes from what the first kept. Nothing
// throws or crashes, and a validator kept is sent back byte for byte.
//
// Input: the status code on the first line, then "Name: value" lines up to an
// empty line, then the body.
#include "FuzzCheck.h"
#include "FuzzQuietLog.h"
#include "clients/resources/ResumableDownloadOperation.h"
#include "platform/foundation/AppPaths.h"
#include "platform/net/HttpResponse.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace hs;

namespace {

platform::HttpResponse headOf(const std::string& input, std::string& body)
{
    platform::HttpResponse head;
    head.url = "http://127.0.0.1:9/files/notes.pdf";
    size_t at = 0;
    bool first = true;
    while (at < input.size()) {
        const size_t end = input.find('\n', at);
        const std::string line = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? input.size() : end + 1;
        if (first) {
            head.statusCode = std::strtol(line.c_str(), nullptr, 10);
            first = false;
            continue;
        }
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            head.headers.emplace_back(line.substr(0, colon), line.substr(std::min(line.size(), colon + 2)));
    }
    body = input.substr(at);
    return head;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string target = [] {
        quietLogTurn();
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        return platform::AppPaths::documents() + "/notes.pdf";
    }();
    std::string body;
    const platform::HttpResponse head = headOf(std::string(reinterpret_cast<const char*>(data), size), body);
    platform::HttpRequest request;
    request.url = head.url;

    std::shared_ptr<platform::HttpRequestOperation> first
        = std::make_shared<ResumableDownloadOperation>(request, target);
    if (first->didReceiveResponse(head))
        (void)first->didReceiveData(body.data(), body.size());
    first.reset(); // paused: the partial data and its origin stay

    // The next attempt reads what the first kept; a validator goes back as it came.
    ResumableDownloadOperation again(request, target);
    const std::string asked = again.request().header("If-Range");
    if (!asked.empty()) {
        const std::string tag = head.header("ETag"), date = head.header("Last-Modified");
        FUZZ_CHECK(asked == tag || asked == date);
    }
    std::error_code ignored;
    std::filesystem::remove(platform::HttpDownloadOperation::tempPathFor(target), ignored);
    std::filesystem::remove(ResumableDownloadOperation::originPathFor(target), ignored);
    quietLogTurn();
    return 0;
}
