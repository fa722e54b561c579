/*
 * Builds the first-generation discussion requests and reports each outcome to the caller's
 * callback. List, post and comment calls accept only a result of 1 and wrap the callback in
 * `loggingFailure`, which logs transport and parsing failures before passing them on. Writes take
 * the class from `currentClassId` and the user name from the user defaults, so those values must
 * be stored before a write. The picture upload prepares the image, sends it through
 * DiscussionUpload and turns the JSON reply into a DiscussPicResultMsg.
 */
#include "clients/discussion/TwiterClient.h"

#include "clients/discussion/DiscussionUpload.h"
#include "core/ImageUtility.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

namespace {

std::string twiterUserName()
{
    return platform::UserDefaults::standard().stringForKey("userName");
}

// `done` that first writes a failure that is no refusal (transport, unreadable
// reply) to the console as "send <what> error,reason = ...".
template<class T>
TwiterClient::Done<T> loggingFailure(const char* what, TwiterClient::Done<T> done)
{
    // The lambda keeps only the pointer `what`, so the label must outlive the request; the string
    // literals passed in this file do. Logging comes first because the result is moved into
    // `done`.
    return [what, done = std::move(done)](ServiceResult<T> result) {
        if (!result && !result.error().isRefused())
            platform::Log::line(
                std::string("send ") + what + " error,reason = " + result.error().netError.message);
        if (done)
            done(std::move(result));
    };
}

} // namespace

TwiterClient& TwiterClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static TwiterClient& client = *new TwiterClient;
    return client;
}

TwiterClient::TwiterClient() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

std::string TwiterClient::currentClassId()
{
    auto& defaults = platform::UserDefaults::standard();
    // Tests for the key and not for its text, so a stored empty class id is returned as it is and
    // does not fall back to the signed-in user's class.
    if (defaults.hasKey("classid"))
        return defaults.stringForKey("classid");
    return LoginerUtil::clazzIdOfCurrentUser().value_or("");
}

// The caller names the class here, whereas the writes below use `currentClassId`; the two must
// agree for a new post to show up in the list.
ServiceHttpClient::Ptr TwiterClient::getTwiterList(
    const std::string& msgid, const std::string& pageSize, const std::string& clazzId, Done<TwiterList> done)
{
    return call<TwiterList>(Command::service("getdiscusslist",
                                {{"msgid", msgid}, {"page_size", pageSize}, {"clazz_id", clazzId}}),
        ResultCheck::ResultIsOne, loggingFailure("getTwiterList", std::move(done)));
}

ServiceHttpClient::Ptr TwiterClient::addTwitter(
    const std::string& content, const std::string& picpath, const std::string& oId, Done<ResultMsg> done)
{
    return call<ResultMsg>(
        Command::service("adddiscuss",
            {{"content", content}, {"clazz_id", currentClassId()}, {"picpath", picpath}, {"o_id", oId},
                {"username", twiterUserName()}, {"sendorigin", kSendOrigin}}),
        ResultCheck::ResultIsOne, loggingFailure("addTwiterList", std::move(done)));
}

// `forwardflag` goes out exactly as given, so the caller supplies the server's text form and not a
// bool.
ServiceHttpClient::Ptr TwiterClient::addtwittercomment(
    const std::string& postId, const std::string& content, const std::string& forwardflag, Done<ResultMsg> done)
{
    return call<ResultMsg>(
        Command::service("adddiscusscomment",
            {{"id", postId}, {"content", content}, {"forwardflag", forwardflag},
                {"username", twiterUserName()}, {"clazz_id", currentClassId()}, {"sendorigin", kSendOrigin}}),
        ResultCheck::ResultIsOne, loggingFailure("sms", std::move(done)));
}

ServiceHttpClient::Ptr TwiterClient::twittercommentlist(
    const std::string& postId, const std::string& msgid, const std::string& pageSize, Done<TwitterCommentList> done)
{
    return call<TwitterCommentList>(Command::service("getdiscusscommentlist",
                                        {{"id", postId}, {"msgid", msgid}, {"page_size", pageSize}}),
        ResultCheck::ResultIsOne, loggingFailure("twittercommentlist", std::move(done)));
}

platform::ImagePtr TwiterClient::fixOrientation(const platform::ImagePtr& picture)
{
    return ImageUtility::fixOrientation(picture);
}

ServiceHttpClient::Ptr TwiterClient::uploadPic(const platform::ImagePtr& picture, Done<DiscussPicResultMsg> done)
{
    // Through JPEG once, then upright; the upload encodes it again at the same quality.
    platform::ImagePtr prepared = picture;
    // A null picture or one without pixels skips the preparation and goes on unchanged, which
    // leaves the failure report to DiscussionUpload.
    if (picture && picture->hasPixels()) {
        auto compressed = platform::Image::fromData(picture->jpegData(kPictureQuality));
        // If the compressed data cannot be read back, the original picture is turned upright
        // instead, so the upload can still go ahead.
        prepared = fixOrientation(compressed ? compressed : picture);
    }
    return DiscussionUpload::post(*this, {{"clazz_id", currentClassId()}, {"sendorigin", kSendOrigin}},
        prepared, {kPictureFileName, kPictureType, kPictureQuality},
        [done = std::move(done)](ServiceResult<platform::Json> reply) {
            if (!done)
                return;
            // Only a transport or encoding failure ends here. A reply with a result other than 1
            // still reaches the caller as a value, to be judged there.
            if (!reply)
                return done(reply.error());
            // A body that is no JSON reads as a reply without result or name.
            done(DiscussPicResultMsg::fromDict(reply.value()));
        });
}

} // namespace hs
