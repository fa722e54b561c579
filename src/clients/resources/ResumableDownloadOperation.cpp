#include "clients/resources/ResumableDownloadOperation.h"

#include "platform/crypto/Hex.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace hs {

namespace fs = std::filesystem;

namespace {

struct DownloadOrigin {
    std::string url;
    std::string validator;
};

std::optional<DownloadOrigin> readDownloadOrigin(const std::string& path)
{
    auto text = platform::FileSystem::readFile(path);
    if (!text)
        return std::nullopt;
    auto value = platform::parseJsonText(*text);
    if (!value || !value->is_object())
        return std::nullopt;
    // The validator is kept as hexadecimal bytes: it is only sent back and
    // compared, and a header may hold bytes that are no UTF-8 text.
    // (Files written before kept it as text.)
    const auto validator = value->contains("validatorBytes")
        ? platform::Hex::decode(platform::jsonText(*value, "validatorBytes"))
        : std::optional<std::string>(platform::jsonText(*value, "validator"));
    return DownloadOrigin{platform::jsonText(*value, "url"), validator ? *validator : std::string()};
}

// A header value that may be sent back as it came: any bytes but control characters.
bool sendableBack(const std::string& value)
{
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

// A strong entity tag, else the modification date: what "If-Range" may carry.
// Either is bytes, only compared and sent back, never read as text.
std::string replyValidator(const platform::HttpResponse& head)
{
    const std::string tag = head.header("ETag");
    if (!tag.empty() && tag.rfind("W/", 0) != 0 && sendableBack(tag))
        return tag;
    const std::string date = head.header("Last-Modified");
    return sendableBack(date) ? date : std::string();
}

void dropPartial(const std::string& targetPath)
{
    std::error_code error;
    fs::remove(platform::HttpDownloadOperation::tempPathFor(targetPath), error);
    fs::remove(ResumableDownloadOperation::originPathFor(targetPath), error);
}

} // namespace

ResumableDownloadOperation::ResumableDownloadOperation(platform::HttpRequest request, std::string targetPath)
    : HttpDownloadOperation(prepared(std::move(request), targetPath), targetPath, true)
{
}

std::string ResumableDownloadOperation::originPathFor(const std::string& targetPath)
{
    return tempPathFor(targetPath) + ".origin";
}

platform::HttpRequest ResumableDownloadOperation::prepared(
    platform::HttpRequest request, const std::string& targetPath)
{
    request.setHeader("If-Range", "");
    std::error_code error;
    const auto size = fs::file_size(tempPathFor(targetPath), error);
    const auto origin = readDownloadOrigin(originPathFor(targetPath));
    if (!error && size > 0 && origin && origin->url == request.url && !origin->validator.empty())
        request.setHeader("If-Range", origin->validator);
    else
        dropPartial(targetPath);
    return request;
}

bool ResumableDownloadOperation::didReceiveResponse(const platform::HttpResponse& head)
{
    // A range the file does not have: the partial data is of no use to a next attempt.
    if (head.statusCode == 416)
        dropPartial(targetPath());
    if (head.statusCode >= 200 && head.statusCode <= 299) {
        const std::string validator = replyValidator(head);
        const std::string asked = request().header("If-Range");
        if (head.statusCode == 206 && (asked.empty() || validator != asked)) {
            dropPartial(targetPath());
            setAbortError(platform::NetError{
                "NSCocoaErrorDomain", platform::NetError::Unknown, "The file changed since the partial download"});
            return false;
        }
        // Written before the first byte, so that paused data always has its origin.
        const std::string origin = originPathFor(targetPath());
        if (validator.empty()) {
            std::error_code error;
            fs::remove(origin, error);
        } else {
            platform::FileSystem::makeDirectories(fs::path(origin).parent_path().string());
            platform::FileSystem::writeAtomically(origin,
                platform::Json{{"url", request().url}, {"validatorBytes", platform::Hex::encode(validator)}}
                    .dump(-1, ' ', false, platform::Json::error_handler_t::replace));
        }
    }
    return HttpDownloadOperation::didReceiveResponse(head);
}

std::optional<platform::NetError> ResumableDownloadOperation::readResponse()
{
    auto error = HttpDownloadOperation::readResponse();
    if (!error) {
        std::error_code ignored;
        fs::remove(originPathFor(targetPath()), ignored);
    }
    return error;
}

} // namespace hs
