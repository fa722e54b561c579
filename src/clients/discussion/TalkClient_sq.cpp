/*
 * Builds the second-generation discussion requests and hands each to the base class's call, mostly
 * with the check that the result is 1. Class and user name are read from the sign-in data for each
 * request, so the shared client stores neither. `forwardTalk` leaves the service envelope aside
 * and sends a signed form under a separate token. The picture upload goes through DiscussionUpload
 * and returns raw JSON, whose picture name the caller then passes to `talkAdd_sq`.
 */
#include "clients/discussion/TalkClient_sq.h"

#include "clients/discussion/DiscussionUpload.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"

namespace hs {

namespace {

// Read anew for every request, so a changed class takes effect with the next call. Without a class
// the field is still sent, but empty.
std::string talkClassId()
{
    return LoginerUtil::clazzIdOfCurrentUser().value_or("");
}

std::string talkUserName()
{
    return LoginerUtil::nameOfCurrentLoginer().value_or("");
}

// Shared by the comment and forward lists: "id" names the post, "msgid" the place in its list.
// Post 12, cursor 0 and page size 20 give msgid=0, page_size=20, id=12; swapping the two ids would
// still compile.
platform::FormFields talkPageFields(long long postId, long long msgId, int pageCount)
{
    return {{"msgid", std::to_string(msgId)}, {"page_size", std::to_string(pageCount)},
        {"id", std::to_string(postId)}};
}

} // namespace

TalkClient_sq& TalkClient_sq::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static TalkClient_sq& client = *new TalkClient_sq;
    return client;
}

TalkClient_sq::TalkClient_sq() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "text/plain") { }

ServiceHttpClient::Ptr TalkClient_sq::talklist_sq(long long msgId, int pageCount, Done<TalkList> done)
{
    return call<TalkList>(Command::service("getdiscusslist",
                              {{"msgid", std::to_string(msgId)}, {"page_size", std::to_string(pageCount)},
                                  {"clazz_id", talkClassId()}}),
        ResultCheck::ResultIsOne, std::move(done));
}

ServiceHttpClient::Ptr TalkClient_sq::talkAdd_sq(
    const std::string& content, const std::string& picName, const std::string& originalId, Done<ResultMsg> done)
{
    return call<ResultMsg>(Command::service("adddiscuss",
                               {{"content", content}, {"clazz_id", talkClassId()}, {"picpath", picName},
                                   {"o_id", originalId}, {"username", talkUserName()}, {"sendorigin", kSendOrigin}}),
        ResultCheck::ResultIsOne, std::move(done));
}

ServiceHttpClient::Ptr TalkClient_sq::talkCommentAdd_sq(
    const std::string& content, const std::string& talkId, bool isForward, Done<ResultMsg> done)
{
    return call<ResultMsg>(Command::service("adddiscusscomment",
                               {{"content", content}, {"clazz_id", talkClassId()},
                                   {"forwardflag", isForward ? "1" : "0"}, {"id", talkId},
                                   {"username", talkUserName()}, {"sendorigin", kSendOrigin}}),
        ResultCheck::ResultIsOne, std::move(done));
}

ServiceHttpClient::Ptr TalkClient_sq::talkCommentlist_sq(
    long long postId, long long msgId, int pageCount, Done<TalkCommentList> done)
{
    return call<TalkCommentList>(Command::service("getdiscusscommentlist", talkPageFields(postId, msgId, pageCount)),
        ResultCheck::ResultIsOne, std::move(done));
}

// Shares its result type with `talkCommentlist_sq`, so it passes its own reader, which fills
// `forwards` and leaves `comments` empty. The optional it returns always holds a page.
ServiceHttpClient::Ptr TalkClient_sq::forwardTalkCommentlist_sq(
    long long postId, long long msgId, int pageCount, Done<TalkCommentList> done)
{
    return call<TalkCommentList>(
        Command::service("getdiscussreforwardlist", talkPageFields(postId, msgId, pageCount)),
        ResultCheck::ResultIsOne, std::move(done),
        [](const platform::Json& reply) { return std::optional(TalkCommentList::fromForwardDict(reply)); });
}

// Joins names and values without separators, so order and spelling decide the hash. Token "T" and
// content "hi" end in "access_token=Tv=1.0", the secret, then "content=hi". The fixed values for
// equip, equipSoftware and v repeat those in `forwardTalk`, so change both together.
std::string TalkClient_sq::forwardSignature(const std::string& accessToken, const std::string& content)
{
    // The secret stands between "v=1.0" and "content=".
    return QLNEncrypt::QLNmd5("equip=iosequipSoftware=1equipVersion="
        + ServerConfig::entry(ServerConfig::kRequestOrigin) + "access_token=" + accessToken + "v=1.0"
        + ServerConfig::entry(ServerConfig::kPartnerClientSecret) + "content=" + content);
}

ServiceHttpClient::Ptr TalkClient_sq::forwardTalk(const std::string& content, Done<ResultMsg> done)
{
    // The partner sign-in keeps its token in the credential store.
    const std::string token = LoginerUtil::secretForKey("access_token_sq").value_or("");
    // A missing token was turned into an empty one above, so both cases end here, before anything
    // is signed.
    if (token.empty())
        return failCall<ResultMsg>(std::move(done), "no partner community sign-in");
    // Token, content and version entry are the same ones the signature covers; altering one only
    // here would make "sig" disagree with the form.
    return call<ResultMsg>(
        Command::plain("POST", ServerConfig::entry(ServerConfig::kTerminalPath),
            {{"equip", "ios"}, {"equipSoftware", "1"},
                {"equipVersion", ServerConfig::entry(ServerConfig::kRequestOrigin)}, {"access_token", token},
                {"sig", forwardSignature(token, content)}, {"v", "1.0"}, {"content", content}}),
        ResultCheck::ResultIsOne, std::move(done));
}

ServiceHttpClient::Ptr TalkClient_sq::talkUploadPic(const platform::ImagePtr& picture, Done<platform::Json> done)
{
    return DiscussionUpload::post(
        *this, {{"sendorigin", kSendOrigin}}, picture, {kPictureFileName, kPictureType, kPictureQuality}, std::move(done));
}

} // namespace hs
