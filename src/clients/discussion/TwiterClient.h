#pragma once
// The first-generation class discussion on the service terminal: the posts of
// a class, adding a post (new or forward), adding a comment, a post's comments
// and the picture upload. Writes carry the source tag "I01". Every call ends in
// one ServiceResult on the main loop; a reply whose "result" is not 1 arrives
// as a refusal with its "desc", except the upload's, which the composer judges
// (DiscussPicResultMsg::isStored).
#include "clients/discussion/DiscussPicResultMsg.h"
#include "clients/discussion/TwitterCommentList.h"
#include "clients/discussion/TwiterList.h"
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"
#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace hs {

class TwiterClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static constexpr const char* kSendOrigin = "I01";
    static constexpr const char* kPictureFileName = "c://pic123.jpg";
    static constexpr const char* kPictureType = "image/jpg";
    static constexpr double kPictureQuality = 0.2;

    static TwiterClient& sharedClient();

    // The class the first generation writes to: user defaults "classid", or the
    // signed-in user's current class when that key was never written.
    static std::string currentClassId();

    // "getdiscusslist": `msgid` "0" for the newest page, else the last post shown.
    Ptr getTwiterList(const std::string& msgid, const std::string& pageSize, const std::string& clazzId,
        Done<TwiterList> done);
    // "adddiscuss": `picpath` "" without picture; `oId` "0" for a new post.
    Ptr addTwitter(const std::string& content, const std::string& picpath, const std::string& oId,
        Done<ResultMsg> done);
    // "adddiscusscomment" on post `postId`.
    Ptr addtwittercomment(const std::string& postId, const std::string& content, const std::string& forwardflag,
        Done<ResultMsg> done);
    // "getdiscusscommentlist" of post `postId` from comment `msgid` on ("0": newest).
    Ptr twittercommentlist(const std::string& postId, const std::string& msgid, const std::string& pageSize,
        Done<TwitterCommentList> done);
    // "discusspic": the picture through JPEG once, redrawn upright, then sent as JPEG.
    Ptr uploadPic(const platform::ImagePtr& picture, Done<DiscussPicResultMsg> done);
    // The picture redrawn upright (orientation Up); an upright one as it is.
    static platform::ImagePtr fixOrientation(const platform::ImagePtr& picture);

    TwiterClient(const TwiterClient&) = delete;
    TwiterClient& operator=(const TwiterClient&) = delete;

private:
    TwiterClient();
};

} // namespace hs
