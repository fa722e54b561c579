#include "clients/familyschool/SMSClinet.h"

#include "core/JSonHelper.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {

std::string smsUserId()
{
    return platform::UserDefaults::standard().stringForKey("id");
}

// `done` that first writes a failure that is no refusal (transport, unreadable
// reply) to the console after `prefix`.
template<class T>
SMSClinet::Done<T> smsLoggingFailure(const char* prefix, SMSClinet::Done<T> done)
{
    return [prefix, done = std::move(done)](ServiceResult<T> result) {
        if (!result && !result.error().isRefused())
            platform::Log::line(prefix + result.error().netError.message);
        if (done)
            done(std::move(result));
    };
}

// The record reader that first writes the reply to the console. Only for
// replies that carry no message text, name or number: the result, its
// description and counts.
template<class T>
ReplyReader<T> smsLoggingReader()
{
    return [](const platform::Json& reply) {
        platform::Log::line("result = " + platform::Log::excerpt(JSonHelper::jsonStringFromObject(reply)));
        return recordReader<T>()(reply);
    };
}

constexpr const char* kSendFailure = "send sms failure,reason = ";
constexpr const char* kBoxError = "send sms error,reason = ";

} // namespace

SMSClinet& SMSClinet::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static SMSClinet& client = *new SMSClinet;
    return client;
}

SMSClinet::SMSClinet() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

ServiceHttpClient::Ptr SMSClinet::SMSbox(const std::string& category, const std::string& commandType,
    const std::string& month, const std::string& msgid, const std::string& pageSize,
    const std::string& keyString, Done<SMSMsgList> done)
{
    return call<SMSMsgList>(Command::service(commandType,
                                {{"msgid", msgid}, {"page_size", pageSize}, {"keystring", keyString},
                                    {"month", month}, {"query_type", category}}),
        ResultCheck::None, smsLoggingFailure(kBoxError, std::move(done)));
}

ServiceHttpClient::Ptr SMSClinet::receivebox(const std::string& category, const std::string& month,
    const std::string& msgid, const std::string& pageSize, const std::string& keyString,
    Done<SMSMsgList> done)
{
    return SMSbox(category, "receive_box", month, msgid, pageSize, keyString, std::move(done));
}

ServiceHttpClient::Ptr SMSClinet::DeleteSMSboxMsgid(
    const std::string& msgId, const std::string& month, const std::string& commandType, Done<SMSMsgList> done)
{
    return call<SMSMsgList>(
        Command::service(commandType, {{"msg_id", msgId}, {"user_id", smsUserId()}, {"month", month}}),
        ResultCheck::None, smsLoggingFailure(kBoxError, std::move(done)));
}

ServiceHttpClient::Ptr SMSClinet::DeleteHomeWorkMsgid(const std::string& msgId, Done<SMSMsgList> done)
{
    return call<SMSMsgList>(Command::service("delhomework", {{"msg_id", msgId}, {"user_id", smsUserId()}}),
        ResultCheck::None, smsLoggingFailure(kBoxError, std::move(done)));
}

ServiceHttpClient::Ptr SMSClinet::Fav_msg(const std::string& msgId, const std::string& msgType,
    const std::string& sendId, const std::optional<std::string>& sendName, const std::string& sendContent,
    const std::string& sendDate, const std::optional<std::string>& studentId, Done<ResultMsg> done)
{
    return call<ResultMsg>(Command::service("fav_msg",
                               {{"msg_id", msgId}, {"msg_type", msgType}, {"send_id", sendId},
                                   {"send_name", sendName.value_or("")}, {"send_content", sendContent},
                                   {"send_date", sendDate}, {"student_id", studentId.value_or("0")}}),
        ResultCheck::None, smsLoggingFailure(kBoxError, std::move(done)), smsLoggingReader<ResultMsg>());
}

ServiceHttpClient::Ptr SMSClinet::unFav_msg(const std::string& msgId, Done<ResultMsg> done)
{
    return call<ResultMsg>(Command::service("cancelfav_msg", {{"msg_id", msgId}}), ResultCheck::None,
        smsLoggingFailure(kBoxError, std::move(done)), smsLoggingReader<ResultMsg>());
}

ServiceHttpClient::Ptr SMSClinet::sendMsg(const std::optional<std::string>& msgType,
    const std::string& sendid, const std::string& sendmode, const std::string& recivid,
    const std::string& recivclassid, const std::optional<std::string>& msgid, const std::string& sendtime,
    const std::string& messagecontent, bool isSign, Done<ResultMsg> done)
{
    return call<ResultMsg>(Command::service("sendmsg",
                               {{"msgtype", msgType.value_or("")}, {"sendid", sendid}, {"sendmode", sendmode},
                                   {"recivid", recivid}, {"recivclassid", recivclassid},
                                   {"sendtime", sendtime}, {"msgid", msgid.value_or("0")},
                                   {"messagecontent", messagecontent}, {"issign", isSign ? "1" : "0"}}),
        ResultCheck::None, smsLoggingFailure(kSendFailure, std::move(done)), smsLoggingReader<ResultMsg>());
}

