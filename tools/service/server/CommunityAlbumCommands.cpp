// The terminal's album commands, spoken by the first-generation class albums and
// the older community: the albums of a class, an album's photos, a new class
// album, a photo's comments, a new comment, a photo upload into an album and an
// avatar upload. They read and write the community platform's own album tables,
// so every client sees the same albums. A class's albums are seen and filled by
// its members (teachers and the parents of its pupils), personal albums by their
// owner alone; who created, uploaded or wrote is the token's owner, never a field
// of the request. Pages run oldest first after the cursor "msgid" (the last id
// the client holds, "0" for the first page); the older community asks for
// growing pages from the first instead.
#include "server/CommandServer.h"

#include "platform/foundation/TextTrim.h"

#include <algorithm>
#include <cctype>

namespace hs::service {

using platform::Json;

namespace {

constexpr long long kAlbumSqMaxPage = 200;
// The older community pages' own limits: a photo's comment 50, a caption 30. The
// first-generation pages give none; what passes these is refused with the reason.
constexpr size_t kAlbumSqMaxComment = 50;
constexpr size_t kAlbumSqMaxCaption = 30;
constexpr size_t kAlbumSqMaxName = 30;
constexpr size_t kAlbumSqMaxPicture = 8 * 1024 * 1024;

Json albumSqRefused(const std::string& message)
{
    return {{"result", 0}, {"desc", message}};
}

long long albumSqNumber(const CommandCall& call, const char* name)
{
    const std::string value = call.field(name);
    if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), ::isdigit))
        return 0;
    return std::stoll(value);
}

// "page_size" as a row limit: at least one row, at most a bounded page.
long long albumSqLimit(const CommandCall& call)
{
    return std::clamp(albumSqNumber(call, "page_size"), 1LL, kAlbumSqMaxPage);
}

std::string albumSqFile(ServiceContext& context, const std::string& path)
{
    return path.rfind("/files/", 0) == 0 ? context.filesBaseURL + path : path;
}

bool albumSqMember(ServiceContext& context, long long userId, long long classId)
{
    return classId != 0
        && context.store
               .queryOne("SELECT 1 FROM teaching WHERE user_id = ?1 AND class_id = ?2 UNION "
                         "SELECT 1 FROM children WHERE parent_id = ?1 AND class_id = ?2",
                   {userId, classId})
               .has_value();
}

bool albumSqMaySee(ServiceContext& context, long long userId, long long albumId)
{
    auto album = context.store.queryOne("SELECT owner_id, class_id FROM community_albums WHERE id = ?", {albumId});
    return album && (number(*album, 0) == userId || albumSqMember(context, userId, number(*album, 1)));
}

// The album of a photo the caller may see; nothing otherwise.
std::optional<long long> albumSqPhotoAlbum(ServiceContext& context, long long userId, long long photoId)
{
    auto photo = context.store.queryOne("SELECT album_id FROM community_photos WHERE id = ?", {photoId});
    if (!photo || !albumSqMaySee(context, userId, number(*photo, 0)))
        return std::nullopt;
    return number(*photo, 0);
}

