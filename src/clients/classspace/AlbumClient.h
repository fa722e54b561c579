#pragma once
// The service terminal's album client: the unread-count synchronisation of the
// sign-in ("getnoticenum" turned into per-user unread counters in the
// user-defaults store and copied into Global), and the commands of the
// first-generation class albums: albums of a class, photos of an album, a new
// class album, a photo's comments, a new comment and a photo upload.
//
// The album commands hand every reply the reader accepts to `done`, whatever its
// "result" says; callers judge `result` themselves. Each reply goes to the
// callback of its own call, and `done` may be empty.
#include "clients/classspace/AlbumReplyList.h"
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"

#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace hs {

class AlbumClient : public ServiceHttpClient {
public:
    using Done = std::function<void(ServiceResult<ResultMsg>)>;

    static AlbumClient& sharedClient();

    // Asks for the counts and synchronises the counters with every reply the
    // reader accepts, whatever its "result". With the item "1", `done` gets the
    // reply's ResultMsg first (before the counters change); with another item it
    // hears only of failures, which change no counter.
    Ptr GainnoticeItem(const std::string& item, Done done);

    // The synchronisation of one reply (main thread): seeds the counters the first
    // time a login name is seen, grows each by the rise of its server count over
    // the last one taken, and copies them into Global.
    static void synchroniseCounts(const platform::Json& reply);

    template<class T>
    using Reply = std::function<void(ServiceResult<T>)>;

    // "getalbums": one page of a class's albums after the cursor `msgid` ("0" first).
    Ptr getalbums(const std::string& msgid, const std::string& pageSize, const std::string& clazzId,
        Reply<AlbumList> done);
    // "getalbumsdetail": one page of an album's photos after the cursor `msgid`.
    Ptr getalbumdetail(const std::string& msgid, const std::string& pageSize, const std::string& clazzId,
        const std::string& aid, const std::string& pids, Reply<AlbumDetailList> done);
    // "addclazzalbum": a new album of the stored class "classid", by the stored
    // "userName" and "id".
    Ptr addAlbum(const std::string& albumName, Reply<ResultMsg> done);
    // "addalbumcomment": a comment on a photo, under the stored "userName".
    Ptr addalbumcomment(const std::string& photoId, const std::string& content, Reply<ResultMsg> done);
    // "getalbumcomment": one page of a photo's comments after the cursor `msgid`.
    Ptr albumcommentlist(const std::string& aid, const std::string& photoId, const std::string& msgid,
        const std::string& pageSize, Reply<AlbumCommentList> done);
    // "send_photo": the picture, upright, as JPEG at quality 0.2, into an album.
    // A multipart POST through a client of its own, with the envelope and every
    // field as text parts and the file part "fileupload" last. A reply that is no
    // JSON gives a ResultMsg with empty fields.
    Ptr uploadPic(const platform::ImagePtr& image, const std::string& caption, const std::string& aid,
        const std::string& clazzId, const std::string& username, Reply<ResultMsg> done);

    // The picture redrawn upright at its displayed size; an upright one as it is.
    static platform::ImagePtr fixOrientation(const platform::ImagePtr& image);
    // The bytes "send_photo" carries: JPEG at 0.2, decoded, made upright, JPEG at 0.2 again.
    static std::vector<std::uint8_t> uploadBytes(const platform::ImagePtr& image);

    static constexpr const char* kSendOrigin = "I01";
    static constexpr const char* kUploadPart = "fileupload";
    static constexpr const char* kUploadFileName = "pic.jpg";

    AlbumClient(const AlbumClient&) = delete;
    AlbumClient& operator=(const AlbumClient&) = delete;

private:
    AlbumClient();
    template<class T>
    Ptr albumCommand(const char* commandType, platform::FormFields fields, Reply<T> done);
};

} // namespace hs
