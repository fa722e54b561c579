/*
 * Sends the requests of the activity screens and hands the replies back as typed records through
 * the caller's callback. A plain command becomes a name and text fields in command(), which passes
 * them to the base client's call(); the two event lists use call() directly to supply their own
 * reader. File uploads go through upload() or build their own form, and the community lookup is
 * signed before it is sent. User id, class and tokens are looked up while a request is being made,
 * so the shared instance keeps no user state of its own.
 */
#include "clients/activity/HuoDongClient_sq.h"

#include "core/CommunityAccessToken.h"
#include "core/CommunitySigning.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"
#include "platform/ui/Image.h"

namespace hs {

using platform::FormFields;
using platform::Json;

namespace {

// Form values are text, so page numbers and types pass through here: 20 becomes "20" and -1
// becomes "-1". No range is checked, so callers must pass values the command accepts.
std::string huoDongDecimal(long long value)
{
    return std::to_string(value);
}

// The events replies carry the moments people posted, so they are read without
// being written to the console.
ReplyReader<ActList_sq> huoDongEventsReader()
{
    // Returns a record for every reply, so this reader does not reject one; the optional is there
    // because the reader's return type asks for it.
    return [](const Json& reply) -> std::optional<ActList_sq> {
        return ActList_sq::fromDict(reply);
    };
}

} // namespace

// The static reference is initialised once, on the first call, and C++ makes that step safe when
// several threads arrive together.
HuoDongClient_sq& HuoDongClient_sq::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static HuoDongClient_sq& client = *new HuoDongClient_sq;
    return client;
}

HuoDongClient_sq::HuoDongClient_sq() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json")
{
}

// An empty result means that the token could not be made. Callers must test it before
// dereferencing, as postshowtime and getUserHeadWithUserId do.
std::optional<std::string> HuoDongClient_sq::getExtend()
{
    return ServiceEnvelope::extendFor(LoginerUtil::accessToken());
}

// With no class chosen this is an empty string, so "clazz_id" is still sent, with an empty value.
std::string HuoDongClient_sq::classId()
{
    // Read at every request: a class switch or another user's sign-in takes effect at once.
    return LoginerUtil::clazzIdOfCurrentUser().value_or("");
}

// T is deduced from `done`, so the callback's type alone decides which record the reply is read
// into. ResultCheck::None lets a reply whose "result" is not 1 reach the callback as a record,
// which leaves the judgement to the screen. The body stands in this source file, so code elsewhere
// cannot instantiate it for a new type.
template<class T>
HuoDongClient_sq::Ptr HuoDongClient_sq::command(const char* commandType, FormFields fields, Done<T> done)
{
    return call<T>(Command::service(commandType, std::move(fields)), ResultCheck::None, std::move(done));
}