Json albumSqAlbums(ServiceContext& context, const CommandCall& call)
{
    const long long classId = albumSqNumber(call, "clazz_id");
    if (!albumSqMember(context, *call.subject, classId))
        return albumSqRefused("无权查看该班级相册");
    Json list = Json::array();
    for (const auto& row : context.store.query(
             "SELECT a.id, a.owner_id, a.name, a.created_at, a.description, a.location, "
             "(SELECT COUNT(*) FROM community_photos p WHERE p.album_id = a.id), "
             "(SELECT file FROM community_photos p WHERE p.album_id = a.id ORDER BY p.id LIMIT 1), "
             "(SELECT MAX(taken_at) FROM community_photos p WHERE p.album_id = a.id) "
             "FROM community_albums a WHERE a.class_id = ? AND a.id > ? ORDER BY a.id LIMIT ?",
             {classId, albumSqNumber(call, "msgid"), albumSqLimit(call)}))
        list.push_back({{"aid", text(row, 0)}, {"uid", text(row, 1)}, {"name", text(row, 2)},
            {"create_time", text(row, 3)}, {"upload_time", text(row, 8).empty() ? text(row, 3) : text(row, 8)},
            {"description", text(row, 4)}, {"location", text(row, 5)}, {"size", text(row, 6)},
            {"comment_count", "0"}, {"url", text(row, 7).empty() ? "" : albumSqFile(context, text(row, 7))}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json albumSqPhotos(ServiceContext& context, const CommandCall& call)
{
    const long long albumId = albumSqNumber(call, "aid");
    if (!albumSqMaySee(context, *call.subject, albumId))
        return albumSqRefused("无权查看该相册");
    Json list = Json::array();
    for (const auto& row : context.store.query(
             "SELECT p.id, p.album_id, p.owner_id, p.caption, p.file, p.taken_at, "
             "(SELECT COUNT(*) FROM community_comments c WHERE c.target = 'photo' AND c.target_id = p.id) "
             "FROM community_photos p WHERE p.album_id = ? AND p.id > ? ORDER BY p.id LIMIT ?",
             {albumId, albumSqNumber(call, "msgid"), albumSqLimit(call)})) {
        const std::string address = albumSqFile(context, text(row, 4));
        list.push_back({{"pid", text(row, 0)}, {"aid", text(row, 1)}, {"uid", text(row, 2)},
            {"caption", text(row, 3)}, {"time", text(row, 5)}, {"comment_count", text(row, 6)},
            {"url_tiny", address}, {"url_head", address}, {"url_large", address}, {"source", "手机"}});
    }
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json albumSqComments(ServiceContext& context, const CommandCall& call)
{
    const long long photoId = albumSqNumber(call, "photo_id");
    if (!albumSqPhotoAlbum(context, *call.subject, photoId))
        return albumSqRefused("无权查看该照片");
    // After the last comment shown ("msgid"), oldest first.
    Json list = Json::array();
    for (const auto& row : context.store.query(
             "SELECT c.id, c.content, c.posted_at, c.user_id, u.nickname, u.name FROM community_comments c "
             "JOIN users u ON u.id = c.user_id WHERE c.target = 'photo' AND c.target_id = ? AND c.id > ? "
             "ORDER BY c.id LIMIT ?",
             {photoId, albumSqNumber(call, "msgid"), albumSqLimit(call)}))
        list.push_back({{"comment_id", text(row, 0)}, {"text", text(row, 1)}, {"time", text(row, 2)},
            {"userid", text(row, 3)}, {"username", text(row, 4).empty() ? text(row, 5) : text(row, 4)},
            {"userimage", context.communityBaseURL + "/avatar/" + text(row, 3) + "/big"}, {"source", "手机"}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json albumSqAddComment(ServiceContext& context, const CommandCall& call)
{
    const long long photoId = albumSqNumber(call, "photo_id");
    if (!albumSqPhotoAlbum(context, *call.subject, photoId))
        return albumSqRefused("无权评论该照片");
    const std::string content = call.field("content");
    if (platform::TextTrim::trimmed(content).empty())
        return albumSqRefused("内容不能为空");
    if (auto refusal = overCap(content, kAlbumSqMaxComment, "内容"))
        return albumSqRefused(*refusal);
    const auto refusal = insertChargedRow(context, userOwner(*call.subject),
        "INSERT INTO community_comments(target, target_id, user_id, content, posted_at) VALUES('photo', ?, "
        "?, ?, ?)",
        {photoId, *call.subject, content, serviceNow()});
    return refusal ? albumSqRefused(*refusal) : Json{{"result", 1}, {"desc", "评论成功"}};
}

Json albumSqCreate(ServiceContext& context, const CommandCall& call)
{
    const long long classId = albumSqNumber(call, "clazz_id");
    if (!albumSqMember(context, *call.subject, classId))
        return albumSqRefused("无权在该班创建相册");
    const std::string name = call.field("album_name");
    if (platform::TextTrim::trimmed(name).empty())
        return albumSqRefused("相册名称不能为空");
    if (auto refusal = overCap(name, kAlbumSqMaxName, "相册名称"))
        return albumSqRefused(*refusal);
    const auto refusal = insertChargedRow(context, userOwner(*call.subject),
        "INSERT INTO community_albums(owner_id, class_id, name, description, location, created_at) "
        "VALUES(?, ?, ?, '', '', ?)",
        {*call.subject, classId, name, serviceNow()});
    return refusal ? albumSqRefused(*refusal) : Json{{"result", 1}, {"desc", "创建成功"}};
}

const UploadPart* albumSqPicture(const CommandCall& call)
{
    for (const auto& part : call.request.files)
        if (part.name == "fileupload" && part.size() > 0)
            return &part;
    return nullptr;
}

Json albumSqSendPhoto(ServiceContext& context, const CommandCall& call)
{
    const long long albumId = albumSqNumber(call, "aid");
    if (!albumSqMaySee(context, *call.subject, albumId))
        return albumSqRefused("无权上传到该相册");
    const UploadPart* picture = albumSqPicture(call);
    if (!picture)
        return albumSqRefused("没有图片");
    if (picture->size() > kAlbumSqMaxPicture)
        return albumSqRefused("图片过大");
    // Only JPEG and PNG pictures are kept.
    const bool jpeg = picture->head(3) == "\xFF\xD8\xFF";
    const bool png = picture->head(4) == "\x89PNG";
    if (!jpeg && !png)
        return albumSqRefused("图片格式不正确");
    if (auto refusal = overCap(call.field("caption"), kAlbumSqMaxCaption, "图片描述"))
        return albumSqRefused(*refusal);
    if (auto refusal = uploadRefusal(context, userOwner(*call.subject), *picture, UploadKind::Picture))
        return albumSqRefused(*refusal);
    const std::string path = storeUpload(context, "pictures", *picture, jpeg ? ".jpg" : ".png");
    const auto refusal = insertChargedRow(context, userOwner(*call.subject),
        "INSERT INTO community_photos(album_id, owner_id, caption, file, taken_at) VALUES(?, ?, ?, ?, ?)",
        {albumId, *call.subject, call.field("caption"), path.substr(path.find("/files/")), serviceNow()});
    if (refusal) {
        discardUpload(context, userOwner(*call.subject), *picture, path);
        return albumSqRefused(*refusal);
    }
    return {{"result", 1}, {"desc", "上传成功"}};
}

Json albumSqSendAvatar(ServiceContext& context, const CommandCall& call)
{
    const UploadPart* picture = albumSqPicture(call);
    if (!picture)
        return albumSqRefused("没有图片");
    if (auto refusal = uploadRefusal(context, userOwner(*call.subject), *picture, UploadKind::Picture))
        return albumSqRefused(*refusal);
    storeUpload(context, "avatars", *picture, ".jpg");
    return {{"result", 1}, {"desc", "更新成功"}};
}

} // namespace

void addCommunityAlbumCommands(CommandServer& server)
{
    server.on("getalbums", albumSqAlbums);
    server.on("getalbumsdetail", albumSqPhotos);
    server.on("addclazzalbum", albumSqCreate);
    server.on("getalbumcomment", albumSqComments);
    server.on("addalbumcomment", albumSqAddComment);
    server.on("send_photo", albumSqSendPhoto);
    server.on("send_avatar", albumSqSendAvatar);
}

} // namespace hs::service
