/*
 * Sends the homework requests to the service terminal and hands each outcome to the caller's Done
 * callback. The two lists and the comment go through call<T>(), which is told whether to check the
 * reply's result. Publishing builds its multipart body first and judges the reply itself, and a
 * voice download writes to a local file and reports its path. Problems found before sending, such
 * as an unreadable voice file or another address scheme, end through failCall, so they reach the
 * caller as errors of the same callback.
 */
#include "clients/voicehomework/HomeworkClient.h"

#include "clients/chat/IMClient.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpDownloadOperation.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace hs {

using platform::Log;

namespace {

platform::MultipartFormData::Part homeworkFilePart(
    const char* name, const std::string& fileName, const char* mimeType, std::string bytes)
{
    platform::MultipartFormData::Part part;
    part.headers = {{"Content-Disposition",
                        std::string("form-data; name=\"") + name + "\"; filename=\"" + fileName + "\""},
        {"Content-Type", mimeType}};
    part.content = std::move(bytes);
    return part;
}

// The last component of a local path, kept to plain characters so that it
// cannot break the part's header.
std::string homeworkVoiceFileName(const std::string& path)
{
    std::string name = std::filesystem::path(path).filename().string();
    // Control characters, quotes, backslashes and DEL are dropped, so a"b.spx becomes ab.spx. The
    // unsigned char parameter keeps UTF-8 bytes above 0x7f, which a signed char would make
    // negative and so drop.
    name.erase(std::remove_if(name.begin(), name.end(),
                   [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c == 0x7f; }),
        name.end());
    // The name is empty when the path ends in a separator or held nothing but dropped characters.
    return name.empty() ? "voice.spx" : name;
}

bool homeworkFetchable(const std::string& address)
{
    const auto colon = address.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = address.substr(0, colon);
    std::transform(
        scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

// Wraps a local file problem as a NetError, so that downloadSPX can report it through
// CallError::transport.
platform::NetError homeworkFileError(std::string message)
{
    platform::NetError error;
    error.code = platform::NetError::Unknown;
    error.message = std::move(message);
    return error;
}

} // namespace

HomeworkClient& HomeworkClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static HomeworkClient& client = *new HomeworkClient;
    return client;
}

HomeworkClient::HomeworkClient() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

ServiceHttpClient::Ptr HomeworkClient::fetchHomeworkListWithMsgId(
    const std::string& msgId, const std::string& pageSize, const std::string&, Done<HomeworkList> done)
{
    // ResultCheck::None passes the reply on whatever its result says; the caller finds that in
    // HomeworkList::result.
    return call<HomeworkList>(
        Command::service("homeworklist", {{"msgid", msgId}, {"page_size", pageSize}}), ResultCheck::None,
        std::move(done));
}

ServiceHttpClient::Ptr HomeworkClient::fetchCommentReply(const std::string& msgId, const std::string& replyid,
    const std::string& pagesize, Done<HomeworkCommentList> done)
{
    return call<HomeworkCommentList>(Command::service("homework_replylist",
                                         {{"msg_id", msgId}, {"reply_id", replyid}, {"page_size", pagesize}}),
        ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr HomeworkClient::sendHomeworkComment(
    const std::string& msgId, const std::string& content, Done<platform::Json> done)
{
    // The user id is read from the defaults at call time, so a comment carries the id stored at
    // that moment.
    return call<platform::Json>(Command::service("homework_replymsg",
                                    {{"msg_id", msgId}, {"send_content", content},
                                        {"user_id", platform::UserDefaults::standard().stringForKey("id")}}),
        ResultCheck::ResultIsOne, std::move(done));
}

ServiceHttpClient::Ptr HomeworkClient::sendHomeworkWithMode(const std::string& mode, const std::string& sendid,
    const std::string& recivid, const std::string& recivclassid, const std::string& receivernames,
    const std::string& recordtime, const std::string& messagecontent, const std::string& voidefile,
    const Picture& picfile, Done<platform::Json> done)
{
    std::vector<platform::MultipartFormData::Part> parts;
    if (picfile) {
        // The bytes are copied as an iterator range, so zero bytes inside the JPEG survive.
        const auto jpeg = picfile->jpegData(kPictureQuality);
        parts.push_back(homeworkFilePart(
            kPicturePart, kPictureFileName, "image/jpg", std::string(jpeg.begin(), jpeg.end())));
    }
    if (!voidefile.empty()) {
        // Read as a whole before anything is queued; on failure the picture part already built is
        // simply dropped.
        auto bytes = platform::FileSystem::readFile(voidefile);
        if (!bytes)
            return failCall<platform::Json>(std::move(done), "The voice file cannot be read.");
        parts.push_back(homeworkFilePart(kVoicePart, homeworkVoiceFileName(voidefile), "audio/spx", *bytes));
    }
    const platform::QueryItems values = {{"sendid", sendid}, {"sendmode", mode}, {"recivid", recivid},
        {"recivclassid", recivclassid}, {"receivernames", receivernames}, {"messagecontent", messagecontent},
        {"recodetime", recordtime}};
    // The success and failure handlers share one callback, since done can be moved into only one
    // of them.
    auto finish = std::make_shared<Done<platform::Json>>(std::move(done));
    return postMultipartCommand(
        "sendhomework", values, ServiceEnvelope::storedServiceToken(), std::move(parts),
        [finish](const Ptr&, const platform::Json& data) {
            // This request does not go through call<T>() with a ResultCheck, so the reply is
            // judged here: it must be an object before its result is read, and 1 passes as number
            // or text.
            const platform::Json reply = jsonFromData(data);
            Log::line("responseObject = " + platform::describe(reply));
            if (!*finish)
                return;
            if (!reply.is_object())
                return (*finish)(CallError::unreadable("The reply of sendhomework is no JSON object."));
            if (platform::jsonText(reply, "result") != "1")
                return (*finish)(CallError::refused(reply));
            (*finish)(reply);
        },
        [finish](const Ptr&, const platform::NetError& error) {
            Log::line("send sms error,reason = " + error.message);
            if (*finish)
                (*finish)(CallError::fromNetError(error));
        });
}

ServiceHttpClient::Ptr HomeworkClient::downloadSPX(const std::string& address, Done<std::string> done)
{
    if (!homeworkFetchable(address))
        return failCall<std::string>(std::move(done), "Only http and https addresses are fetched.");
    platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
    const std::string target = IMClient::localFileFor(address);
    platform::HttpRequest request;
    request.url = address;
    auto operation = std::make_shared<platform::HttpDownloadOperation>(request, target, false);
    auto finish = std::make_shared<Done<std::string>>(std::move(done));
    // The handlers are attached before the operation is queued below, so its end cannot be missed.
    operation->setCompletionBlockWithSuccess(
        [finish, target](const Ptr&, const platform::Json&) {
            // The size is asked for only to learn whether the file is there; the error_code form
            // reports a missing file instead of throwing. A download that ended well but left no
            // file thus arrives as a transport error, not as a path.
            std::error_code error;
            (void)std::filesystem::file_size(target, error);
            if (error)
                Log::line("ERR: " + error.message());
            if (!*finish)
                return;
            if (error)
                return (*finish)(CallError::transport(homeworkFileError(error.message())));
            (*finish)(target);
        },
        [finish](const Ptr&, const platform::NetError& error) {
            Log::line("ERR: " + error.message);
            if (*finish)
                (*finish)(CallError::fromNetError(error));
        });
    enqueueHTTPRequestOperation(operation);
    return operation;
}

} // namespace hs