// Takes the user id and type from the user defaults at the time of the call, not from parameters.
// "flag" is "1" when LoginerUtil::isInternet() holds, otherwise "0".
HuoDongClient_sq::Ptr HuoDongClient_sq::getactposters(Done<HaiBaoCommentList_sq> done)
{
    auto& defaults = platform::UserDefaults::standard();
    return command("getactposters",
        {{"flag", LoginerUtil::isInternet() ? "1" : "0"}, {"userId", defaults.stringForKey("user_id")},
            {"userType", defaults.stringForKey("userType")}},
        std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getAllActs(Done<ActsList_sq> done)
{
    return command("getacts", {}, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getactcities(Done<ActCitiesList_sq> done)
{
    return command("getactcities", {}, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getawardnotes(Done<AwardNotesList_sq> done)
{
    return command("getawardnotes", {}, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getacttypes(Done<ActtypesList_sq> done)
{
    return command("getacttypes", {}, std::move(done));
}

// Shares its record type with getacttypes because both replies are read by the same rules; a
// change to ActtypesList_sq affects both commands.
HuoDongClient_sq::Ptr HuoDongClient_sq::getworktypes(Done<ActtypesList_sq> done)
{
    return command("getworktypes", {}, std::move(done));
}

// Asks for a time span with "time_start" and "time_end". It bypasses command() because that helper
// has no parameter for a reader, and the events need the one above.
HuoDongClient_sq::Ptr HuoDongClient_sq::getListEventsiViaType(long long type, const std::string& cityId,
    const std::string& timeStart, const std::string& timeEnd, long long page, long long pageSize,
    Done<ActList_sq> done)
{
    return call<ActList_sq>(Command::service("getevents",
                                {{"type", huoDongDecimal(type)}, {"city_id", cityId},
                                    {"time_start", timeStart}, {"time_end", timeEnd},
                                    {"page", huoDongDecimal(page)}, {"page_size", huoDongDecimal(pageSize)}}),
        ResultCheck::None, std::move(done), huoDongEventsReader());
}

// Same command as getListEventsiViaType, but with a single "time" field in place of the start and
// end pair. The reader has to be passed here too, since call() is used directly.
HuoDongClient_sq::Ptr HuoDongClient_sq::getListEventsiViaTypeWithRobticket(long long type,
    const std::string& cityId, const std::string& time, long long page, long long pageSize,
    Done<ActList_sq> done)
{
    return call<ActList_sq>(Command::service("getevents",
                                {{"type", huoDongDecimal(type)}, {"city_id", cityId}, {"time", time},
                                    {"page", huoDongDecimal(page)}, {"page_size", huoDongDecimal(pageSize)}}),
        ResultCheck::None, std::move(done), huoDongEventsReader());
}

// The event comes from the caller, while the class is read at the moment of the call; "msgid" is
// fixed at "0".
HuoDongClient_sq::Ptr HuoDongClient_sq::getRobticketWidthEventId(
    const std::string& eventId, Done<HuoDongUsual_sq> done)
{
    return command(
        "robticket", {{"msgid", "0"}, {"event_id", eventId}, {"clazz_id", classId()}}, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getInteractives(Done<InteractivesList_sq> done)
{
    return command("getinteractives", {}, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getPostInteractionWithEventId(
    const std::string& eventId, const std::string& content, Done<HuoDongUsual_sq> done)
{
    return command("postinteraction", {{"event_id", eventId}, {"content", content}}, std::move(done));
}

// Common path of the two uploads that take an UploadFile. It makes no token of its own but hands
// the stored service token to postMultipartCommand. `parts` is taken by value and moved on, so a
// picture's bytes need not be copied again.
HuoDongClient_sq::Ptr HuoDongClient_sq::upload(const char* commandType, const platform::QueryItems& values,
    std::vector<platform::MultipartFormData::Part> parts, Done<HuoDongUsual_sq> done)
{
    // Two handlers need the same callback. Moving `done` into one would leave the other empty, so
    // both share ownership of it, and it lives as long as either handler does.
    auto finish = std::make_shared<Done<HuoDongUsual_sq>>(std::move(done));
    // Every value is escaped on its own (the envelope's query rule), so an "&" or "="
    // typed into a name stays inside its value.
    return postMultipartCommand(
        commandType, values, ServiceEnvelope::storedServiceToken(), std::move(parts),
        [finish](const Ptr&, const Json& reply) {
            // Any success status counts; a body that is no JSON gives a record without content.
            if (*finish)
                (*finish)(HuoDongUsual_sq::fromDict(jsonFromData(reply)));
        },
        [finish](const Ptr&, const platform::NetError& error) {
            // Callers may pass an empty callback; calling an empty std::function would throw
            // std::bad_function_call.
            if (*finish)
                (*finish)(CallError::fromNetError(error));
        });
}

namespace {

// Builds the one file part of an upload. Bytes, path and size are all carried over, so the part
// describes either kind of UploadFile: one made from bytes has an empty path and size 0, one made
// by fromPath has empty content.
platform::MultipartFormData::Part huoDongFilePart(
    const std::string& fileName, const std::string& mimeType, HuoDongClient_sq::UploadFile file)
{
    platform::MultipartFormData::Part part;
    // The part name is fixed and only the file name varies: "a.jpg" gives form-data;
    // name="work_file"; filename="a.jpg".
    part.headers = {{"Content-Disposition",
                        std::string("form-data; name=\"") + HuoDongClient_sq::kMultipartPart
                            + "\"; filename=\"" + fileName + "\""},
        {"Content-Type", mimeType}};
    part.content = std::move(file.bytes);
    part.filePath = std::move(file.path);
    part.fileSize = file.size;
    return part;
}

} // namespace

// Use this for a file on disk. The constructors take their text as the content itself, so
// UploadFile(path) would upload the characters of the path.
HuoDongClient_sq::UploadFile HuoDongClient_sq::UploadFile::fromPath(std::string path, std::uint64_t size)
{
    UploadFile file;
    file.path = std::move(path);
    file.size = size;
    return file;
}

// File name and MIME type go into the part's headers, while the seven descriptive values travel
// separately. `file` is consumed, so a caller that passes it with std::move must not use it
// afterwards.
HuoDongClient_sq::Ptr HuoDongClient_sq::uploadWorkWithWorkInfo(
    const UserWorkInfo& info, UploadFile file, Done<HuoDongUsual_sq> done)
{
    std::vector<platform::MultipartFormData::Part> parts;
    parts.push_back(huoDongFilePart(info.m_strWorkFile, info.m_strMimeType, std::move(file)));
    return upload("postwork",
        {{"event_id", info.m_strEventId}, {"work_type", info.m_strWorkType},
            {"work_city", info.m_strWorkCity}, {"work_school", info.m_strWorkSchool},
            {"work_class", info.m_strWorkClass}, {"user_name", info.m_strUserName},
            {"work_name", info.m_strWorkName}},
        std::move(parts), std::move(done));
}

// Sends just the event and the work name from `info`, besides the file's name and type; other
// members, such as the city or school, are ignored here.
HuoDongClient_sq::Ptr HuoDongClient_sq::postshowtime(
    const UserWorkInfo& info, UploadFile file, Done<HuoDongUsual_sq> done)
{
    std::vector<platform::MultipartFormData::Part> parts;
    parts.push_back(huoDongFilePart(info.m_strWorkFile, info.m_strMimeType, std::move(file)));
    return upload("postshowtime", {{"event_id", info.m_strEventId}, {"work_name", info.m_strWorkName}},
        std::move(parts), std::move(done));
}

// Sends "postwork", unlike the overload above, which sends "postshowtime". It assembles the form
// and the operation itself instead of using upload(), because its values belong in the body.
HuoDongClient_sq::Ptr HuoDongClient_sq::postshowtime(const std::string& eventId, const std::string& workName,
    const std::string& workFile, Done<HuoDongUsual_sq> done)
{
    auto finish = std::make_shared<Done<HuoDongUsual_sq>>(std::move(done));
    auto extend = getExtend();
    auto image = platform::Image::named(workFile);
    // Everything that can fail locally is tested before a form is built. The caller then gets a
    // null Ptr and the error arrives through `done`, so a null return does not mean that the
    // callback stays silent.
    if (!extend || !image || !image->hasPixels()) {
        // The message depends on `extend` first: if both the token and the picture are missing,
        // the enciphering error is the one reported.
        failLater(
            [finish](const Ptr&, const platform::NetError& error) {
                if (*finish)
                    (*finish)(CallError::transport(error));
            },
            extend ? "The picture is not in the bundle." : "The request could not be enciphered.");
        return nullptr;
    }
    // The picture is encoded afresh, whatever format it has in the bundle. That is why the part
    // below has a fixed JPEG name and type rather than those of `workFile`.
    const auto jpeg = image->jpegData(0.1);
    platform::MultipartFormData form(ServiceEnvelope::kMultipartBoundary);
    form.appendField("commandtype", "postwork");
    form.appendField("event_id", eventId);
    form.appendField("work_name", workName);
    form.appendField("work_file", workFile);
    form.appendField("origin", ServerConfig::entry(ServerConfig::kRequestOrigin));
    // Dereferencing is valid because the test above has already returned when the token is empty.
    form.appendField("extend", *extend);
    // The string is built from an iterator range, so zero bytes inside the JPEG data are kept;
    // building it from a char pointer would stop at the first one.
    form.appendFile(kMultipartPart, "upload.jpg", "image/jpg", std::string(jpeg.begin(), jpeg.end()));
    // Must come before the request is built, which names just the path and relies on the client
    // for the base address.
    refreshBaseURL();
    auto operation = std::make_shared<platform::HttpRequestOperation>(
        multipartFormRequest("POST", ServerConfig::entry(ServerConfig::kTerminalPath), form));
    // Set before the operation is queued, so it cannot finish without its handlers.
    operation->setCompletionBlockWithSuccess(
        [finish](const Ptr&, const Json& reply) {
            if (*finish)
                (*finish)(HuoDongUsual_sq::fromDict(jsonFromData(reply)));
        },
        [finish](const Ptr&, const platform::NetError& error) {
            if (*finish)
                (*finish)(CallError::fromNetError(error));
        });
    enqueueHTTPRequestOperation(operation);
    return operation;
}

// `eventType` is sent as "event_id", so pass an event's id there. This variant leaves out the
// "city" field altogether.
HuoDongClient_sq::Ptr HuoDongClient_sq::geWorksWithType(const std::string& type, const std::string& eventType,
    const std::string& workType, long long page, long long pageSize, Done<WorkList_sq> done)
{
    return command("getworks",
        {{"type", type}, {"event_id", eventType}, {"work_type", workType}, {"page", huoDongDecimal(page)},
            {"page_size", huoDongDecimal(pageSize)}},
        std::move(done));
}

// Differs from geWorksWithType by the "city" field, which is sent even when `city` is empty.
HuoDongClient_sq::Ptr HuoDongClient_sq::geWorksWithType2(const std::string& type,
    const std::string& eventType, const std::string& workType, const std::string& city, long long page,
    long long pageSize, Done<WorkList_sq> done)
{
    return command("getworks",
        {{"type", type}, {"event_id", eventType}, {"work_type", workType}, {"city", city},
            {"page", huoDongDecimal(page)}, {"page_size", huoDongDecimal(pageSize)}},
        std::move(done));
}

// Sends exactly the request of geWorksWithType2, so a change to that method's fields changes this
// call too. What sets the two apart has to come from the arguments.
HuoDongClient_sq::Ptr HuoDongClient_sq::geWorksWithTypeme(const std::string& type,
    const std::string& eventType, const std::string& workType, const std::string& city, long long page,
    long long pageSize, Done<WorkList_sq> done)
{
    return geWorksWithType2(type, eventType, workType, city, page, pageSize, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getWorkDetailWithWorkId(
    const std::string& workId, Done<WorkDetailInfo> done)
{
    return command("getworkdetail", {{"work_id", workId}}, std::move(done));
}

// Names no user among its own fields; the work and the current class are what this method
// supplies.
HuoDongClient_sq::Ptr HuoDongClient_sq::postvoteWithWorkId(
    const std::string& workId, Done<HuoDongUsual_sq> done)
{
    return command(
        "postvote", {{"work_id", workId}, {"msgid", "0"}, {"clazz_id", classId()}}, std::move(done));
}

// Passes `msgId` on as given, whereas getMomentcomsWithMomentId sends a constant in that field.
HuoDongClient_sq::Ptr HuoDongClient_sq::getMomentsWithEventId(
    const std::string& eventId, const std::string& msgId, long long pageSize, Done<MomentsList_sq> done)
{
    return command("getmoments",
        {{"event_id", eventId}, {"page_size", huoDongDecimal(pageSize)}, {"msgid", msgId}}, std::move(done));
}

// The second parameter is unnamed because it is not used: calls that differ in it alone send the
// same fields. Paging through comments is therefore not possible with it; `pageSize` is the one
// control.
HuoDongClient_sq::Ptr HuoDongClient_sq::getMomentcomsWithMomentId(
    const std::string& momentId, const std::string&, long long pageSize, Done<MomentcomsList_sq> done)
{
    return command("getmomentcoms",
        {{"moment_id", momentId}, {"page_size", huoDongDecimal(pageSize)}, {"msgid", "0"}}, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getMomentPraisesWithMomentId(
    const std::string& momentId, Done<MomentPraisesList_sq> done)
{
    return command("getmomentpraises", {{"moment_id", momentId}, {"msgid", "0"}, {"clazz_id", classId()}},
        std::move(done));
}

// The text goes out as given, without a length or emptiness check here, so a screen that wants
// such a rule must apply it before calling.
HuoDongClient_sq::Ptr HuoDongClient_sq::postworkcomWithMomentId(
    const std::string& momentId, const std::string& content, Done<HuoDongUsual_sq> done)
{
    return command("postworkcom",
        {{"moment_id", momentId}, {"content", content}, {"msgid", "0"}, {"clazz_id", classId()}},
        std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::postworkpraiseWithMomentId(
    const std::string& momentId, Done<HuoDongUsual_sq> done)
{
    return command("postworkpraise", {{"moment_id", momentId}, {"msgid", "0"}, {"clazz_id", classId()}},
        std::move(done));
}

// Reads tickets into the same record type as the event lists, so changes to ActList_sq reach this
// call as well.
HuoDongClient_sq::Ptr HuoDongClient_sq::getuserticket(Done<ActList_sq> done)
{
    return command("getusertickets", {{"msgid", "0"}, {"clazz_id", classId()}}, std::move(done));
}

// Page and size are sent without a check or a default; the caller keeps count of the page it is
// on.
HuoDongClient_sq::Ptr HuoDongClient_sq::getNoticesWithType(
    const std::string& type, long long page, long long pageSize, Done<NoticesList_sq> done)
{
    return command("getnotices",
        {{"type", type}, {"page", huoDongDecimal(page)}, {"page_size", huoDongDecimal(pageSize)}},
        std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getNoticedetailWithid(
    const std::string& noticeId, Done<NoticedetailInfo_sq> done)
{
    return command("getnoticedetail", {{"notice_id", noticeId}}, std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getInteractionsWithEventId(
    const std::string& eventId, Done<InteractionsList_sq> done)
{
    return command(
        "getinteractions", {{"event_id", eventId}, {"msgid", "0"}, {"clazz_id", classId()}}, std::move(done));
}

// All seven fields are sent each time, so a criterion the user left blank goes out as an empty
// value rather than being dropped. `clazz` is the caller's search text, not the current class from
// classId().
HuoDongClient_sq::Ptr HuoDongClient_sq::searchworksWithCityId(const std::string& cityId,
    const std::string& school, const std::string& clazz, const std::string& user, const std::string& title,
    long long page, long long pageSize, Done<WorkList_sq> done)
{
    return command("searchworks",
        {{"city_id", cityId}, {"work_school", school}, {"work_class", clazz}, {"work_user", user},
            {"work_title", title}, {"page", huoDongDecimal(page)}, {"page_size", huoDongDecimal(pageSize)}},
        std::move(done));
}

HuoDongClient_sq::Ptr HuoDongClient_sq::getshowdetailWithMomentId(
    const std::string& momentId, Done<ShowDetailInfo> done)
{
    return command("getshowdetail", {{"moment_id", momentId}}, std::move(done));
}

// An empty result means that the path has no entry in the signing table or that signing failed. A
// missing token is signed as an empty string, the same value getUserHeadWithUserId puts in
// "access_token"; the two must stay alike or the signature would cover a different value from the
// one sent.
std::string HuoDongClient_sq::userLookupSig(
    const std::optional<std::string>& communityToken, const std::string& numbers)
{
    // The community platform's signing text of this call, from its one table.
    const auto* lookup = CommunitySigning::find(kUserLookupPath);
    if (!lookup)
        return {};
    return CommunitySigning::sig(
        *lookup, {{"access_token", communityToken.value_or("")}, {"numbers", numbers}})
        .value_or("");
}

// Goes to the community base address instead of the service terminal, and so builds its own fields
// rather than using command(). If no envelope token can be made, nothing is sent: `done` gets the
// error and the return value is null.
HuoDongClient_sq::Ptr HuoDongClient_sq::getUserHeadWithUserId(
    const std::string& userId, Done<UserHeader> done)
{
    auto finish = std::make_shared<Done<UserHeader>>(std::move(done));
    // Serves both the early exit and a failed request, so the screen receives either one in the
    // same form.
    auto fail = [finish](const Ptr&, const platform::NetError& error) {
        if (*finish)
            (*finish)(CallError::fromNetError(error));
    };
    auto extend = getExtend();
    if (!extend) {
        failLater(fail, "The request could not be enciphered.");
        return nullptr;
    }
    // The lookup carries the community token, so it is signed over that token.
    const auto token = CommunityAccessToken::get();
    // `token` was read once into a local, so the signature and the "access_token" field use the
    // same value even if the stored token changes meanwhile. `userId` likewise serves as "numbers"
    // in both places.
    const FormFields fields{{"sig", userLookupSig(token, userId)}, {"v", "1.0"},
        {"access_token", token.value_or("")}, {"numbers", userId},
        {"origin", ServerConfig::entry(ServerConfig::kRequestOrigin)}, {"extend", *extend}};
    return postFields(
        ServerConfig::url(ServerConfig::kCommunityBaseURL, kUserLookupPath), fields,
        [finish](const Ptr&, const Json& reply) {
            if (*finish)
                (*finish)(UserHeader::fromDict(reply));
        },
        fail);
}

} // namespace hs
