#pragma once
// The voice homework client on the service terminal: the homework list, the
// comments of one homework, sending a comment, publishing a homework (text,
// photo and recorded voice in one multipart request) and fetching a voice file
// for playback. Every call ends in one ServiceResult on the main loop:
//
//   load_.start([&](auto done) { return HomeworkClient::sharedClient().fetchHomeworkListWithMsgId(
//                   "0", "100", "", done); },
//       [this](ServiceResult<HomeworkList> list) { ... });
//
// A comment and a publication count as sent only when the reply's "result" is
// 1; anything else arrives as a refusal with the reply's "desc".
#include "clients/voicehomework/HomeworkCommentList.h"
#include "clients/voicehomework/HomeworkList.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace hs {

class HomeworkClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;
    using Picture = std::shared_ptr<const platform::Image>;

    static constexpr const char* kPicturePart = "fileupload";
    static constexpr const char* kPictureFileName = "pic.jpg";
    static constexpr const char* kVoicePart = "voidefile";
    static constexpr double kPictureQuality = 0.2;

    static HomeworkClient& sharedClient();

    // "homeworklist"; the search key is not sent (the service has none).
    Ptr fetchHomeworkListWithMsgId(const std::string& msgId, const std::string& pageSize,
        const std::string& keyString, Done<HomeworkList> done);
    // "homework_replylist" of homework `msgId`, from comment `replyid` on.
    Ptr fetchCommentReply(const std::string& msgId, const std::string& replyid, const std::string& pagesize,
        Done<HomeworkCommentList> done);
    // "homework_replymsg" as the signed-in user ("id"); the reply when its result is 1.
    Ptr sendHomeworkComment(const std::string& msgId, const std::string& content, Done<platform::Json> done);
    // "sendhomework": the values in the query (each escaped on its own), the photo
    // as JPEG part "fileupload" and the voice file's bytes as part "voidefile"
    // (none for an empty path). A voice file that cannot be read ends the call
    // with an error before anything is sent.
    Ptr sendHomeworkWithMode(const std::string& mode, const std::string& sendid, const std::string& recivid,
        const std::string& recivclassid, const std::string& receivernames, const std::string& recordtime,
        const std::string& messagecontent, const std::string& voidefile, const Picture& picfile,
        Done<platform::Json> done);
    // Fetches the voice file afresh into the temporary folder, under a name hashed
    // from its address (a later fetch of the same address replaces it); http and
    // https only. The local path.
    Ptr downloadSPX(const std::string& address, Done<std::string> done);

    HomeworkClient(const HomeworkClient&) = delete;
    HomeworkClient& operator=(const HomeworkClient&) = delete;

private:
    HomeworkClient();
};

} // namespace hs
