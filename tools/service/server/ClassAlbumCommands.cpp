// The terminal's first-generation class albums: a class's albums, an album's
// photos, new albums, photo uploads and photo comments. The members of a class
// (its teachers and the parents of its children) see and add to its albums; no
// one else learns that they exist. Who created an album, uploaded a photo or
// wrote a comment is the token's owner, never a field of the request. Pages
// run newest first for albums and photos, oldest first for comments; the
// cursor is the last id the client holds ("0" for the first page).
#include "server/CommandServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace hs::service {

using platform::Json;

namespace {

// An absent, unreadable or zero page_size falls back to this one; it is not an error.
constexpr long long kClassAlbumDefaultPage = 20;
constexpr long long kClassAlbumMaxPage = 50;
// This cap and the two below count characters as characterCount does, not bytes; the picture cap
// after them is in bytes.
constexpr size_t kClassAlbumMaxName = 30;
constexpr size_t kClassAlbumMaxCaption = 140;
constexpr size_t kClassAlbumMaxComment = 500;
constexpr size_t kClassAlbumMaxPicture = 8 * 1024 * 1024;

// The 0 in "result" is also what CommandServer::refused looks for: after such a reply the envelope
// is not kept as spent, so the same request can be judged again.
Json classAlbumRefused(const std::string& desc)
{
    return {{"result", 0}, {"desc", desc}};
}

// An id of at most 12 digits; nothing for anything else.
std::optional<long long> classAlbumId(const std::string& text)
{
    // The checks come before std::stoll because it throws on text without digits and on values too
    // large. Twelve digits reach at most 999999999999, which fits a long long; "-1", "+5" and " 7"
    // are turned away here, while "007" reads as 7.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

// Turns the client's wish into a LIMIT between 1 and kClassAlbumMaxPage: "35" gives 35, "200"
// gives 50, and "0", "" or "abc" give 20.
long long classAlbumPageSize(const std::string& text)
{
    const auto size = classAlbumId(text);
    return size && *size > 0 ? std::min(*size, kClassAlbumMaxPage) : kClassAlbumDefaultPage;
}

// The cursor of a page: ids past it; "0" or nothing readable starts at the beginning.
long long classAlbumCursor(const std::string& text)
{
    return classAlbumId(text).value_or(0);
}

// Membership is looked up in the tables on each call, so a teacher or parent taken off a class
// loses its albums at the next request. Either half of the UNION is enough, and the four
// parameters fill its placeholders in order, user then class, twice.
bool classAlbumMember(ServiceStore& store, long long user, long long classId)
{
    return store.queryOne("SELECT 1 FROM teaching WHERE user_id = ? AND class_id = ? UNION "
                          "SELECT 1 FROM children WHERE parent_id = ? AND class_id = ? LIMIT 1",
                   {user, classId, user, classId})
        .has_value();
}

// The class of an album the caller may see; nothing when there is none such.
std::optional<long long> classAlbumVisible(ServiceStore& store, long long user, const std::string& aid)
{
    const auto id = classAlbumId(aid);
    if (!id)
        return std::nullopt;
    // A malformed id, an album that does not exist and an album of a foreign class all end as
    // nullopt. Callers can therefore only give one answer for the three, which keeps a stranger
    // from telling which album ids are taken.
    const auto row = store.queryOne("SELECT class_id FROM term_albums WHERE id = ?", {*id});
    if (!row || !classAlbumMember(store, user, number(*row, 0)))
        return std::nullopt;
    return number(*row, 0);
}

// Rows hold paths without a host, so the configured filesBaseURL is put in front when a page is
// built. A value that does not begin with "/files/" is passed on as it stands.
std::string classAlbumAddress(const ServiceContext& context, const std::string& path)
{
    return path.rfind("/files/", 0) == 0 ? context.filesBaseURL + path : path;
}

bool classAlbumBlank(const std::string& text)
{
    // Empty text counts as blank too, since the search then finds nothing and returns npos.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Like the other handlers here, it dereferences call.subject without a test. CommandServer::handle
// fills that in only for commands whose rule has needsSession, so the rule of each command
// registered below must have it.
Json classAlbumList(ServiceContext& context, const CommandCall& call)
{
    const auto classId = classAlbumId(call.field("clazz_id"));
    if (!classId || !classAlbumMember(context.store, *call.subject, *classId))
        return classAlbumRefused("无权查看该班相册");
    // Pages run towards smaller ids: a cursor of 57 gives albums from 56 down. Zero needs its own
    // branch in the query, because "id < 0" would match nothing.
    const long long cursor = classAlbumCursor(call.field("msgid"));
    // The cover is the album's newest photo.
    const auto rows = context.store.query(
        "SELECT a.id, a.owner_id, a.name, a.created_at, a.description, "
        "(SELECT COUNT(*) FROM term_photos p WHERE p.album_id = a.id), "
        "(SELECT p.file FROM term_photos p WHERE p.album_id = a.id ORDER BY p.id DESC LIMIT 1) "
        "FROM term_albums a WHERE a.class_id = ? AND (? = 0 OR a.id < ?) ORDER BY a.id DESC LIMIT ?",
        {*classId, cursor, cursor, classAlbumPageSize(call.field("page_size"))});
    Json list = Json::array();
    // The column numbers follow the order of the SELECT, so a column added there shifts them. An
    // album without photos has no cover, and its "url" stays empty.
    for (const auto& row : rows)
        list.push_back({{"aid", number(row, 0)}, {"uid", number(row, 1)}, {"name", text(row, 2)},
            {"create_time", text(row, 3)}, {"description", text(row, 4)}, {"size", number(row, 5)},
            {"url", text(row, 6).empty() ? "" : classAlbumAddress(context, text(row, 6))}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json classAlbumPhotos(ServiceContext& context, const CommandCall& call)
{
    if (!classAlbumVisible(context.store, *call.subject, call.field("aid")))
        return classAlbumRefused("相册不存在");
    const long long cursor = classAlbumCursor(call.field("msgid"));
    // The album id is parsed again and dereferenced directly; this holds because classAlbumVisible
    // has already accepted the same text.
    const auto rows = context.store.query(
        "SELECT p.id, p.album_id, p.uploader_id, p.caption, p.file, p.time, "
        "(SELECT COUNT(*) FROM term_photo_comments c WHERE c.photo_id = p.id) "
        "FROM term_photos p WHERE p.album_id = ? AND (? = 0 OR p.id < ?) ORDER BY p.id DESC LIMIT ?",
        {*classAlbumId(call.field("aid")), cursor, cursor, classAlbumPageSize(call.field("page_size"))});
    Json list = Json::array();
    for (const auto& row : rows) {
        const std::string address = classAlbumAddress(context, text(row, 4));
        // One stored file serves all three sizes; no smaller pictures are made.
        list.push_back({{"pid", number(row, 0)}, {"aid", number(row, 1)}, {"uid", number(row, 2)},
            {"caption", text(row, 3)}, {"url_tiny", address}, {"url_head", address}, {"url_large", address},
            {"time", text(row, 5)}, {"comment_count", number(row, 6)}, {"source", "手机"}});
    }
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

// Membership is checked before the name, so an outsider gets the same refusal whatever name was
// sent.
Json classAlbumCreate(ServiceContext& context, const CommandCall& call)
{
    const auto classId = classAlbumId(call.field("clazz_id"));
    if (!classId || !classAlbumMember(context.store, *call.subject, *classId))
        return classAlbumRefused("无权在该班创建相册");
    const std::string name = call.field("album_name");
    if (classAlbumBlank(name))
        return classAlbumRefused("相册名称不能为空");
    if (characterCount(name) > kClassAlbumMaxName)
        return classAlbumRefused("相册名称过长,最多" + std::to_string(kClassAlbumMaxName) + "字");
    if (!context.store.update(
            "INSERT INTO term_albums(class_id, owner_id, name, description, created_at) VALUES(?, ?, ?, '', ?)",
            {*classId, *call.subject, name, serviceNow()}))
        return classAlbumRefused("创建失败");
    return {{"result", 1}, {"desc", "创建成功"}};
}

// The first part named "fileupload" wins and further ones are ignored. The pointer leads into the
// request's own list, so it must not outlive the request; null means there was no such part.
const UploadPart* classAlbumPicture(const CommandCall& call)
{
    for (const auto& part : call.request.files)
        if (part.name == "fileupload")
            return &part;
    return nullptr;
}

Json classAlbumUpload(ServiceContext& context, const CommandCall& call)
{
    if (!classAlbumVisible(context.store, *call.subject, call.field("aid")))
        return classAlbumRefused("相册不存在");
    const UploadPart* picture = classAlbumPicture(call);
    if (!picture || picture->content.empty())
        return classAlbumRefused("没有图片");
    if (picture->content.size() > kClassAlbumMaxPicture)
        return classAlbumRefused("图片过大");
    // Only JPEG and PNG pictures are kept.
    const bool jpeg = picture->content.rfind("\xFF\xD8\xFF", 0) == 0;
    // Both tests look at the leading bytes of the content, not at the file name or type the client
    // gave. The extension passed to storeUpload follows from them.
    const bool png = picture->content.rfind("\x89PNG", 0) == 0;
    if (!jpeg && !png)
        return classAlbumRefused("图片格式不正确");
    const std::string caption = call.field("caption");
    if (characterCount(caption) > kClassAlbumMaxCaption)
        return classAlbumRefused("图片描述过长");
    // Storing comes after every check on the picture and caption, so a refused upload leaves no
    // file. The row then keeps the address only from "/files/" on, the form classAlbumAddress
    // expects when it puts the base back.
    const std::string address = storeUpload(context, "pictures", *picture, jpeg ? ".jpg" : ".png");
    if (!context.store.update(
            "INSERT INTO term_photos(album_id, uploader_id, caption, file, time) VALUES(?, ?, ?, ?, ?)",
            {*classAlbumId(call.field("aid")), *call.subject, caption, address.substr(address.find("/files/")),
                serviceNow()}))
        return classAlbumRefused("上传失败");
    return {{"result", 1}, {"desc", "上传成功"}};
}

// The album of a photo the caller may see; nothing when there is none such.
std::optional<long long> classAlbumPhotoVisible(ServiceStore& store, long long user, const std::string& pid)
{
    const auto id = classAlbumId(pid);
    if (!id)
        return std::nullopt;
    // Access goes from photo to album to class to membership, the last steps being left to
    // classAlbumVisible, so photos and albums follow one rule.
    const auto row = store.queryOne("SELECT album_id FROM term_photos WHERE id = ?", {*id});
    if (!row || !classAlbumVisible(store, user, std::to_string(number(*row, 0))))
        return std::nullopt;
    return number(*row, 0);
}

Json classAlbumComment(ServiceContext& context, const CommandCall& call)
{
    if (!classAlbumPhotoVisible(context.store, *call.subject, call.field("photo_id")))
        return classAlbumRefused("照片不存在");
    const std::string content = call.field("content");
    if (classAlbumBlank(content))
        return classAlbumRefused("评论内容不能为空");
    if (characterCount(content) > kClassAlbumMaxComment)
        return classAlbumRefused("评论过长,最多" + std::to_string(kClassAlbumMaxComment) + "字");
    // The name is copied into the comment's row, and classAlbumComments reads it from there: a
    // later change of the user's name leaves old comments as they were. The author test must stay
    // first in the condition below, as the insert dereferences it.
    const auto author = context.store.queryOne("SELECT name FROM users WHERE id = ?", {*call.subject});
    if (!author
        || !context.store.update(
            "INSERT INTO term_photo_comments(photo_id, user_id, username, text, time) VALUES(?, ?, ?, ?, ?)",
            {*classAlbumId(call.field("photo_id")), *call.subject, text(*author, 0), content, serviceNow()}))
        return classAlbumRefused("评论失败");
    return {{"result", 1}, {"desc", "评论成功"}};
}

Json classAlbumComments(ServiceContext& context, const CommandCall& call)
{
    // The photo decides; an "aid" that names another album of the class is not trusted.
    const auto album = classAlbumPhotoVisible(context.store, *call.subject, call.field("photo_id"));
    if (!album)
        return classAlbumRefused("照片不存在");
    // Comments run towards larger ids, so "id > 0" already covers the first page and the query
    // needs no branch for zero.
    const long long cursor = classAlbumCursor(call.field("msgid"));
    const auto rows = context.store.query(
        "SELECT id, username, text, time FROM term_photo_comments WHERE photo_id = ? AND id > ? "
        "ORDER BY id LIMIT ?",
        {*classAlbumId(call.field("photo_id")), cursor, classAlbumPageSize(call.field("page_size"))});
    Json list = Json::array();
    for (const auto& row : rows)
        list.push_back({{"comment_id", number(row, 0)}, {"username", text(row, 1)}, {"text", text(row, 2)},
            {"time", text(row, 3)}, {"source", "手机"},
            {"userimage", context.filesBaseURL + "/files/avatars/default.png"}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

} // namespace

// Registering a handler is not enough for a command to run: CommandServer::handle also wants a
// rule for its name from CommandRules, and refuses the command as unsupported without one. A
// second registration under a name replaces the first.
void addClassAlbumCommands(CommandServer& server)
{
    server.on("getalbums", classAlbumList);
    server.on("getalbumsdetail", classAlbumPhotos);
    server.on("addclazzalbum", classAlbumCreate);
    server.on("send_photo", classAlbumUpload);
    server.on("addalbumcomment", classAlbumComment);
    server.on("getalbumcomment", classAlbumComments);
}

} // namespace hs::service
