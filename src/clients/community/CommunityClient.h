#pragma once
// The one client of the community platform: its OAuth password sign-in with the
// fetch of the signed-in user, every signed call the screens make (feeds, moods,
// albums, photos, comments, uploads, resources, the net disk), the two calls of
// the positions server, and the community-id table.
//
// The client is the one place of the community token and user: `Global` and
// `LoginerUtil::Token` read the token through `CommunityAccessToken`, where this
// client keeps it. A sign-out clears both (SessionSignOut); each sign-in replaces both.
//
// Every call signs by the table of `CommunitySigning` (src/core) and ends in one
// `ServiceResult` on the main loop, never after its operation was cancelled:
//
//   slot_.start([&](auto done) { return CommunityClient::sharedClient().getMoodComment(id, done); },
//       [this](ServiceResult<std::vector<MoodCommentModel>> comments) { ... });
//
// "Nothing usable" (the platform's completion with both sides empty) is an ok
// result holding std::nullopt, or a null Json for raw replies.
#include "clients/community/ClassAlbumsPhoto.h"
#include "clients/community/ClassPhotoGetAlbumsModel.h"
#include "clients/community/CommunityModel.h"
#include "clients/community/CommunityUserInfo.h"
#include "clients/community/FDModel.h"
#include "clients/community/MoodCommentModel.h"
#include "clients/community/PersonAlbumsPhoto.h"
#include "clients/community/PersonPhotoGetAlbumsModel.h"
#include "clients/community/PhotoCommentModel.h"
#include "clients/community/PositionModel.h"
#include "clients/community/UserIdModel.h"
#include "clients/resources/LearnResourceItem.h"
#include "clients/resources/NetDiskItemModel.h"
#include "clients/resources/ResourceObj.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

namespace hs {

class CommunityClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;
    using Picture = std::shared_ptr<const platform::Image>;
    // "teacher" and "parent" lists of user ids.
    using IdsTable = std::map<std::string, std::vector<UserIdModel>>;

    static CommunityClient& sharedClient();

    // The token of the last sign-in; nothing before the first one.
    std::optional<std::string> access_token() const;
    void setAccess_token(std::optional<std::string> token);
    // The signed-in community user; nothing before the first sign-in and after
    // a sign-in whose user step failed. Main thread.
    const std::optional<CommunityUserInfo>& userInfo() const { return userInfo_; }
    // Posts kUserInfoChangedNotification, so that a screen opened before the
    // sign-in chain's community step shows the classes that step brings.
    void setUserInfo(std::optional<CommunityUserInfo> user);
    static constexpr const char* kUserInfoChangedNotification = "hsCommunityUserInfoChanged";

    // --- Sign-in ---
    // The password grant on kCommunityFileBaseURL, then the user step. The token
    // is replaced as soon as a grant arrives, the user by the user step.
    Ptr signIn(const std::string& loginName, const std::string& password, const std::string& usertype,
        Done<CommunityUserInfo> done);
    // The user step alone, with the token of `token`.
    Ptr getLoggedInUser(const CommunityModel& token, Done<CommunityUserInfo> done);

    // --- User ids by remote id (raw replies) ---
    // The signed-in user's id: "remoteid" is the stored "login_name".
    Ptr getUseridByRemoteid(Done<platform::Json> done);
    // The ids of service numbers ("numbers", signed as "remoteid").
    Ptr getUseridByRemoteid(const std::string& numbers, Done<platform::Json> done);

    // --- Feeds and moods ---
    // Items of `feed_type` only (0: all); nothing for an empty result.
    Ptr fetchFriendDynamicWithType(const std::string& type, int feed_type, const std::string& page,
        const std::string& count, Done<std::optional<std::vector<FDModel>>> done);
    Ptr fetchClassDynamicWithType(const std::string& type, const std::string& classid, int feed_type,
        const std::string& page, const std::string& count, Done<std::optional<std::vector<FDModel>>> done);
    // What the platform said when it refused a write ("result" other than 1):
    // its "desc", or `fallback` when it gave none; nothing when it took it.
    static std::optional<std::string> refusal(const platform::Json& reply, const std::string& fallback);
    // As above for a write's outcome: `fallback` too when no reply came.
    static std::optional<std::string> refusal(const ServiceResult<platform::Json>& reply, const std::string& fallback);
    Ptr addMood(
        const std::string& content, const std::optional<std::string>& class_id, Done<platform::Json> done);
    Ptr addComment(const std::string& moodId, const std::string& content, const std::string& uid,
        Done<platform::Json> done);
    Ptr getMoodComment(const std::string& moodId, Done<std::vector<MoodCommentModel>> done);

    // --- Photo albums ---
    Ptr getPhotoAlbumsClassFolderList(const std::optional<std::string>& classId, int page,
        Done<std::vector<ClassPhotoGetAlbumsModel>> done);
    Ptr getPhotoAlbumsPersonFolderList(int page, Done<std::vector<PersonPhotoGetAlbumsModel>> done);
    // The photos of a class or personal album.
    Ptr getPhotoAlbumsClassPictureList(int albumId, int page, Done<std::vector<ClassAlbumsPhoto>> done);
    // The same photo list read as `PersonAlbumsPhoto` records (integer ids, every key required).
    Ptr getPhotoAlbumsPersonPictureList(int albumId, int page, Done<std::vector<PersonAlbumsPhoto>> done);
    Ptr addPhotoAlbume(const std::string& name, const std::string& description, Done<platform::Json> done);
    Ptr getPhotoComment(int photoId, Done<std::vector<PhotoCommentModel>> done);
    Ptr addPhotoComment(int photoId, const std::string& content, Done<platform::Json> done);
    // `uid`: the photo owner's user id.
    Ptr delphoto(const std::string& uid, const std::string& pid, Done<platform::Json> done);

