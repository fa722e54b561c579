#pragma once
// The second-generation class discussion on the service terminal: the posts of
// the signed-in user's current class, adding a post (new or forward) with the
// name of an uploaded picture, adding a comment (or the remark of a forward),
// a post's comments and forwards, and the picture upload. Writes carry the
// source tag "a03". Every call ends in one ServiceResult on the main loop; a
// reply whose "result" is not 1 arrives as a refusal with its "desc", except
// the upload's raw reply, which the composer judges.
#include "clients/discussion/TalkCommentList.h"
#include "clients/discussion/TalkList.h"
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"
#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace hs {

class TalkClient_sq : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static constexpr const char* kSendOrigin = "a03";
    static constexpr const char* kPictureFileName = "news_image.jpg";
    static constexpr const char* kPictureType = "jpg/jpeg";
    static constexpr double kPictureQuality = 0.1;

    static TalkClient_sq& sharedClient();

    // "getdiscusslist" of the current class: `msgId` 0 for the newest page.
    Ptr talklist_sq(long long msgId, int pageCount, Done<TalkList> done);
    // "adddiscuss": `picName` is the "picname" of an accepted upload ("" without
    // picture); `originalId` "0" for a new post.
    Ptr talkAdd_sq(const std::string& content, const std::string& picName, const std::string& originalId,
        Done<ResultMsg> done);
    // "adddiscusscomment"; `isForward` marks the remark of a forward.
    Ptr talkCommentAdd_sq(
        const std::string& content, const std::string& talkId, bool isForward, Done<ResultMsg> done);
    // "getdiscusscommentlist" of post `postId` from comment `msgId` on (0: newest).
    Ptr talkCommentlist_sq(long long postId, long long msgId, int pageCount, Done<TalkCommentList> done);
    // "getdiscussreforwardlist": the posts that forwarded `postId`.
    Ptr forwardTalkCommentlist_sq(
        long long postId, long long msgId, int pageCount, Done<TalkCommentList> done);
    // Forwards `content` under the partner community sign-in ("access_token_sq"):
    // a form signed with the partner client secret instead of the envelope.
    Ptr forwardTalk(const std::string& content, Done<ResultMsg> done);
    // The "sig" of a forward: upper-case MD5 of the fields and the secret.
    static std::string forwardSignature(const std::string& accessToken, const std::string& content);
    // "discusspic" without a class: the reply's JSON (null when it is none).
    Ptr talkUploadPic(const platform::ImagePtr& picture, Done<platform::Json> done);

    TalkClient_sq(const TalkClient_sq&) = delete;
    TalkClient_sq& operator=(const TalkClient_sq&) = delete;

private:
    TalkClient_sq();
};

} // namespace hs
