/*
 * Sends the study-resource list and detail requests and uploads a local file as a multipart form.
 * The two queries hand their typed result to the caller's callback. The upload takes no callback:
 * its outcome is posted as a notification, whether the file is unreadable, the request fails or a
 * reply arrives. The upload builds its form from the stored token, the user defaults and the file
 * on disk, then queues the operation with its completion blocks already set.
 */
#include "clients/resources/StudyResClient.h"

#include "core/LoginerUtil.h"

#include "core/ServerConfig.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace hs {

namespace {

// Without an outcome the notification is still posted, only with no object, so observers learn
// that the upload has ended in either case.
void studyResAnnounce(std::optional<std::string> outcome)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    if (outcome)
        center.post(StudyResClient::kUploadFinishedNotification, *outcome);
    else
        center.post(StudyResClient::kUploadFinishedNotification);
}

// The last component of the path, without characters that would break the part's header.
std::string studyResPartFileName(const std::string& path)
{
    // Quotes, backslashes and control characters are removed rather than escaped: my"pic.png
    // becomes mypic.png. If nothing remains, the part is called "file", so the name is never
    // empty.
    std::string name = std::filesystem::path(path).filename().string();
    name.erase(std::remove_if(name.begin(), name.end(),
                   [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c == 0x7f; }),
        name.end());
    return name.empty() ? "file" : name;
}

} // namespace

StudyResClient& StudyResClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static StudyResClient& client = *new StudyResClient;
    return client;
}

StudyResClient::StudyResClient() : ServiceHttpClient(ServerConfig::kCommunityFileBaseURL, "application/json") { }

ServiceHttpClient::Ptr StudyResClient::getStudyResList(const std::string& typeId, const std::string& subjectId,
    const std::string& gradeId, const std::string& version, int pageSize, const std::string& tag,
    const std::string& keystring, int pageNum, Done<StudyResList> done)
{
    // The numbers travel as text like the other fields. The result is empty when the envelope
    // cannot be built, and then the caller hears of it through done and no list request is made.
    auto fields = ServiceEnvelope::terminalFields("getreslist",
        {{"type_id", typeId}, {"subject_id", subjectId}, {"grade_id", gradeId}, {"version", version},
            {"page_num", std::to_string(pageNum)}, {"page_size", std::to_string(pageSize)}, {"tag", tag},
            {"keystring", keystring}},
        ServiceEnvelope::storedServiceToken());
    if (!fields)
        return failCall<StudyResList>(std::move(done), "The envelope cannot be made.");
    return call<StudyResList>(Command::plain("POST", kListPath, std::move(*fields)), ResultCheck::None,
        std::move(done));
}

ServiceHttpClient::Ptr StudyResClient::getStudyResDetail(const std::string& resId, Done<StudyResDetail> done)
{
    // ResultCheck::None lets a reply through whatever its "result" says, so the caller has to look
    // at that field itself.
    return call<StudyResDetail>(
        Command::service("getresinfo", {{"res_id", resId}, {"page_size", "15"}}), ResultCheck::None,
        std::move(done));
}

// A reply of {"result": 0, "desc": "full"} gives "full". A null "desc" counts as missing and gives
// nothing, whereas an empty one gives an empty text. On success "desc" is not looked at.
std::optional<std::string> StudyResClient::uploadOutcome(const platform::Json& reply)
{
    if (platform::jsonInt(reply, "result") == 1)
        return std::string(kUploadSucceeded);
    if (const platform::Json* desc = platform::jsonFind(reply, "desc"); desc && !desc->is_null())
        return platform::jsonText(*desc);
    return std::nullopt;
}

std::string StudyResClient::contentTypeFor(const std::string& fileName)
{
    static const std::pair<const char*, const char*> kTypes[] = {{"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
        {"png", "image/png"}, {"gif", "image/gif"}, {"bmp", "image/bmp"}, {"txt", "text/plain"},
        {"html", "text/html"}, {"pdf", "application/pdf"}, {"doc", "application/msword"},
        {"xls", "application/vnd.ms-excel"}, {"ppt", "application/vnd.ms-powerpoint"},
        {"zip", "application/zip"}, {"mp3", "audio/mpeg"}, {"mp4", "video/mp4"}, {"mov", "video/quicktime"}};
    // Only the text after the last dot counts, in lower case: "photo.JPG" gives "image/jpeg",
    // while "a.tar.gz" is looked up as "gz", matches no entry and falls through to the general
    // type, as does a name without a dot.
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        std::string extension = fileName.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [known, type] : kTypes)
            if (extension == known)
                return type;
    }
    return "application/octet-stream";
}

ServiceHttpClient::Ptr StudyResClient::uploadfile(const std::string& folderId, const std::string& path)
{
    // The file goes out from the disk as the request is sent, never held whole.
    std::error_code error;
    const bool isFile = std::filesystem::is_regular_file(path, error);
    // The size is asked for only when the path is a regular file; a directory or missing path is
    // caught by isFile below, and a failing size query by error.
    const std::uintmax_t size = isFile ? std::filesystem::file_size(path, error) : 0;
    if (!isFile || error) {
        platform::Log::line("upload: cannot read " + path);
        // Posted to the main run loop instead of announced here, so the notification does not
        // arrive from inside this call. The caller gets a null operation and must be ready for it.
        platform::RunLoop::main().post([] { studyResAnnounce(std::string(kUploadFailed)); });
        return nullptr;
    }
    auto& defaults = platform::UserDefaults::standard();
    platform::MultipartFormData form(platform::MultipartFormData::randomBoundary());
    // The partner token lives in the credential store, where the community sign-in puts it.
    form.appendField("access_token", LoginerUtil::secretForKey(kTokenKey).value_or(""));
    form.appendField("v", "1.0");
    form.appendField("user_id", defaults.stringForKey("id"));
    form.appendField("folder_id", folderId);
    const std::string fileName = studyResPartFileName(path);
    // The cleaned name serves both the part's header and the content type, while the original path
    // is what gets read. The size passed on is the one measured above, before the form was built.
    form.appendFileFromPath(kFilePart, fileName, contentTypeFor(fileName), path, size);
    const std::string address = ServerConfig::entry(ServerConfig::kPartnerBaseURL) + "/"
        + ServerConfig::entry(ServerConfig::kDiskUploadPath);
    auto operation = std::make_shared<platform::HttpRequestOperation>(multipartFormRequest("POST", address, form));
    // Both blocks are set before the operation is queued, so it cannot finish without them.
    // Neither captures the client or the form. A reply that arrives counts as a success here even
    // if it reports a refusal; uploadOutcome tells the two apart.
    operation->setCompletionBlockWithSuccess(
        [](const Ptr&, const platform::Json& body) {
            // The reply is read as JSON, not by character offsets after its keys.
            const platform::Json reply = jsonFromData(body);
            platform::Log::line("upload reply = " + platform::describe(reply));
            studyResAnnounce(uploadOutcome(reply));
        },
        [](const Ptr&, const platform::NetError& error) {
            platform::Log::line("upload failed: " + error.message);
            studyResAnnounce(std::string(kUploadFailed));
        });
    enqueueHTTPRequestOperation(operation);
    return operation;
}

} // namespace hs