    // --- Uploads (multipart; a reply that is no JSON gives a null Json) ---
    // An empty caption counts as none: sent empty, signed "(null)".
    Ptr uploadPhoto(Picture picture, const std::optional<std::string>& caption, int album_id, int aid,
        Done<platform::Json> done);
    Ptr uploadAvatar(Picture picture, Done<platform::Json> done);
    // `qlnUserId`: the service user id; the signature carries the client secret.
    Ptr uploadAvatarQln(Picture picture, const std::string& qlnUserId, Done<platform::Json> done);
    Ptr uploadFile(Picture picture, const std::optional<std::string>& file_desc,
        const std::optional<std::string>& class_id, const std::string& filename, Done<platform::Json> done);

    // --- Learning resources and net disk ---
    // The list when "result" is 1, nothing for another result. `last_id`: the
    // last resource already shown, 0 for the first page.
    Ptr getResourceList(const std::string& keystring, const std::string& type_id,
        const std::string& subject_id, const std::string& grade, int tag, int last_id,
        Done<std::optional<std::vector<LearnResourceItem>>> done);
    Ptr getResourceDetail(int resId, Done<std::optional<ResourceObj>> done);
    Ptr getNetDiskList(const std::string& classId, Done<std::vector<NetDiskItemModel>> done);

    // --- Child positions (kPositionBaseURL; "sig" is the DES of the request text) ---
    // A request text that cannot be enciphered (over 32 characters) or a reply
    // that is no list ends with an error.
    Ptr getPositions(const std::string& requestText, Done<std::vector<PositionModel>> done);
    Ptr getPositionHistory(const std::string& requestText, Done<std::vector<PositionModel>> done);

    // --- Community-id table ---
    // Looks both number lists ("n1,n2,") up and, once both have answered,
    // replaces the table in one step; a failed half stays empty. Returns at once;
    // no thread waits for the replies.
    void getgetCommunityIdV2(const std::string& teacherIds, const std::string& parentIds);
    // One lookup, sent on the main loop; wait() blocks until its reply or failure
    // has been handled (also when that came before the wait). Never wait on the
    // main thread: the reply is delivered there.
    class IdLookup {
    public:
        std::vector<UserIdModel> wait();
        bool ended() const;

    private:
        friend class CommunityClient;
        struct State;
        std::shared_ptr<State> state_;
    };
    IdLookup startCommunityIdLookup(const std::string& numbers, int type);
    // Blocks the calling (background) thread: startCommunityIdLookup(...).wait().
    std::vector<UserIdModel> getCommunityId(const std::string& numbers, int type);
    // Sends one lookup from the main loop; `done` gets the ids there (none when
    // the lookup failed), and is dropped, never called, with a reply that never comes.
    static void lookUpCommunityIds(
        const std::string& numbers, int type, std::function<void(std::vector<UserIdModel>)> done);
    // The community user id of a service number: teachers for numbers beginning
    // with "2", parents for the rest; nothing before the first fill.
    std::optional<std::string> getCommunityWithId(const std::string& number) const;
    // The table as last published (empty before the first fill); any thread.
    std::shared_ptr<const IdsTable> idsTable() const;
    // Empties the table (a sign-out: the numbers were the last user's contacts);
    // a fill still under way then publishes nothing.
    void forgetCommunityIds();
    // A sign-out: the token, the user and the looked-up ids go, and a sign-in or
    // user step still under way then sets neither token nor user. Main thread.
    void endSession();

    CommunityClient(const CommunityClient&) = delete;
    CommunityClient& operator=(const CommunityClient&) = delete;

private:
    CommunityClient();

    std::string userId() const;
    platform::FormFields signedFields(
        const char* path, platform::FormFields own, const platform::FormFields& signedOnly = {}) const;
    template<class T>
    Ptr signedCall(const char* method, const char* path, platform::FormFields own, ReplyReader<T> reader,
        Done<T> done, const platform::FormFields& signedOnly = {});
    Ptr upload(const char* path, platform::QueryItems fields, Picture picture, double quality,
        const std::string& fileName, const std::string& mimeType, Done<platform::Json> done);
    Ptr positions(const char* path, const std::string& requestText, Done<std::vector<PositionModel>> done);

    std::optional<CommunityUserInfo> userInfo_;
    std::unique_ptr<ServiceHttpClient> files_; // kCommunityFileBaseURL: the token request
    std::unique_ptr<ServiceHttpClient> positions_; // kPositionBaseURL
    mutable std::mutex idsMutex_;
    std::shared_ptr<const IdsTable> idsTable_;
    unsigned long idsGeneration_ = 0; // under idsMutex_; forgetCommunityIds() moves it on
    unsigned long sessionGeneration_ = 0; // main thread; endSession() moves it on
};

} // namespace hs
