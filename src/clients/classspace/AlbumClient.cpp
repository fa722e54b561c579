#include "clients/classspace/AlbumClient.h"

#include "clients/classspace/UnreadCountSync.h"

#include "core/Global.h"
#include "core/LearningPartnerMarks.h"
#include "core/ImageUtility.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"

#include <nlohmann/json.hpp>

#include <array>

namespace hs {

using platform::Json;

namespace {

// The kinds with a per-user counter, in the order they are processed.
constexpr std::array<const char*, 8> kUnreadCountedKinds = {"homemsg_count", "homework_count", "jobmsg_count",
    "notice_count", "remark_count", "safemsg_count", "score_count", "voice_homework_count"};

constexpr const char* kUnreadContactTeacherCount = "contact_teacher_count";

std::string unreadCounterKey(const std::string& kind)
{
    // An absent user id goes into the key as the text "(null)", as it always did.
    return kind + LoginerUtil::currentUserId().value_or("(null)");
}

std::string unreadLastTakenKey(const std::string& kind)
{
    return unreadCounterKey(kind) + "1";
}

// Whose counters a count reply is for: the login name and the user id.
std::pair<std::string, std::optional<std::string>> unreadCountsOwner()
{
    return {platform::UserDefaults::standard().stringForKey("login_name"), LoginerUtil::currentUserId()};
}

std::string unreadSeedingFlagKey()
{
    return "firstStarts" + platform::describe(platform::UserDefaults::standard().objectForKey("login_name"));
}

std::string* unreadGlobalCounter(Global& global, const std::string& kind)
{
    if (kind == "homemsg_count")
        return &global.homemsg_count;
    if (kind == "homework_count")
        return &global.homework_count;
    if (kind == "jobmsg_count")
        return &global.jobmsg_count;
    if (kind == "notice_count")
        return &global.notice_count;
    if (kind == "remark_count")
        return &global.remark_count;
    if (kind == "safemsg_count")
        return &global.safemsg_count;
    if (kind == "score_count")
        return &global.score_count;
    return &global.voice_homework_count;
}

Json unreadReplyValue(const Json& reply, const char* key)
{
    const Json* value = platform::jsonFind(reply, key);
    return value ? *value : Json();
}

void unreadCopyIntoGlobal(const Json& reply)
{
    auto& defaults = platform::UserDefaults::standard();
    Global& global = Global::shareInstance();
    global.contact_teacher_count = platform::jsonText(unreadReplyValue(reply, kUnreadContactTeacherCount));
    for (const char* kind : kUnreadCountedKinds)
        *unreadGlobalCounter(global, kind)
            = platform::jsonText(defaults.objectForKey(unreadCounterKey(kind)));
}

} // namespace

AlbumClient& AlbumClient::sharedClient()
{
    static AlbumClient* client = new AlbumClient; // lives for the process
    return *client;
}

AlbumClient::AlbumClient() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

AlbumClient::Ptr AlbumClient::GainnoticeItem(const std::string& item, Done done)
{
    // The raw reply is kept beside the record for the synchronisation on the main loop.
    auto reply = std::make_shared<Json>();
    ReplyReader<ResultMsg> reader = [reply](const Json& value) -> std::optional<ResultMsg> {
        *reply = value;
        return ResultMsg::fromDict(value);
    };
    return call<ResultMsg>(
        Command::service("getnoticenum", {}), ResultCheck::None,
        [item, reply, done = std::move(done), asker = unreadCountsOwner()](ServiceResult<ResultMsg> result) {
            if (!result) {
                platform::Log::line("getnoticenum failed: " + result.error().netError.message);
                if (done)
                    done(std::move(result));
                return;
            }
            if (item == "1" && done)
                done(std::move(result));
            // Counts that come after their user left are not the next user's.
            if (asker == unreadCountsOwner())
                synchroniseCounts(*reply);
        },
        std::move(reader));
}

void AlbumClient::synchroniseCounts(const Json& reply)
{
    auto& defaults = platform::UserDefaults::standard();
    const std::string flag = unreadSeedingFlagKey();
    if (!defaults.boolForKey(flag)) {
        // First sight of this login name: counters and last-taken counts start at
        // the server's counts (a missing count stays absent).
        defaults.setObject(kUnreadContactTeacherCount, unreadReplyValue(reply, kUnreadContactTeacherCount));
        for (const char* kind : kUnreadCountedKinds)
            defaults.setObject(unreadCounterKey(kind), unreadReplyValue(reply, kind));
        for (const char* kind : kUnreadCountedKinds)
            defaults.setObject(unreadLastTakenKey(kind), unreadReplyValue(reply, kind));
        defaults.synchronize();
        unreadCopyIntoGlobal(reply);
        defaults.setBool(flag, true);
    }
    // The learning entries' new-marks: those the login name has not opened yet,
    // at the first sight of it and after every restart alike.
    LearningPartnerMarks::restore(defaults.stringForKey("login_name"));
    // Growth: only a rise above the last count taken adds to the counter; a drop
    // changes nothing and keeps the higher count as the mark.
    for (const char* kind : kUnreadCountedKinds) {
        const long long last = platform::jsonInt(defaults.objectForKey(unreadLastTakenKey(kind)));
        const Json value = unreadReplyValue(reply, kind);
        const long long now = platform::jsonInt(value);
        const long long counter = platform::jsonInt(defaults.objectForKey(unreadCounterKey(kind)));
        if (last < now) {
            defaults.setObject(unreadCounterKey(kind), std::to_string(now - last + counter));
            defaults.setObject(unreadLastTakenKey(kind), value);
        }
    }
    defaults.synchronize();
    unreadCopyIntoGlobal(reply);
    // Screens that show counts follow at once (the hub, the tab badge).
    platform::NotificationCenter::defaultCenter().post(UnreadCountSync::kUnreadCountsDidSync);
}

template<class T>
AlbumClient::Ptr AlbumClient::albumCommand(const char* commandType, platform::FormFields fields, Reply<T> done)
{
    const bool quietFailure = std::string(commandType) == "getalbums";
    return call<T>(Command::service(commandType, std::move(fields)), ResultCheck::None,
        [quietFailure, done = std::move(done)](ServiceResult<T> result) {
            if (!result && !quietFailure)
                platform::Log::line("send sms error,reason = " + result.error().netError.message);
            if (done)
                done(std::move(result));
        });
}

AlbumClient::Ptr AlbumClient::getalbums(
    const std::string& msgid, const std::string& pageSize, const std::string& clazzId, Reply<AlbumList> done)
{
    return albumCommand<AlbumList>(
        "getalbums", {{"msgid", msgid}, {"page_size", pageSize}, {"clazz_id", clazzId}}, std::move(done));
}

AlbumClient::Ptr AlbumClient::getalbumdetail(const std::string& msgid, const std::string& pageSize,
    const std::string& clazzId, const std::string& aid, const std::string& pids, Reply<AlbumDetailList> done)
{
    return albumCommand<AlbumDetailList>("getalbumsdetail",
        {{"msgid", msgid}, {"page_size", pageSize}, {"clazz_id", clazzId}, {"aid", aid}, {"pids", pids}},
        std::move(done));
}

AlbumClient::Ptr AlbumClient::addAlbum(const std::string& albumName, Reply<ResultMsg> done)
{
    auto& defaults = platform::UserDefaults::standard();
    return albumCommand<ResultMsg>("addclazzalbum",
        {{"album_name", albumName}, {"clazz_id", defaults.stringForKey("classid")},
            {"username", defaults.stringForKey("userName")}, {"user_id", defaults.stringForKey("id")},
            {"sendorigin", kSendOrigin}},
        std::move(done));
}

AlbumClient::Ptr AlbumClient::addalbumcomment(
    const std::string& photoId, const std::string& content, Reply<ResultMsg> done)
{
    return albumCommand<ResultMsg>("addalbumcomment",
        {{"photo_id", photoId}, {"content", content},
            {"username", platform::UserDefaults::standard().stringForKey("userName")},
            {"sendorigin", kSendOrigin}},
        std::move(done));
}

AlbumClient::Ptr AlbumClient::albumcommentlist(const std::string& aid, const std::string& photoId,
    const std::string& msgid, const std::string& pageSize, Reply<AlbumCommentList> done)
{
    return albumCommand<AlbumCommentList>("getalbumcomment",
        {{"aid", aid}, {"photo_id", photoId}, {"msgid", msgid}, {"page_size", pageSize}}, std::move(done));
}

platform::ImagePtr AlbumClient::fixOrientation(const platform::ImagePtr& image)
{
    return ImageUtility::fixOrientation(image);
}

std::vector<std::uint8_t> AlbumClient::uploadBytes(const platform::ImagePtr& image)
{
    if (!image || !image->hasPixels())
        return {};
    // The first encoding already draws the orientation into the pixels.
    auto compressed = platform::Image::fromData(image->jpegData(0.2));
    auto upright = fixOrientation(compressed ? compressed : image);
    return upright ? upright->jpegData(0.2) : std::vector<std::uint8_t>();
}

AlbumClient::Ptr AlbumClient::uploadPic(const platform::ImagePtr& image, const std::string& caption,
    const std::string& aid, const std::string& clazzId, const std::string& username, Reply<ResultMsg> done)
{
    const auto bytes = uploadBytes(image);
    if (bytes.empty())
        return failCall<ResultMsg>(std::move(done), "The picture has no pixels.");
    const auto envelope
        = ServiceEnvelope::terminalFields("send_photo", {}, ServiceEnvelope::storedServiceToken());
    if (!envelope)
        return failCall<ResultMsg>(std::move(done), "The request could not be enciphered.");
    platform::MultipartFormData form(platform::MultipartFormData::randomBoundary());
    form.appendField("caption", caption);
    form.appendField("aid", aid);
    form.appendField("clazz_id", clazzId);
    form.appendField("username", username);
    form.appendField("sendorigin", kSendOrigin);
    for (const char* name : {"commandtype", "extend", "origin"})
        form.appendField(name, envelope->at(name));
    form.appendFile(kUploadPart, kUploadFileName, "image/jpg", std::string(bytes.begin(), bytes.end()));
    // A client of its own for this one upload: none of the shared client's headers or reader.
    platform::HttpClient uploader(ServerConfig::entry(ServerConfig::kTerminalBaseURL));
    return callRaw<ResultMsg>(
        uploader.multipartFormRequest("POST", ServerConfig::entry(ServerConfig::kTerminalPath), form),
        [done = std::move(done)](ServiceResult<ResultMsg> result) {
            if (!result)
                platform::Log::line("send sms error,reason = " + result.error().netError.message);
            if (done)
                done(std::move(result));
        });
}

} // namespace hs
