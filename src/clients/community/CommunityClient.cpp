/*
 * Talks to the community platform through three HTTP clients: this one, one for the file host and
 * one for positions. A signed call gathers its fields, adds token, version and signature, and
 * hands the reply to a reader that decides between a value and an unreadable reply. Signing in
 * runs in two requests, token first and user second, and a generation count discards answers that
 * arrive after a sign-out. Community ids are kept apart in an immutable table that is replaced as
 * a whole under its own mutex and can be read from other threads.
 */
#include "clients/community/CommunityClient.h"

#include "clients/resources/LearnResourceListModel.h"
#include "clients/resources/ResourceDetailModel.h"
#include "core/CommunityAccessToken.h"
#include "core/CommunitySigning.h"
#include "core/JSonHelper.h"
#include "core/PhoneToken.h"
#include "core/QueryText.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include <condition_variable>

namespace hs {

using platform::FormFields;
using platform::Json;

namespace {

constexpr const char* kCommunityAccept = "application/json";
constexpr const char* kCommunityFormType = "application/x-www-form-urlencoded";

// The platform's own headers beside the tolerant JSON reader every client registers.
void communityHeaders(ServiceHttpClient& client)
{
    // Signed calls carry their token in the access_token field, not in this header.
    client.setDefaultHeader("Authorization", "");
    client.setDefaultHeader("Content-Type", kCommunityFormType);
}

// Gives the pairs the JSON object shape that QueryText::getAsQueryParams is called with; every
// value stays a text.
Json communityDict(const FormFields& fields)
{
    Json dict = Json::object();
    for (const auto& [name, value] : fields)
        dict[name] = value;
    return dict;
}

// The platform's refusal of a call's token or signature ({"error": …}): no
// page at all, which a list must not show as an empty one.
bool isCommunityRefusal(const Json& reply)
{
    return reply.is_object() && reply.contains("error");
}

// List rule: every element the record reads, in reply order; an object (or no
// value) instead of an array gives an empty list, but for a refusal, which
// gives no list.
template<class T>
ReplyReader<std::vector<T>> communityListReader()
{
    return [](const Json& reply) -> std::optional<std::vector<T>> {
        std::vector<T> out;
        // Tested before the array check, because a refusal is an object and would otherwise pass
        // for an empty list.
        if (isCommunityRefusal(reply))
            return std::nullopt;
        if (!reply.is_array())
            return out;
        // An element that its record refuses is skipped and does not spoil the rest: of three
        // albums whose second lacks a required key, the first and third are returned.
        for (const Json& element : reply)
            if (auto record = T::fromDict(element))
                out.push_back(std::move(*record));
        return out;
    };
}

ReplyReader<std::vector<NetDiskItemModel>> communityNetDiskReader()
{
    return [](const Json& reply) -> std::optional<std::vector<NetDiskItemModel>> {
        std::vector<NetDiskItemModel> out;
        if (isCommunityRefusal(reply))
            return std::nullopt;
        if (!reply.is_array())
            return out;
        // NetDiskItemModel::fromDict yields an item and not an optional, so the check for an
        // object is the only filter here.
        for (const Json& element : reply)
            if (element.is_object())
                out.push_back(NetDiskItemModel::fromDict(element));
        return out;
    };
}

// Feed rule: the list rule, kept to one kind unless `feedType` is 0; an empty
// result is nothing; a refusal is no page.
ReplyReader<std::optional<std::vector<FDModel>>> communityFeedReader(int feedType)
{
    // The two optionals mean different things: an empty outer one marks an unreadable reply and
    // ends in an error, an empty inner one is a good reply with nothing to show. With feedType 3
    // and items of the types 1, 3 and 3, two items remain; with feedType 5 the inner one is empty.
    return [feedType](const Json& reply) -> std::optional<std::optional<std::vector<FDModel>>> {
        // The feed holds other people's moods and names: it is not written to the console.
        if (isCommunityRefusal(reply))
            return std::nullopt;
        std::vector<FDModel> out;
        if (reply.is_array())
            for (const Json& element : reply)
                if (auto item = FDModel::fromDict(element);
                    item && (feedType == 0 || item->feed_type == feedType))
                    out.push_back(std::move(*item));
        if (out.empty())
            return std::optional<std::vector<FDModel>>();
        return std::optional<std::vector<FDModel>>(std::move(out));
    };
}

// Resource rule: the whole reply is the record (nothing read: unreadable); its
// obj when "result" is 1, else nothing.
template<class Model, class Obj>
ReplyReader<std::optional<Obj>> communityResourceReader(bool log)
{
    return [log](const Json& reply) -> std::optional<std::optional<Obj>> {
        if (log)
            platform::Log::line("resources = " + JSonHelper::jsonStringFromObject(reply));
        auto model = Model::fromDict(reply);
        if (!model)
            return std::nullopt;
        // A record that reads but carries another result is a successful call without a value,
        // unlike the unreadable reply above, which becomes an error.
        if (model->result != 1)
            return std::optional<Obj>();
        return std::optional<Obj>(std::move(model->obj));
    };
}

} // namespace

CommunityClient& CommunityClient::sharedClient()
{
    // Never destroyed: a community-id lookup on a background worker may still
    // publish its table while the process exits.
    static CommunityClient* client = new CommunityClient;
    return *client;
}

// The id table starts as an empty table and not as a null pointer, so getCommunityWithId can use
// it before any lookup has ended.
CommunityClient::CommunityClient()
    : ServiceHttpClient(ServerConfig::kCommunityBaseURL, kCommunityAccept),
      files_(std::make_unique<ServiceHttpClient>(ServerConfig::kCommunityFileBaseURL, kCommunityAccept)),
      positions_(std::make_unique<ServiceHttpClient>(ServerConfig::kPositionBaseURL, kCommunityAccept)),
      idsTable_(std::make_shared<const IdsTable>())
{
    communityHeaders(*this);
    communityHeaders(*files_);
    communityHeaders(*positions_);
}

// The token is held by CommunityAccessToken and not by this object; this getter and its setter
// only pass it through.
std::optional<std::string> CommunityClient::access_token() const
{
    return CommunityAccessToken::get();
}

void CommunityClient::setAccess_token(std::optional<std::string> token)
{
    CommunityAccessToken::set(std::move(token));
}

void CommunityClient::setUserInfo(std::optional<CommunityUserInfo> user)
{
    // Stored before the notification is posted, so that an observer asking for the user gets the
    // new one. Clearing the user posts it as well.
    userInfo_ = std::move(user);
    platform::NotificationCenter::defaultCenter().post(kUserInfoChangedNotification);
}

// Without a signed-in user this gives the signing code's marker for an absent value, not an empty
// text, and the calls send and sign that marker.
std::string CommunityClient::userId() const
{
    return userInfo_ ? userInfo_->id : std::string(CommunitySigning::kAbsent);
}

// Returns the fields to send. The signature is computed last, over the own fields, token and
// version together with the signedOnly values, which take part in it but are not returned. A path
// that CommunitySigning does not list, or values it gives no signature for, leave the fields
// without "sig".
FormFields CommunityClient::signedFields(const char* path, FormFields own, const FormFields& signedOnly) const
{
    // Overwrites whatever the caller put under this key; without a token the field is still sent,
    // empty.
    own["access_token"] = access_token().value_or("");
    own["v"] = CommunitySigning::kVersion;
    const CommunitySigning::Call* call = CommunitySigning::find(path);
    FormFields values = own;
    // Inserting keeps existing entries, so where a name occurs in both sets the value that is sent
    // is also the one that is signed.
    values.insert(signedOnly.begin(), signedOnly.end());
    if (auto sig = call ? CommunitySigning::sig(*call, values) : std::nullopt)
        own["sig"] = *sig;
    return own;
}

// Common way of the signed calls: sign the fields, place them in the path or in the body, and let
// the reader judge the reply. ResultCheck::None leaves a refusal to that reader, which is why the
// list readers look for one themselves.
template<class T>
CommunityClient::Ptr CommunityClient::signedCall(const char* method, const char* path, FormFields own,
    ReplyReader<T> reader, Done<T> done, const FormFields& signedOnly)
{
    FormFields fields = signedFields(path, std::move(own), signedOnly);
    // GET calls carry their pairs in the path, each side escaped, so "&", "=" and
    // "+" inside a value stay part of it.
    Command command = std::string(method) == "GET" ? Command::plain("GET",
                          std::string(path) + "?" + QueryText::getAsQueryParams(communityDict(fields)), {})
                                                   : Command::plain("POST", path, std::move(fields));
    return call<T>(std::move(command), ResultCheck::None, std::move(done), std::move(reader));
}

// --- Sign-in ---

namespace {

// What a sign-in or user step answers when a sign-out came before its reply.
CallError communitySessionEnded()
{
    // Reported as a cancelled request, so callers receive it through the same error path as a
    // transport failure.
    return CallError::transport(
        platform::NetError{"NSURLErrorDomain", platform::NetError::Cancelled, "The user signed out."});
}

} // namespace

// The count is raised first, so that a sign-in or user reply still on its way no longer matches
// and cannot bring back the token or user cleared here. No lock guards the count; it belongs to
// the loop on which requests are made and answered.
void CommunityClient::endSession()
{
    ++sessionGeneration_;
    setAccess_token(std::nullopt);
    setUserInfo(std::nullopt);
    forgetCommunityIds();
}

// Asks for a token, stores it and then continues with getLoggedInUser, which calls done with the
// user. The returned operation stands for the token request alone.
CommunityClient::Ptr CommunityClient::signIn(const std::string& loginName, const std::string& password,
    const std::string& usertype, Done<CommunityUserInfo> done)
{
    // The path is built from this grant before the phone token is added to it, and that order is
    // what keeps the phone token out of the query.
    FormFields grant = {{"username", loginName}, {"password", password},
        {"client_secret", ServerConfig::entry(ServerConfig::kCommunityClientSecret)},
        {"client_id", ServerConfig::entry(ServerConfig::kCommunityClientId)},
        {"grant_type", ServerConfig::entry(ServerConfig::kOAuthGrantType)}, {"user_type", usertype}};
    // The platform reads the grant from the query as well as from the body.
    const std::string path = ServerConfig::entry(ServerConfig::kCommunityOAuthPath) + "?&"
        + QueryText::getAsQueryParams(communityDict(grant));
    // The phone the service knows (in the body alone: an address is logged where a
    // body is not), so that strangers guessing the password never hold it back.
    PhoneToken::addTo(grant);
    // The generation is copied when the request is sent and compared when the reply comes: sent at
    // 4, then a sign-out makes it 5, and the reply ends as cancelled without touching the stored
    // token.
    return files_->call<Json>(Command::plain("POST", path, grant), ResultCheck::None,
        [done = std::move(done), generation = sessionGeneration_](ServiceResult<Json> reply) {
            CommunityClient& client = sharedClient();
            if (client.sessionGeneration_ != generation)
                return done(communitySessionEnded());
            if (!reply) {
                platform::Log::line("community sign-in failed: " + reply.error().netError.message);
                done(reply.error());
                return;
            }
            platform::Log::line("result         = " + JSonHelper::jsonStringFromObject(reply.value()));
            const CommunityModel token = CommunityModel::modelObjectWithDictionary(reply.value());
            // A reply can be valid JSON and still carry no token; it must not be stored, as the
            // next step would then ask for a user with an empty one.
            if (token.accessToken.empty()) {
                done(CallError::unreadable("The token reply holds no access token."));
                return;
            }
            // Has to precede the next call, because signedFields signs with the stored token and
            // not with the one passed along.
            client.setAccess_token(token.accessToken);
            client.getLoggedInUser(token, done);
        });
}

CommunityClient::Ptr CommunityClient::getLoggedInUser(
    const CommunityModel& token, Done<CommunityUserInfo> done)
{
    const char* path = "/api/account.getLoggedInUser";
    FormFields params = signedFields(path, {{"pic", ""}});
    // The signature above was made with the stored token. A caller must have stored this same
    // token first, as signIn does, or the sent and the signed one differ.
    params["access_token"] = token.accessToken;
    // The platform takes the pairs twice: once in the path, once appended.
    const std::string withQuery
        = std::string(path) + "?" + QueryText::getAsQueryParams(communityDict(params));
    // Lets any JSON through unchanged, so that the completion block can read the user itself and
    // name the field that is missing.
    ReplyReader<Json> raw = [](const Json& reply) -> std::optional<Json> { return reply; };
    return call<Json>(
        Command::plain("GET", withQuery, params), ResultCheck::None,
        [done = std::move(done), generation = sessionGeneration_](ServiceResult<Json> reply) {
            // The user step takes its own copy of the generation, so a sign-out between token and
            // user is noticed here too.
            if (sharedClient().sessionGeneration_ != generation)
                return done(communitySessionEnded());
            if (!reply) {
                platform::Log::line("community user failed: " + reply.error().netError.message);
                done(reply.error());
                return;
            }
            // The user record holds the person's names and numbers: not written to the console.
            std::string error;
            // The user is set before the check, so a reply that cannot be read clears any earlier
            // user and notifies observers. On success userId() already answers for the new user
            // when done runs.
            auto user = CommunityUserInfo::fromDict(reply.value(), &error);
            sharedClient().setUserInfo(user);
            if (!user) {
                done(CallError::unreadable("The community user lacks " + error + "."));
                return;
            }
            done(std::move(*user));
        },
        raw);
}

// --- User ids by remote id ---

CommunityClient::Ptr CommunityClient::getUseridByRemoteid(Done<Json> done)
{
    const std::string loginName = platform::UserDefaults::standard().stringForKey("login_name");
    return signedCall<Json>("POST", "api/userinfo.getuseridbyremoteid",
        {{"type", "1"}, {"remoteid", loginName}}, recordReader<Json>(), std::move(done));
}

// Takes several numbers in one text and uses the plural command; the overload without numbers asks
// for the login name kept in the user defaults.
CommunityClient::Ptr CommunityClient::getUseridByRemoteid(const std::string& numbers, Done<Json> done)
{
    return signedCall<Json>("POST", "api/userinfo.getuseridsbyremoteids",
        {{"type", "1"}, {"numbers", numbers}}, recordReader<Json>(), std::move(done));
}

// --- Feeds and moods ---

CommunityClient::Ptr CommunityClient::fetchFriendDynamicWithType(const std::string& type, int feed_type,
    const std::string& page, const std::string& count, Done<std::optional<std::vector<FDModel>>> done)
{
    platform::Log::line(
        "friend feed: api/friend.getDyncamic type=" + type + " page=" + page + " count=" + count);
    // The feed type is not sent; the reader filters the page after it arrives. A page asked for
    // with count 20 may therefore yield five items or nothing, although later pages hold more.
    return signedCall<std::optional<std::vector<FDModel>>>("GET", "api/friend.getDyncamic",
        {{"type", type}, {"page", page}, {"count", count}}, communityFeedReader(feed_type), std::move(done));
}

// Differs from the friend feed by the class id in its fields and filters the page in the same way.
CommunityClient::Ptr CommunityClient::fetchClassDynamicWithType(const std::string& type,
    const std::string& classid, int feed_type, const std::string& page, const std::string& count,
    Done<std::optional<std::vector<FDModel>>> done)
{
    return signedCall<std::optional<std::vector<FDModel>>>("GET", "api/class.getDyncamic",
        {{"type", type}, {"page", page}, {"count", count}, {"clazz_id", classid}},
        communityFeedReader(feed_type), std::move(done));
}

// Nothing means the platform accepted the call; a text is the message to show. A reply with result
// 0 and desc "too long" gives "too long", and one without a desc gives the fallback.
std::optional<std::string> CommunityClient::refusal(const Json& reply, const std::string& fallback)
{
    if (platform::jsonInt(reply, "result") == 1)
        return std::nullopt;
    const std::string desc = platform::jsonText(reply, "desc");
    return desc.empty() ? fallback : desc;
}

// A call that failed before any reply could be read gives the fallback; the text of the transport
// error is not passed on.
std::optional<std::string> CommunityClient::refusal(const ServiceResult<Json>& reply, const std::string& fallback)
{
    return reply ? refusal(reply.value(), fallback) : std::optional<std::string>(fallback);
}

// A mood without a class sends an empty clazz_id, so the field is present in either case.
CommunityClient::Ptr CommunityClient::addMood(
    const std::string& content, const std::optional<std::string>& class_id, Done<Json> done)
{
    return signedCall<Json>("POST", "api/mood.add",
        {{"content", content}, {"clazz_id", class_id.value_or("")}}, recordReader<Json>(), std::move(done));
}

CommunityClient::Ptr CommunityClient::addComment(
    const std::string& moodId, const std::string& content, const std::string& uid, Done<Json> done)
{
    return signedCall<Json>("POST", "api/mood.addComment",
        {{"id", moodId}, {"content", content}, {"uid", uid}, {"appid", "9002"}}, recordReader<Json>(),
        std::move(done));
}

// Asks for page 1 alone; the page is fixed and not a parameter.
CommunityClient::Ptr CommunityClient::getMoodComment(
    const std::string& moodId, Done<std::vector<MoodCommentModel>> done)
{
    return signedCall<std::vector<MoodCommentModel>>("GET", "api/mood.getcomments",
        {{"id", moodId}, {"appid", "9002"}, {"page", "1"}}, communityListReader<MoodCommentModel>(),
        std::move(done));
}

// --- Photo albums ---

CommunityClient::Ptr CommunityClient::getPhotoAlbumsClassFolderList(
    const std::optional<std::string>& classId, int page, Done<std::vector<ClassPhotoGetAlbumsModel>> done)
{
    // Class and personal albums share one command, told apart by class_id. An absent class id is
    // sent empty, which makes the same request as getPhotoAlbumsPersonFolderList.
    return signedCall<std::vector<ClassPhotoGetAlbumsModel>>("GET", "api/photo.getalbums",
        {{"uid", userId()}, {"class_id", classId.value_or("")}, {"page", std::to_string(page)}},
        communityListReader<ClassPhotoGetAlbumsModel>(), std::move(done));
}

// Uses the class command with an empty class_id, but reads the elements by the personal album's
// own record rules.
CommunityClient::Ptr CommunityClient::getPhotoAlbumsPersonFolderList(
    int page, Done<std::vector<PersonPhotoGetAlbumsModel>> done)
{
    return signedCall<std::vector<PersonPhotoGetAlbumsModel>>("GET", "api/photo.getalbums",
        {{"uid", userId()}, {"class_id", ""}, {"page", std::to_string(page)}},
        communityListReader<PersonPhotoGetAlbumsModel>(), std::move(done));
}

CommunityClient::Ptr CommunityClient::getPhotoAlbumsClassPictureList(
    int albumId, int page, Done<std::vector<ClassAlbumsPhoto>> done)
{
    // The user id is signed, not sent.
    return signedCall<std::vector<ClassAlbumsPhoto>>("GET", "api/photo.get",
        {{"aid", std::to_string(albumId)}, {"pids", ""}, {"page", std::to_string(page)}},
        communityListReader<ClassAlbumsPhoto>(), std::move(done), {{"uid", userId()}});
}

// Sends the same request as the class variant for the same album; the difference lies in the
// record that reads the photos.
CommunityClient::Ptr CommunityClient::getPhotoAlbumsPersonPictureList(
    int albumId, int page, Done<std::vector<PersonAlbumsPhoto>> done)
{
    // The user id is signed, not sent.
    return signedCall<std::vector<PersonAlbumsPhoto>>("GET", "api/photo.get",
        {{"aid", std::to_string(albumId)}, {"pids", ""}, {"page", std::to_string(page)}},
        communityListReader<PersonAlbumsPhoto>(), std::move(done), {{"uid", userId()}});
}

// Goes out as a GET although it creates something, so name and description travel in the path,
// where signedCall escapes them.
CommunityClient::Ptr CommunityClient::addPhotoAlbume(
    const std::string& name, const std::string& description, Done<Json> done)
{
    return signedCall<Json>("GET", "api/photo.addalbum", {{"name", name}, {"description", description}},
        recordReader<Json>(), std::move(done));
}

CommunityClient::Ptr CommunityClient::getPhotoComment(int photoId, Done<std::vector<PhotoCommentModel>> done)
{
    return signedCall<std::vector<PhotoCommentModel>>("GET", "api/photo.getComments",
        {{"photo_id", std::to_string(photoId)}, {"uid", userId()}}, communityListReader<PhotoCommentModel>(),
        std::move(done));
}

// The comment text is part of the path here too, unlike addComment, which sends its text in a
// body.
CommunityClient::Ptr CommunityClient::addPhotoComment(
    int photoId, const std::string& content, Done<Json> done)
{
    return signedCall<Json>("GET", "api/photo.addComment",
        {{"photo_id", std::to_string(photoId)}, {"uid", userId()}, {"content", content}},
        recordReader<Json>(), std::move(done));
}

CommunityClient::Ptr CommunityClient::delphoto(
    const std::string& uid, const std::string& pid, Done<Json> done)
{
    return signedCall<Json>(
        "POST", "api/photo.deletephoto", {{"uid", uid}, {"pid", pid}}, recordReader<Json>(), std::move(done));
}

// --- Uploads ---

CommunityClient::Ptr CommunityClient::upload(const char* path, platform::QueryItems fields, Picture picture,
    double quality, const std::string& fileName, const std::string& mimeType, Done<Json> done)
{
    // Uploads bypass call() and build their request directly, so the base address is brought up to
    // date here, before multipartFormRequest uses it.
    refreshBaseURL();
    platform::MultipartFormData form(platform::MultipartFormData::randomBoundary());
    for (auto& [name, value] : fields)
        form.appendField(name, std::move(value));
    // Without a picture the form still goes out, with its fields and no file part.
    if (picture) {
        const std::vector<std::uint8_t> jpeg = picture->jpegData(quality);
        form.appendFile("file", fileName, mimeType, std::string(jpeg.begin(), jpeg.end()));
    }
    // The reply is read here: a body that is no JSON is nothing usable, not a failure.
    auto operation
        = std::make_shared<platform::HttpRequestOperation>(multipartFormRequest("POST", path, form));
    // Both blocks below need the same callback, and done can be moved only once, so they share one
    // holder.
    auto finish = std::make_shared<Done<Json>>(std::move(done));
    operation->setCompletionBlockWithSuccess(
        [finish](const Ptr&, const Json& body) {
            Json reply = jsonFromData(body);
            platform::Log::line("upload = " + JSonHelper::jsonStringFromObject(reply));
            (*finish)(std::move(reply));
        },
        [finish](const Ptr&, const platform::NetError& error) {
            platform::Log::line("upload failed: " + error.message);
            (*finish)(CallError::fromNetError(error));
        });
    enqueueHTTPRequestOperation(operation);
    return operation;
}

// Signs the fields first and then lists them again one by one, which fixes the order of the form
// parts.
CommunityClient::Ptr CommunityClient::uploadPhoto(
    Picture picture, const std::optional<std::string>& caption, int album_id, int aid, Done<Json> done)
{
    const char* path = "api/photo.upload";
    // An absent caption is sent empty and signed "(null)".
    FormFields fields = signedFields(path,
        {{"caption", caption.value_or("")}, {"album_id", std::to_string(album_id)},
            {"aid", std::to_string(aid)}});
    // Reading fields["sig"] adds an empty entry where signing gave none, so the form then carries
    // an empty sig part, whereas signedCall would leave the field out.
    return upload(path,
        {{"access_token", fields["access_token"]}, {"v", fields["v"]}, {"caption", fields["caption"]},
            {"sig", fields["sig"]}, {"album_id", fields["album_id"]}, {"aid", fields["aid"]}},
        std::move(picture), 0.5, "pic.jpg", "image/jpg", std::move(done));
}

// Has no fields of its own, so signedFields starts from an empty set. The picture is encoded at
// quality 0.2, lower than the 0.5 of uploadPhoto.
CommunityClient::Ptr CommunityClient::uploadAvatar(Picture picture, Done<Json> done)
{
    const char* path = "api/account.profileimage";
    FormFields fields = signedFields(path, {});
    return upload(path,
        {{"access_token", fields["access_token"]}, {"v", fields["v"]}, {"sig", fields["sig"]}},
        std::move(picture), 0.2, "news_image.jpg", "image/*", std::move(done));
}

// Works like uploadAvatar for a user named by id, with the secret passed as a signedOnly value so
// that it never enters the returned fields.
CommunityClient::Ptr CommunityClient::uploadAvatarQln(
    Picture picture, const std::string& qlnUserId, Done<Json> done)
{
    const char* path = "api/account.profileimage2";
    // The secret is signed, never sent.
    FormFields fields = signedFields(path, {{"id", qlnUserId}},
        {{"client_secret", ServerConfig::entry(ServerConfig::kCommunityClientSecret)}});
    return upload(path,
        {{"access_token", fields["access_token"]}, {"v", fields["v"]}, {"sig", fields["sig"]},
            {"id", fields["id"]}},
        std::move(picture), 0.2, "news_image.jpg", "image/*", std::move(done));
}

// The one upload without a signature: it sets token and version itself and sends no sig. The file
// name comes from the caller, not from a fixed text.
CommunityClient::Ptr CommunityClient::uploadFile(Picture picture, const std::optional<std::string>& file_desc,
    const std::optional<std::string>& class_id, const std::string& filename, Done<Json> done)
{
    return upload("api/disk/uploadtonetdisk",
        {{"access_token", access_token().value_or("")}, {"v", CommunitySigning::kVersion},
            {"file_desc", file_desc.value_or("")}, {"user_id", userId()},
            {"class_id", class_id.value_or("")}},
        std::move(picture), 0.5, filename, "*/*", std::move(done));
}

// --- Learning resources and net disk ---

CommunityClient::Ptr CommunityClient::getResourceList(const std::string& keystring,
    const std::string& type_id, const std::string& subject_id, const std::string& grade, int tag, int last_id,
    Done<std::optional<std::vector<LearnResourceItem>>> done)
{
    // The done callback sees three outcomes: an error, a success without a list when the result is
    // not 1, and a list, which may itself be empty. The true below writes the reply to the log.
    return signedCall<std::optional<std::vector<LearnResourceItem>>>("POST", "api/res/getreslist",
        {{"keystring", keystring}, {"type_id", type_id}, {"subject_id", subject_id}, {"grade", grade},
            {"tag", std::to_string(tag)}, {"last_id", std::to_string(last_id)}, {"version", ""}},
        communityResourceReader<LearnResourceListModel, std::vector<LearnResourceItem>>(true),
        std::move(done));
}

// Same outcomes as the resource list, for a single record, with the reply kept out of the log.
CommunityClient::Ptr CommunityClient::getResourceDetail(int resId, Done<std::optional<ResourceObj>> done)
{
    return signedCall<std::optional<ResourceObj>>("POST", "api/res/getresinfo",
        {{"res_id", std::to_string(resId)}}, communityResourceReader<ResourceDetailModel, ResourceObj>(false),
        std::move(done));
}

// An empty class id is sent as it is. Elements that are no objects are dropped from the list.
CommunityClient::Ptr CommunityClient::getNetDiskList(
    const std::string& classId, Done<std::vector<NetDiskItemModel>> done)
{
    return signedCall<std::vector<NetDiskItemModel>>("POST", "api/disk/getnetdisklist",
        {{"user_id", userId()}, {"class_id", classId}}, communityNetDiskReader(), std::move(done));
}

// --- Child positions ---

CommunityClient::Ptr CommunityClient::positions(
    const char* path, const std::string& requestText, Done<std::vector<PositionModel>> done)
{
    // The signature is derived from the request text, which itself is not sent: the request
    // carries only the sig.
    auto sig = CommunitySigning::positionSig(requestText);
    if (!sig) {
        // Only texts within 32 characters pad to whole cipher blocks.
        platform::RunLoop::main().post([done = std::move(done)] {
            done(CallError::unreadable("The positions request text cannot be enciphered."));
        });
        // Callers have to expect a null operation here, though done still reports the error.
        return nullptr;
    }
    ReplyReader<std::vector<PositionModel>> reader
        = [](const Json& reply) -> std::optional<std::vector<PositionModel>> {
        // Anything but a list ends the call with an error, so the caller's overlay goes.
        if (!reply.is_array())
            return std::nullopt;
        // An empty array is a success with no positions, and an element PositionModel refuses is
        // left out without failing the others.
        std::vector<PositionModel> out;
        for (const Json& element : reply)
            if (auto position = PositionModel::fromDict(element))
                out.push_back(std::move(*position));
        return out;
    };
    // The sig proves only the client's key, which every copy holds: the session
    // says who asks, so that a child's positions go to its own parents alone. A
    // header, which a server that does not know it passes over.
    Command command = Command::plain("GET", path, {{"sig", *sig}});
    // Without a stored service token the request still goes out, only without this header.
    if (auto session = ServiceEnvelope::storedServiceToken())
        command.headers.emplace_back(CommunitySigning::kPositionSessionHeader, *session);
    // Uses the positions host, and neither the access token nor the version field of the signed
    // calls is added.
    return positions_->call<std::vector<PositionModel>>(
        std::move(command), ResultCheck::None, std::move(done), std::move(reader));
}

// Shares everything but the path with getPositionHistory, so the limit on the request text and the
// null return apply to both.
CommunityClient::Ptr CommunityClient::getPositions(
    const std::string& requestText, Done<std::vector<PositionModel>> done)
{
    return positions("/api/getpositions", requestText, std::move(done));
}

CommunityClient::Ptr CommunityClient::getPositionHistory(
    const std::string& requestText, Done<std::vector<PositionModel>> done)
{
    return positions("/api/getchildpositions", requestText, std::move(done));
}

// --- Community-id table ---

struct CommunityClient::IdLookup::State {
    // Guards both ended and result, which the answering callback writes while another thread may
    // be waiting or polling.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool ended = false;
    std::vector<UserIdModel> result;

