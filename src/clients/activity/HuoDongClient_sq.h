#pragma once
// The one server client of the activity screens: the activity commands of the
// service terminal as form posts, the work and highlight uploads as multipart
// posts, and the community platform's lookup of a user's community id. Every
// read reply becomes one record, whatever its "result" says (the screens
// compare `responseStatus` with 1); only transport failures and unreadable
// bodies arrive as errors. Callbacks run on the main loop.
#include "clients/activity/ActCitiesList_sq.h"
#include "clients/activity/ActList_sq.h"
#include "clients/activity/ActsList_sq.h"
#include "clients/activity/ActtypesList_sq.h"
#include "clients/activity/AwardNotesList_sq.h"
#include "clients/activity/HaiBaoCommentList_sq.h"
#include "clients/activity/HuoDongUsual_sq.h"
#include "clients/activity/InteractionsList_sq.h"
#include "clients/activity/InteractivesList_sq.h"
#include "clients/activity/MomentPraisesList_sq.h"
#include "clients/activity/MomentcomsList_sq.h"
#include "clients/activity/MomentsList_sq.h"
#include "clients/activity/NoticedetailInfo_sq.h"
#include "clients/activity/NoticesList_sq.h"
#include "clients/activity/ShowDetailInfo.h"
#include "clients/activity/UserHeader.h"
#include "clients/activity/UserWorkInfo.h"
#include "clients/activity/WorkDetailInfo.h"
#include "clients/activity/WorkList_sq.h"
#include "core/ServiceHttpClient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace hs {

class HuoDongClient_sq : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static constexpr const char* kUserLookupPath = "/api/userinfo.getuseridsbyremoteids";
    static constexpr const char* kMultipartPart = "work_file";

    static HuoDongClient_sq& sharedClient();

    // The envelope token of the stored service token, made anew for each request.
    static std::optional<std::string> getExtend();

    Ptr getactposters(Done<HaiBaoCommentList_sq> done);
    Ptr getAllActs(Done<ActsList_sq> done);
    Ptr getactcities(Done<ActCitiesList_sq> done);
    Ptr getawardnotes(Done<AwardNotesList_sq> done);
    Ptr getacttypes(Done<ActtypesList_sq> done);
    Ptr getworktypes(Done<ActtypesList_sq> done);
    Ptr getListEventsiViaType(long long type, const std::string& cityId, const std::string& timeStart,
        const std::string& timeEnd, long long page, long long pageSize, Done<ActList_sq> done);
    Ptr getListEventsiViaTypeWithRobticket(long long type, const std::string& cityId, const std::string& time,
        long long page, long long pageSize, Done<ActList_sq> done);
    Ptr getRobticketWidthEventId(const std::string& eventId, Done<HuoDongUsual_sq> done);
    Ptr getInteractives(Done<InteractivesList_sq> done);
    Ptr getPostInteractionWithEventId(
        const std::string& eventId, const std::string& content, Done<HuoDongUsual_sq> done);
    // The file of an upload: bytes held in memory (a picture), or a file sent
    // from its path while the request goes out (a film, never held whole).
    struct UploadFile {
        UploadFile(std::string bytes = {}) : bytes(std::move(bytes)) { }
        UploadFile(const char* bytes) : bytes(bytes) { }
        // The file at `path`, which must still be `size` bytes when it is sent.
        static UploadFile fromPath(std::string path, std::uint64_t size);

        std::string bytes;
        std::string path;
        std::uint64_t size = 0;
    };

    // "postwork": the work's values in the address, the file as the part "work_file".
    Ptr uploadWorkWithWorkInfo(const UserWorkInfo& info, UploadFile file, Done<HuoDongUsual_sq> done);
    // "postshowtime": a highlight picture or film of an event.
    Ptr postshowtime(const UserWorkInfo& info, UploadFile file, Done<HuoDongUsual_sq> done);
    // "postwork" of a bundle picture as JPEG, its values as form fields.
    Ptr postshowtime(const std::string& eventId, const std::string& workName, const std::string& workFile,
        Done<HuoDongUsual_sq> done);
    Ptr geWorksWithType(const std::string& type, const std::string& eventType, const std::string& workType,
        long long page, long long pageSize, Done<WorkList_sq> done);
    Ptr geWorksWithType2(const std::string& type, const std::string& eventType, const std::string& workType,
        const std::string& city, long long page, long long pageSize, Done<WorkList_sq> done);
    Ptr geWorksWithTypeme(const std::string& type, const std::string& eventType, const std::string& workType,
        const std::string& city, long long page, long long pageSize, Done<WorkList_sq> done);
    Ptr getWorkDetailWithWorkId(const std::string& workId, Done<WorkDetailInfo> done);
    Ptr postvoteWithWorkId(const std::string& workId, Done<HuoDongUsual_sq> done);
    Ptr getMomentsWithEventId(
        const std::string& eventId, const std::string& msgId, long long pageSize, Done<MomentsList_sq> done);
    // Sends "msgid" "0" whatever `msgId` says.
    Ptr getMomentcomsWithMomentId(const std::string& momentId, const std::string& msgId, long long pageSize,
        Done<MomentcomsList_sq> done);
    Ptr getMomentPraisesWithMomentId(const std::string& momentId, Done<MomentPraisesList_sq> done);
    Ptr postworkcomWithMomentId(
        const std::string& momentId, const std::string& content, Done<HuoDongUsual_sq> done);
    Ptr postworkpraiseWithMomentId(const std::string& momentId, Done<HuoDongUsual_sq> done);
    Ptr getuserticket(Done<ActList_sq> done);
    Ptr getNoticesWithType(
        const std::string& type, long long page, long long pageSize, Done<NoticesList_sq> done);
    Ptr getNoticedetailWithid(const std::string& noticeId, Done<NoticedetailInfo_sq> done);
    Ptr getInteractionsWithEventId(const std::string& eventId, Done<InteractionsList_sq> done);
    Ptr searchworksWithCityId(const std::string& cityId, const std::string& school, const std::string& clazz,
        const std::string& user, const std::string& title, long long page, long long pageSize,
        Done<WorkList_sq> done);
    Ptr getshowdetailWithMomentId(const std::string& momentId, Done<ShowDetailInfo> done);
    // The community user id of a service user id, asked of the community platform.
    Ptr getUserHeadWithUserId(const std::string& userId, Done<UserHeader> done);

    // The "sig" of the user lookup: signed over the community token that is sent.
    static std::string userLookupSig(
        const std::optional<std::string>& communityToken, const std::string& numbers);

    HuoDongClient_sq(const HuoDongClient_sq&) = delete;
    HuoDongClient_sq& operator=(const HuoDongClient_sq&) = delete;

private:
    HuoDongClient_sq();

    template<class T>
    Ptr command(const char* commandType, platform::FormFields fields, Done<T> done);
    Ptr upload(const char* commandType, const platform::QueryItems& values,
        std::vector<platform::MultipartFormData::Part> parts, Done<HuoDongUsual_sq> done);
    // The class the signed-in user has chosen now ("CLASS_ID").
    static std::string classId();
};

} // namespace hs
