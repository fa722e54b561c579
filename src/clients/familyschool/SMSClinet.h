#pragma once
// The family-school message client: service-terminal commands of the message
// boxes, sending, favourites, counts, reports, likes and help, each sent with the
// stored service token. Every completion gets the reply whatever its "result":
// the caller judges it.
#include "clients/familyschool/SMSMsgList.h"
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

namespace hs {

class SMSClinet : public ServiceHttpClient {
public:
    static constexpr const char* kReportCommand = "feedback";

    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    // One student's message of a score batch.
    struct BatchMessage {
        std::string recivid;
        std::string messagecontent;
        std::string username;
    };

    static SMSClinet& sharedClient();

    // One page of a box: `commandType` "receive_box", "send_box" or "fav_box";
    // `msgid` "0" for the first page, else the last message's id.
    Ptr SMSbox(const std::string& category, const std::string& commandType, const std::string& month,
        const std::string& msgid, const std::string& pageSize, const std::string& keyString,
        Done<SMSMsgList> done);
    Ptr receivebox(const std::string& category, const std::string& month, const std::string& msgid,
        const std::string& pageSize, const std::string& keyString, Done<SMSMsgList> done);
    // `commandType` "delrecvbox" or "delsendbox".
    Ptr DeleteSMSboxMsgid(const std::string& msgId, const std::string& month, const std::string& commandType,
        Done<SMSMsgList> done);
    Ptr DeleteHomeWorkMsgid(const std::string& msgId, Done<SMSMsgList> done);
    Ptr Fav_msg(const std::string& msgId, const std::string& msgType, const std::string& sendId,
        const std::optional<std::string>& sendName, const std::string& sendContent,
        const std::string& sendDate, const std::optional<std::string>& studentId, Done<ResultMsg> done);
    Ptr unFav_msg(const std::string& msgId, Done<ResultMsg> done);

    // "sendmsg"; an absent type goes as "", an absent message id as "0".
    Ptr sendMsg(const std::optional<std::string>& msgType, const std::string& sendid,
        const std::string& sendmode, const std::string& recivid, const std::string& recivclassid,
        const std::optional<std::string>& msgid, const std::string& sendtime,
        const std::string& messagecontent, bool isSign, Done<ResultMsg> done);
    // "sendmsgbatch": one message per student; the title is not sent.
    Ptr sendHomeWorkMsg(const std::string& msgType, const std::string& sendid, const std::string& title,
        const std::string& sendtime, const std::vector<BatchMessage>& msgList, Done<ResultMsg> done);
    // The "msglist" text of a batch: a JSON array of {"recivid", "messagecontent",
    // "username"}, written by the JSON library so that no value can break out.
    static std::string batchMessageList(const std::vector<BatchMessage>& msgList);

    // "getnoticenum": the reply as it came.
    Ptr get_NoticeNum(Done<platform::Json> done);
    // "feedback" with "content": reports a comment or message, or sends feedback.
    // An empty content is not sent: `done` gets a refusal on the next turn of the loop.
    Ptr report(const std::string& content, Done<platform::Json> done);
    // Feedback with a picture: one "feedback" command as a multipart upload, the
    // envelope and "content" in the query, the JPEG (quality 0.5) in the part
    // "fileupload" named "image.jpg". A reply body that is no JSON reaches `done`
    // as null; an empty content is refused like report()'s.
    Ptr report(const std::string& content, const platform::Image& picture, Done<platform::Json> done);
    // A teacher's like counts ("getmypraisenum" with "date"), or a parent's
    // teachers that may be liked ("getpraisenum").
    Ptr getmypraisenum(const std::string& dateRange, bool forTeacher, Done<platform::Json> done);
    Ptr praise(const std::string& teacherId, Done<platform::Json> done);
    Ptr Helpandret(const std::string& questionType, Done<platform::Json> done);
    Ptr HelpandretDetail(const std::string& questionId, Done<platform::Json> done);
    Ptr GetLiuliang(const std::string& phone, Done<platform::Json> done);

private:
    SMSClinet();
};

} // namespace hs