    // Stores the ids and sets the mark under one lock, so whoever sees ended also sees the
    // finished result.
    void end(std::vector<UserIdModel> ids)
    {
        {
            std::lock_guard lock(mutex);
            result = std::move(ids);
            ended = true;
        }
        // Called after the lock is released, so a woken thread need not wait for it again; all are
        // woken because several may wait on the same state.
        wake.notify_all();
    }
};

// Blocks until the lookup ends. It must not run on the main loop, since the request is sent from
// there and would then never start.
std::vector<UserIdModel> CommunityClient::IdLookup::wait()
{
    // The mark is read under the lock the callbacks set it under, so a reply that
    // came before this wait is not missed.
    std::unique_lock lock(state_->mutex);
    // The predicate makes a wake-up without a result go back to waiting, and returns at once when
    // the lookup has already ended.
    state_->wake.wait(lock, [this] { return state_->ended; });
    // Returns a copy and leaves the result in place, so a second wait gives the same ids.
    return state_->result;
}

// Lets a caller poll without blocking until the lookup ends.
bool CommunityClient::IdLookup::ended() const
{
    std::lock_guard lock(state_->mutex);
    return state_->ended;
}

// Sends the lookup and calls done with a list in either outcome. A failed call, a reply without
// "info" and an empty "info" all give an empty list, so done cannot tell them apart.
void CommunityClient::lookUpCommunityIds(
    const std::string& numbers, int type, std::function<void(std::vector<UserIdModel>)> done)
{
    // Sent from the main loop, where the client's requests are made and answered.
    platform::RunLoop::main().post([numbers, type, done = std::move(done)]() mutable {
        // Type 0 asks for teachers and every other value for parents.
        const char* path = type == 0 ? "api/userinfo.getteacheruserid" : "api/userinfo.getparentuserid";
        ReplyReader<std::vector<UserIdModel>> reader
            = [](const Json& reply) -> std::optional<std::vector<UserIdModel>> {
            std::vector<UserIdModel> out;
            const Json* info = platform::jsonFind(reply, "info");
            if (info && info->is_array())
                for (const Json& element : *info)
                    if (auto id = UserIdModel::fromDict(element))
                        out.push_back(std::move(*id));
            return out;
        };
        sharedClient().signedCall<std::vector<UserIdModel>>("POST", path, {{"numbers", numbers}},
            std::move(reader), [done = std::move(done)](ServiceResult<std::vector<UserIdModel>> ids) {
                done(ids ? std::move(ids.value()) : std::vector<UserIdModel>());
            });
    });
}

// The state is shared between the returned handle and the callback, so the reply can still be
// stored after the handle is gone.
CommunityClient::IdLookup CommunityClient::startCommunityIdLookup(const std::string& numbers, int type)
{
    IdLookup lookup;
    lookup.state_ = std::make_shared<IdLookup::State>();
    lookUpCommunityIds(numbers, type, [state = lookup.state_](std::vector<UserIdModel> ids) {
        state->end(std::move(ids));
    });
    return lookup;
}

// The blocking form, for background threads only, with the same condition as wait().
std::vector<UserIdModel> CommunityClient::getCommunityId(const std::string& numbers, int type)
{
    return startCommunityIdLookup(numbers, type).wait();
}

// Fills the id table from two independent lookups and publishes it when both have answered. It
// returns at once; until then readers keep seeing the previous table.
void CommunityClient::getgetCommunityIdV2(const std::string& teacherIds, const std::string& parentIds)
{
    struct Fill {
        // Counts the answers still expected: 2 at the start, 1 after the first, 0 after the
        // second, which publishes. It needs no lock, as both answers arrive on the main loop.
        int pending = 2;
        unsigned long generation = 0;
        IdsTable table{{"teacher", {}}, {"parent", {}}};
    };
    auto fill = std::make_shared<Fill>();
    {
        std::lock_guard tableLock(idsMutex_);
        // Noted before the lookups start, so a forgetCommunityIds at any later moment makes the
        // numbers differ and this fill is discarded.
        fill->generation = idsGeneration_;
    }
    // Makes the callback for one half; the shared Fill lives as long as either callback holds it.
    auto half = [this, fill](std::string key) {
        return [this, fill, key = std::move(key)](std::vector<UserIdModel> ids) {
            // A failed half arrives as an empty list and still counts, so the other half is
            // published even then.
            fill->table[key] = std::move(ids);
            if (--fill->pending > 0)
                return;
            // The last half to end publishes the whole table in one step, unless
            // the user it was filled for has signed out meanwhile.
            auto table = std::make_shared<const IdsTable>(std::move(fill->table));
            std::lock_guard tableLock(idsMutex_);
            if (fill->generation == idsGeneration_)
                idsTable_ = std::move(table);
        };
    };
    // Both halves are gathered on the main loop as their replies come. No thread
    // waits for a reply: one that never comes (dropped with its session, say)
    // would hold a background worker for good, and with them the pictures'
    // decoding that shares those workers.
    lookUpCommunityIds(teacherIds, 0, half("teacher"));
    lookUpCommunityIds(parentIds, 1, half("parent"));
}

// Only the pointer is copied under the lock. The table it points to is const, so a caller can
// search it without the lock and keeps it alive when a newer one takes its place.
std::shared_ptr<const CommunityClient::IdsTable> CommunityClient::idsTable() const
{
    std::lock_guard lock(idsMutex_);
    return idsTable_;
}

void CommunityClient::forgetCommunityIds()
{
    auto empty = std::make_shared<const IdsTable>();
    std::lock_guard lock(idsMutex_);
    // Raised under the same lock as the table is replaced, so a fill that ends now is either wiped
    // here or finds its generation outdated.
    ++idsGeneration_;
    idsTable_ = std::move(empty);
}

// Looks the number up in the last published table and starts no request, so before a fill has
// ended it finds nothing.
std::optional<std::string> CommunityClient::getCommunityWithId(const std::string& number) const
{
    platform::Log::line("====userid:" + number + "====");
    auto table = idsTable();
    // The empty number has to be caught here, because front() below is not defined for an empty
    // text.
    if (table->empty() || number.empty())
        return std::nullopt;
    // The first character picks the half: "2001" is searched among the teachers, "1001" among the
    // parents, and a number is not looked for in the other half.
    auto list = table->find(number.front() == '2' ? "teacher" : "parent");
    if (list == table->end())
        return std::nullopt;
    // Scans in reply order, so the first entry wins if a number occurs twice.
    for (const UserIdModel& id : list->second)
        if (id.number == number)
            return id.userid;
    return std::nullopt;
}

} // namespace hs