std::string SMSClinet::batchMessageList(const std::vector<BatchMessage>& msgList)
{
    // The protocol gives each entry's keys in this order; the ordered form keeps it
    // (the plain one sorts them) with the same escaping.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& m : msgList)
        list.push_back(nlohmann::ordered_json{
            {"recivid", m.recivid}, {"messagecontent", m.messagecontent}, {"username", m.username}});
    // Broken UTF-8 becomes U+FFFD rather than failing the whole batch.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ServiceHttpClient::Ptr SMSClinet::sendHomeWorkMsg(const std::string& msgType, const std::string& sendid,
    const std::string& /*title*/, const std::string& sendtime, const std::vector<BatchMessage>& msgList,
    Done<ResultMsg> done)
{
    return call<ResultMsg>(Command::service("sendmsgbatch",
                               {{"msgtype", msgType}, {"sendid", sendid}, {"sendmode", "0"},
                                   {"sendtime", sendtime}, {"msglist", batchMessageList(msgList)}}),
        ResultCheck::None, smsLoggingFailure(kSendFailure, std::move(done)), smsLoggingReader<ResultMsg>());
}

ServiceHttpClient::Ptr SMSClinet::get_NoticeNum(Done<platform::Json> done)
{
    return call<platform::Json>(Command::service("getnoticenum", {}), ResultCheck::None,
        smsLoggingFailure("get_NoticeNum error,reason = ", std::move(done)),
        smsLoggingReader<platform::Json>());
}

namespace {

// An empty content is refused on the next turn of the loop, as the service would.
ServiceHttpClient::Ptr smsRefuseEmptyReport(SMSClinet::Done<platform::Json> done)
{
    platform::RunLoop::main().post([done = std::move(done)] {
        if (done)
            done(CallError::refused(platform::Json{{"result", 0}, {"desc", "缺少参数 content"}}));
    });
    return nullptr;
}

} // namespace

ServiceHttpClient::Ptr SMSClinet::report(const std::string& content, Done<platform::Json> done)
{
    if (content.empty())
        return smsRefuseEmptyReport(std::move(done));
    return call<platform::Json>(
        Command::service(kReportCommand, {{"content", content}}), ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr SMSClinet::report(
    const std::string& content, const platform::Image& picture, Done<platform::Json> done)
{
    if (content.empty())
        return smsRefuseEmptyReport(std::move(done));
    const auto bytes = picture.jpegData(0.5);
    platform::MultipartFormData::Part part;
    part.headers = {{"Content-Disposition", "form-data; name=\"fileupload\"; filename=\"image.jpg\""},
        {"Content-Type", "image/jpg"}};
    part.content.assign(bytes.begin(), bytes.end());
    std::vector<platform::MultipartFormData::Part> parts;
    parts.push_back(std::move(part));
    auto finish = std::make_shared<Done<platform::Json>>(std::move(done));
    // Each query value is escaped on its own, so the text cannot add or cut parameters.
    return postMultipartCommand(
        kReportCommand, {{"content", content}}, ServiceEnvelope::storedServiceToken(), std::move(parts),
        [finish](const Ptr&, const platform::Json& reply) {
            if (*finish)
                (*finish)(jsonFromData(reply));
        },
        [finish](const Ptr&, const platform::NetError& error) {
            if (*finish)
                (*finish)(CallError::fromNetError(error));
        });
}

ServiceHttpClient::Ptr SMSClinet::getmypraisenum(
    const std::string& dateRange, bool forTeacher, Done<platform::Json> done)
{
    if (forTeacher)
        return call<platform::Json>(
            Command::service("getmypraisenum", {{"date", dateRange}}), ResultCheck::None, std::move(done));
    return call<platform::Json>(Command::service("getpraisenum", {}), ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr SMSClinet::praise(const std::string& teacherId, Done<platform::Json> done)
{
    return call<platform::Json>(
        Command::service("praise", {{"teacher_id", teacherId}}), ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr SMSClinet::Helpandret(const std::string& questionType, Done<platform::Json> done)
{
    return call<platform::Json>(Command::service("problemlist", {{"question_type", questionType}}),
        ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr SMSClinet::HelpandretDetail(const std::string& questionId, Done<platform::Json> done)
{
    return call<platform::Json>(
        Command::service("problemdetail", {{"question_id", questionId}}), ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr SMSClinet::GetLiuliang(const std::string& phone, Done<platform::Json> done)
{
    return call<platform::Json>(
        Command::service("getFreefunInfo", {{"dn", phone}}), ResultCheck::None, std::move(done));
}

} // namespace hs
