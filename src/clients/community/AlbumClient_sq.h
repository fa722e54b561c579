#pragma once
// The older client of the community albums, on the service terminal with the
// terminal envelope: the albums of the current class, an album's photos, a
// photo's comments, a new comment, and the photo and avatar uploads (multipart
// posts with the envelope among the form fields). Every reply the reader takes
// reaches the caller as a record, whatever its "result" (the screens judge it);
// transport failures, error statuses and list replies that are no JSON arrive as
// errors. The uploads read a body that is no JSON as a record without values.
#include "clients/community/AlbumPage_sq.h"
#include "clients/community/IMUploadResult_sq.h"
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"
#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace hs {

class AlbumClient_sq : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static constexpr int kPageSize = 15;
    static constexpr const char* kSendOrigin = "a03";
    static constexpr const char* kFilePart = "fileupload";
    // The photo upload's JPEG quality; the avatar goes at 0.2.
    static constexpr double kPhotoQuality = 0.1;
    static constexpr double kAvatarQuality = 0.2;

    static AlbumClient_sq& sharedClient();

    // "page_size" is 15 × `page`, counted from the first record ("msgid" "0").
    Ptr getalbums(int page, Done<AlbumList_sq> done);
    Ptr getalbumDetail(int page, const std::string& aid, const std::string& pids, Done<AlbumDetailList_sq> done);
    // The album is the one stored under "aid"; `msgId` is the last comment shown (0 for the first page).
    Ptr albumcommentlist(int page, const std::string& photoId, long long msgId, Done<AlbumCommentList_sq> done);
    Ptr addalbumcomment(const std::string& photoId, const std::string& content, Done<ResultMsg> done);
    Ptr profileimage(const platform::ImagePtr& picture, Done<ResultMsg> done);
    Ptr uploadPic(const platform::ImagePtr& picture, const std::string& caption, const std::string& albumId,
        Done<IMUploadResult_sq> done);

    // The picture redrawn upright; one already upright comes back as it is.
    static platform::ImagePtr fixOrientation(const platform::ImagePtr& picture);

    AlbumClient_sq(const AlbumClient_sq&) = delete;
    AlbumClient_sq& operator=(const AlbumClient_sq&) = delete;

private:
    AlbumClient_sq();

    template<class T>
    Ptr upload(const std::string& commandType, const platform::FormFields& fields, const std::string& fileName,
        const std::string& mimeType, const std::vector<std::uint8_t>& jpeg, Done<T> done);
};

} // namespace hs
