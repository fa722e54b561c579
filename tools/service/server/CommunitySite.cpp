/*
 * Answers the signed calls of the community platform (moods, albums, comments, net disk, learning
 * resources) and the two child position calls, each as a JSON reply built from the store. A
 * community call is matched by its path, then its signature and token are checked, then a write is
 * charged against the caller's rate, and after that the branch for the path applies its own access
 * rule and runs. Position calls take another way: a service session first, then the enciphered
 * request text. Both entry points return nothing when the path is not theirs, so the caller can
 * try elsewhere. Upload branches ask for a refusal, store the file, insert its row and take the
 * file back if the row is refused.
 */
#include "server/CommunitySite.h"

#include "core/CommunitySigning.h"
#include "core/ServerConfig.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <sstream>

namespace hs::service {

using platform::Json;

namespace {

// Used where the signature, the token or a position permission fails. The message goes out twice,
// as "error_description" beside the code and as "desc" beside result 0, so a client reading either
// pair finds it.
ServiceReply communityError(const std::string& code, const std::string& message)
{
    return ServiceReply::json(
        {{"error", code}, {"error_description", message}, {"result", 0}, {"desc", message}});
}

// A whole number sent as text; nothing when it is not one.
std::optional<long long> communityNumber(const std::string& text)
{
    // Eighteen digits stay below the largest long long (about 9.2 * 10^18), so stoll cannot
    // overflow here. Signs and spaces are not digits: "42" gives 42, "007" gives 7, while "-1",
    // "+5", " 5" and the empty text give nothing. A number read this way is therefore zero or
    // above, which lets callers use -1 as a value no request can send.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

std::string communityAvatar(ServiceContext& context, long long userId)
{
    return context.communityBaseURL + "/avatar/" + std::to_string(userId) + "/big";
}

std::string communityFile(ServiceContext& context, const std::string& path)
{
    // Stored paths that begin with "/files/" get the file server's base in front. Any other text,
    // such as an address that is already complete, is handed back unchanged, so applying this to a
    // full address does no harm.
    return path.rfind("/files/", 0) == 0 ? context.filesBaseURL + path : path;
}

// Who makes the call, filled by communityCheck in its last steps. After a refusal it still holds
// id 0 and an empty row, so it is read only once the check has returned nothing.
struct CommunityCaller {
    long long userId = 0;
    Row user;
};

// The signature and the token of one call; a reply when either is refused.
std::optional<ServiceReply> communityCheck(ServiceContext& context, const ServiceRequest& request,
    const CommunitySigning::Call& call, CommunityCaller& caller)
{
    // The token is looked up before the signature is verified because the user's id is one of the
    // values the signature may cover. Its outcome is held back until after the verification, so a
    // call that fails on both counts is answered "invalid_signature".
    const std::string token = request.field("access_token");
    auto subject = context.store.tokenSubject(token, "community");
    platform::FormFields known
        = {{"client_secret", ServerConfig::entry(ServerConfig::kCommunityClientSecret)}};
    // The "uid" handed to the verification is the token's owner as the store knows it, not a field
    // of the request. With a dead token it is left out and the verification runs without it.
    if (subject)
        known["uid"] = std::to_string(*subject);
    if (!CommunitySigning::verify(call, request.fields, request.field("sig"), known))
        return communityError("invalid_signature", "签名错误");
    // A token whose user row is gone is treated like an expired one, with the same reply. From
    // here on the caller's id stands for a user that was found.
    auto user = subject ? findUser(context.store, "id", *subject) : std::nullopt;
    if (!user)
        return communityError("invalid_token", "token过期,请重新登录");
    caller.userId = *subject;
    caller.user = *user;
    // Reached only when signature, token and user row have all held, so a refused call proves
    // nothing about its sender.
    request.prove(userOwner(*subject));
    return std::nullopt;
}

// The classes of a user: those taught, and those of the user's children.
constexpr const char* kCommunityClassesOf = "SELECT class_id FROM teaching WHERE user_id = ?1 UNION SELECT "
                                            "class_id FROM children WHERE parent_id = ?1";

// A SELECT without a table yields one row when the class is in the caller's list and none
// otherwise. The list numbers its parameter ?1, which appears twice in it, so the user is bound
// once and the class takes ?2. Keep that numbering when the fragment is put into another
// statement.
bool communityInClass(ServiceContext& context, long long userId, long long classId)
{
    return context.store
        .queryOne(std::string("SELECT 1 WHERE ?2 IN (") + kCommunityClassesOf + ")", {userId, classId})
        .has_value();
}

// An album is seen by its owner and, when it is a class's, by the class.
bool communityMaySeeAlbum(ServiceContext& context, long long userId, long long albumId)
{
    // An album with class_id 0 is a personal one, and for it the owner test is the whole rule. An
    // id that names no album is answered like one the user may not see.
    auto album
        = context.store.queryOne("SELECT owner_id, class_id FROM community_albums WHERE id = ?", {albumId});
    if (!album)
        return false;
    return number(*album, 0) == userId
        || (number(*album, 1) != 0 && communityInClass(context, userId, number(*album, 1)));
}

// A mood is seen by its author, by the members of its class, and (a personal
// mood) by the author's classmates: the rule of the friends' feed.
bool communityMaySeeMood(ServiceContext& context, long long userId, long long moodId)
{
    // The tests go from the narrowest to the widest: the author, then the mood's class if it has
    // one, then shared classes for a personal mood. A mood filed under a class stops at the class
    // test, so a classmate from another class does not see it. communityFeed writes the same rule
    // as one WHERE clause; change both together or the feed will show moods whose comments are
    // refused.
    auto mood = context.store.queryOne("SELECT user_id, class_id FROM community_moods WHERE id = ?", {moodId});
    if (!mood)
        return false;
    if (number(*mood, 0) == userId)
        return true;
    if (number(*mood, 1) != 0)
        return communityInClass(context, userId, number(*mood, 1));
    // ?1 is the viewer and ?2 the author. The query gathers the teachers and the parents of every
    // class the viewer belongs to and asks whether the author is among them. With a viewer whose
    // child is in class 7, an author who teaches class 7 passes, and so does another parent with a
    // child there.
    const std::string classes = kCommunityClassesOf;
    return context.store
        .queryOne("SELECT 1 WHERE ?2 IN (SELECT user_id FROM teaching WHERE class_id IN (" + classes
                + ") UNION SELECT parent_id FROM children WHERE class_id IN (" + classes + "))",
            {userId, number(*mood, 0)})
        .has_value();
}

// A photo is seen by whoever may see its album.
bool communityMaySeePhoto(ServiceContext& context, long long userId, long long photoId)
{
    auto photo = context.store.queryOne("SELECT album_id FROM community_photos WHERE id = ?", {photoId});
    return photo && communityMaySeeAlbum(context, userId, number(*photo, 0));
}

ServiceReply communityRefused(const std::string& message)
{
    // A refusal of the request itself, after the caller is known. It carries no "error" key,
    // unlike communityError, whose codes speak of the signature, the token or a permission on
    // positions.
    return ServiceReply::json({{"result", 0}, {"desc", message}});
}

// The rows of a list the protocol asks for whole (one page only): never more
// than this, the newest of them.
constexpr long long kCommunityMaxRows = 1000;

// Builds one entry of a feed from a mood row whose columns must come in the order id, user_id,
// content, posted_at. It runs three further queries per mood, so its cost grows with the page
// size, which communityFeed bounds at 50.
Json communityFeedItem(ServiceContext& context, const Row& mood)
{
    // mood: id, user_id, content, posted_at
    const long long id = number(mood, 0);
    auto author = findUser(context.store, "id", number(mood, 1));
    Json comments = Json::array();
    // The inner query takes the newest comments by falling id, and the outer one puts them back
    // into rising order. Of 1200 comments with ids 1 to 1200, the list holds 201 to 1200, oldest
    // first.
    for (const auto& row : context.store.query(
             "SELECT * FROM (SELECT c.id, c.posted_at, c.content, c.user_id, u.nickname FROM community_comments c "
             "JOIN users u ON u.id = c.user_id WHERE c.target = 'mood' AND c.target_id = ? ORDER BY c.id DESC "
             "LIMIT ?) ORDER BY 1",
             {id, kCommunityMaxRows}))
        comments.push_back({{"comment_id", text(row, 0)}, {"time", text(row, 1)}, {"text", text(row, 2)},
            {"user",
                {{"id", text(row, 3)}, {"profile_url", communityAvatar(context, number(row, 3))},
                    {"nickname", text(row, 4)}}}});
    // The total is counted apart from the list because the list is cut at kCommunityMaxRows: with
    // 1200 comments the reply says 1200 and carries 1000.
    const auto counted = context.store.queryOne(
        "SELECT COUNT(*) FROM community_comments WHERE target = 'mood' AND target_id = ?", {id});
    const long long count = counted ? number(*counted, 0) : 0;
    // feed_type 2 marks a mood and 3 a photo (communityPhotoItem). When the author's row is
    // missing the entry is still sent, with blank sex and nickname and type "3".
    return {{"feed_type", 2}, {"href", ""}, {"source_id", std::to_string(id)},
        {"post_id", std::to_string(id)}, {"title", text(mood, 2)}, {"attachment", Json::array()},
        {"prefix", ""}, {"message", ""},
        {"user",
            {{"type", author ? text(*author, kUserType) : "3"}, {"id", text(mood, 1)},
                {"sex", author ? text(*author, kUserSex) : ""},
                {"nickname", author ? text(*author, kUserNick) : ""}, {"school", "阳光实验小学"},
                {"profile_url", communityAvatar(context, number(mood, 1))}}},
        {"update_time", text(mood, 3)}, {"comments", {{"count", count}, {"comment", comments}}}};
}

// The photo's counterpart of communityFeedItem, with the same outer shape so both can stand in one
// stream. Its row has six columns, in the order id, album_id, owner_id, caption, file, taken_at.
// Comments are given as a count with an empty list; their texts come through
// api/photo.getComments.
Json communityPhotoItem(ServiceContext& context, const Row& photo)
{
    // photo: id, album_id, owner_id, caption, file, taken_at
    auto owner = findUser(context.store, "id", number(photo, 2));
    auto count = context.store.queryOne(
        "SELECT COUNT(*) FROM community_comments WHERE target = 'photo' AND target_id = ?",
        {number(photo, 0)});
    const std::string address = communityFile(context, text(photo, 4));
    return {{"feed_type", 3}, {"href", address}, {"source_id", text(photo, 0)}, {"post_id", text(photo, 0)},
        {"title", text(photo, 3)},
        {"attachment",
            {{{"media_id", number(photo, 0)}, {"href", address}, {"pic_detail", text(photo, 3)},
                {"owner_id", text(photo, 2)}, {"scr", address}, {"media_type", "photo"}}}},
        {"prefix", ""}, {"message", ""},
        {"user",
            {{"type", owner ? text(*owner, kUserType) : "1"}, {"id", text(photo, 2)},
                {"sex", owner ? text(*owner, kUserSex) : ""},
                {"nickname", owner ? text(*owner, kUserNick) : ""}, {"school", "阳光实验小学"},
                {"profile_url", communityAvatar(context, number(photo, 2))}}},
        {"update_time", text(photo, 5)},
        {"comments", {{"count", count ? number(*count, 0) : 0}, {"comment", Json::array()}}}};
}

// A class's feed (`classId`): its moods and the photos of its albums as one
// stream, newest first; or the caller's friends' feed: the moods of the caller's
// classes, the caller's own, and the personal moods of classmates.
Json communityFeed(ServiceContext& context, const ServiceRequest& request, std::optional<long long> classId,
    long long callerId)
{
    // A missing or unreadable count means 10, and what is sent is brought into 1 to 50: "0"
    // becomes 1 and "500" becomes 50.
    const long long count
        = std::max(1LL, std::min(50LL, communityNumber(request.field("count")).value_or(10)));
    // Pages start at 1, and "0" is read as 1. The offset is the number of rows on the pages
    // before: page 3 with a count of 10 skips 20. Capping the page at 100000 holds the offset to
    // at most 99999 * 50 = 4,999,950, so the product cannot overflow however large the number
    // sent.
    const long long page = std::max(1LL, communityNumber(request.field("page")).value_or(1));
    // Only the page asked for is read.
    const long long offset = (std::min(page, 100000LL) - 1) * count;
    const std::string moods = "SELECT id, user_id, content, posted_at FROM community_moods";
    const std::string classes = kCommunityClassesOf;
    Json out = Json::array();
    // Without a class the caller's id fills ?1 in all three parts: own moods, moods of the
    // caller's classes, and moods with class_id 0 written by teachers or parents of those classes.
    // This is the rule of communityMaySeeMood, applied to the whole table at once.
    if (!classId) {
        const std::string where = " WHERE user_id = ?1 OR class_id IN (" + classes
            + ") OR (class_id = 0 AND user_id IN (SELECT user_id FROM teaching WHERE class_id IN (" + classes
            + ") UNION SELECT parent_id FROM children WHERE class_id IN (" + classes + ")))";
        for (const auto& row : context.store.query(
                 moods + where + " ORDER BY id DESC LIMIT ?2 OFFSET ?3", {callerId, count, offset}))
            out.push_back(communityFeedItem(context, row));
        return out;
    }
    // One stream, newest first: a photo just put into a class album leads the
    // class's feed, not the page after its older moods. The page names its rows
    // by kind and id; each is then read whole.
    const auto entries = context.store.query(
        "SELECT 'mood', id, posted_at FROM community_moods WHERE class_id = ?1 "
        "UNION ALL SELECT 'photo', p.id, p.taken_at FROM community_photos p "
        "JOIN community_albums a ON a.id = p.album_id WHERE a.class_id = ?1 "
        "ORDER BY 3 DESC, 2 DESC LIMIT ?2 OFFSET ?3",
        {*classId, count, offset});
    // Moods and photos are numbered in separate tables, so mood 5 and photo 5 can both be on a
    // page; the kind in column 0 decides which table the id is looked up in and which item is
    // built.
    for (const auto& entry : entries) {
        const bool mood = text(entry, 0) == "mood";
        const auto row = context.store.queryOne(mood ? moods + " WHERE id = ?"
                                                     : "SELECT id, album_id, owner_id, caption, file, taken_at "
                                                       "FROM community_photos WHERE id = ?",
            {number(entry, 1)});
        // A mood or photo deleted after the page was listed is left out, so a page may hold fewer
        // rows than "count" without being the last.
        if (row)
            out.push_back(mood ? communityFeedItem(context, *row) : communityPhotoItem(context, *row));
    }
    return out;
}

// Lists a class's albums when classId is given, else the personal albums of owner. It checks no
// rights itself: api/photo.getalbums must have done so before calling.
Json communityAlbums(ServiceContext& context, const ServiceRequest& request, std::optional<long long> classId,
    std::optional<long long> owner)
{
    // Page 1 is the whole list, so any later page is empty. Sending the same rows again would show
    // a paging client the albums twice.
    if (communityNumber(request.field("page")).value_or(1) > 1)
        return Json::array();
    // Both forms of the WHERE clause have exactly one placeholder, which is why a single argument
    // serves either. The cover is the file of the album's first photo, by lowest id, and only
    // constants of this code are joined into the text.
    const std::string sql
        = "SELECT a.id, a.owner_id, a.name, a.created_at, a.description, a.location, "
          "(SELECT COUNT(*) FROM community_photos p WHERE p.album_id = a.id), u.nickname, "
          "(SELECT file FROM community_photos p WHERE p.album_id = a.id ORDER BY p.id LIMIT 1) "
          "FROM community_albums a JOIN users u ON u.id = a.owner_id WHERE "
        + std::string(classId ? "a.class_id = ?" : "a.class_id = 0 AND a.owner_id = ?")
        + " ORDER BY a.id LIMIT " + std::to_string(kCommunityMaxRows);
    Json out = Json::array();
    // classId wins when both are given. Rows come in the column order of the SELECT above, so a
    // column added there must go at the end or every index below shifts.
    for (const auto& row : context.store.query(sql, {classId ? *classId : owner.value_or(0)})) {
        Json album = {{"aid", number(row, 0)}, {"uid", text(row, 1)}, {"name", text(row, 2)},
            {"create_time", text(row, 3)}, {"upload_time", text(row, 3)}, {"description", text(row, 4)},
            {"location", text(row, 5)}, {"size", number(row, 6)}, {"comment_count", 0},
            {"remote_id", number(row, 0)}, {"ownername", text(row, 7)}};
        // An album without photos has no cover, and its entry then has no "url" key at all instead
        // of an empty one.
        if (!text(row, 8).empty())
            album["url"] = communityFile(context, text(row, 8));
        out.push_back(album);
    }
    return out;
}

// The photos of the album named by "aid", oldest first, with the same one-page rule as the albums.
// The right to see the album must be checked by the caller, since the query asks for nothing but
// the album id.
Json communityPhotos(ServiceContext& context, const ServiceRequest& request)
{
    Json out = Json::array();
    if (communityNumber(request.field("page")).value_or(1) > 1)
        return out;
    for (const auto& row : context.store.query(
             "SELECT p.id, p.album_id, p.owner_id, p.caption, p.file, p.taken_at, p.views, "
             "(SELECT COUNT(*) FROM community_comments c WHERE c.target = 'photo' AND c.target_id = p.id) "
             "FROM community_photos p WHERE p.album_id = ? ORDER BY p.id LIMIT ?",
             {communityNumber(request.field("aid")).value_or(0), kCommunityMaxRows})) {
        // One stored file serves every size: the tiny, head and large addresses below are the
        // same.
        const std::string address = communityFile(context, text(row, 4));
        out.push_back({{"view_count", number(row, 6)}, {"uid", text(row, 2)}, {"url_tiny", address},
            {"caption", text(row, 3)}, {"comment_count", number(row, 7)}, {"aid", text(row, 1)},
            {"time", text(row, 5)}, {"source", {{"href", ""}, {"text", ""}}}, {"url_head", address},
            {"url_large", address}, {"pid", text(row, 0)}});
    }
    return out;
}

// One page (ten rows) of learning resources of a type and subject for a grade
// (a year matches its stage and a stage its years), newest first (tag 1),
// most downloaded first (2) or newest first among those whose title or
// introduction holds the keyword (3); "last_id" names the last row the caller
// has, and the page goes on after it in the same order.
Json communityResourceList(ServiceContext& context, const ServiceRequest& request)
{
    constexpr int kResourcePage = 10;
    // A missing or unreadable tag becomes 0 and falls under the refusal of anything outside 1 to
    // 3. The replies of this method keep an "obj" list even when they refuse.
    const long long tag = communityNumber(request.field("tag")).value_or(0);
    if (tag < 1 || tag > 3)
        return {{"result", 0}, {"desc", "排序方式错误"}, {"obj", Json::array()}};
    // "keystring" counts for tag 3 alone. For tags 1 and 2 the keyword is left empty, which
    // switches off the keyword condition below, whatever the request sent.
    const std::string keyword = tag == 3 ? request.field("keystring") : "";
    if (tag == 3 && keyword.empty())
        return {{"result", 0}, {"desc", "请输入搜索内容"}, {"obj", Json::array()}};
    // A fixed column of this file, never outside input.
    const std::string key = tag == 2 ? "down_count" : "uploaded_at";
    const std::string type = request.field("type_id"), subject = request.field("subject_id");
    const std::string grade = request.field("grade");
    // Each condition starts with "? = ''", so an empty field drops its filter while the statement
    // stays the same. The grade matches when either text begins with the other: asked for "A",
    // rows "A1" and "A2" fit; asked for "A1", rows "A1" and "A" fit but "A2" does not.
    std::string sql = "SELECT id, title, res_type FROM learning_resources WHERE (? = '' OR type_id = ?) "
                      "AND (? = '' OR subject = ?) "
                      "AND (? = '' OR grade = ? OR instr(grade, ?) = 1 OR instr(?, grade) = 1) "
                      "AND (? = '' OR instr(title, ?) > 0 OR instr(info, ?) > 0)";
    // The placeholders are bound by position, so this list must follow the text above: two for the
    // type, two for the subject, four for the grade and three for the keyword, eleven in all. The
    // paging condition adds its three behind them.
    SqliteArguments args
        = {type, type, subject, subject, grade, grade, grade, grade, keyword, keyword, keyword};
    // The page goes on from a row instead of an offset, so resources added meanwhile do not push
    // rows already shown onto the next page. A missing, unreadable or zero last_id asks for the
    // first page.
    if (const long long lastId = communityNumber(request.field("last_id")).value_or(0); lastId > 0) {
        auto last
            = context.store.queryOne("SELECT " + key + ", id FROM learning_resources WHERE id = ?", {lastId});
        // Without its row there is no place in the order to go on from, so the reply is a
        // successful empty page, which ends the list for the client.
        if (!last)
            return {{"result", 1}, {"desc", ""}, {"obj", Json::array()}};
        // Takes what stands strictly behind the last row in the order (key, id), both falling.
        // With tag 2 and a last row of id 40 with 12 downloads, the next page has rows below 12
        // downloads, then or also rows with exactly 12 and an id under 40. The value goes in
        // twice, once for each comparison.
        sql += " AND (" + key + " < ? OR (" + key + " = ? AND id < ?))";
        const SqliteValue at = (*last)[0];
        args.insert(args.end(), {at, at, lastId});
    }
    // The id settles the order among rows with an equal key. Without it such rows could come in
    // any order, and the condition above could repeat or miss some of them between pages.
    sql += " ORDER BY " + key + " DESC, id DESC LIMIT " + std::to_string(kResourcePage);
    Json obj = Json::array();
    for (const auto& row : context.store.query(sql, args))
        obj.push_back({{"res_id", number(row, 0)}, {"res_name", text(row, 1)}, {"res_type", text(row, 2)}});
    return {{"result", 1}, {"desc", ""}, {"obj", obj}};
}

// The row of a community write that passed its checks: every field it keeps
// counts against the caller's day's bytes (insertChargedRow). The refusal, or nothing.
std::optional<std::string> communityInsert(ServiceContext& context, long long caller, const std::string& sql,
    const SqliteArguments& arguments, long long* id = nullptr)
{
    // The charge goes to the caller's own account, whatever the statement stores. A caller that
    // needs the new row's id passes a pointer for it, as api/photo.addalbum does; the others leave
    // it null.
    return insertChargedRow(context, userOwner(caller), sql, arguments, id);
}

// Turns the outcome of a write into its reply. An empty optional is success here, so a refusal can
// be handed on as it came from communityInsert.
ServiceReply communityDone(const std::optional<std::string>& refusal, const std::string& doneText)
{
    return ServiceReply::json(
        refusal ? Json{{"result", 0}, {"desc", *refusal}} : Json{{"result", 1}, {"desc", doneText}});
}

// communityDone() of a write whose upload (stored at `address`) is taken back when its row is refused.
ServiceReply communityUploadDone(ServiceContext& context, long long caller, const UploadPart& part,
    const std::string& address, const std::optional<std::string>& refusal)
{
    // The file has to be stored before its row, because the row holds its address. When the row is
    // then refused, nothing would point to the file, so it is discarded on behalf of the same
    // owner it was accepted for.
    if (refusal)
        discardUpload(context, userOwner(caller), part, address);
    return communityDone(refusal, "上传成功");
}

// Stores the first file of the request in the folder and replies with its address; further files
// are ignored. No row is written, so there is nothing to take back. uploadRefusal must come before
// storeUpload, so that a refused picture is not stored.
ServiceReply communityUpload(
    ServiceContext& context, const ServiceRequest& request, long long owner, const std::string& folder)
{
    if (request.files.empty())
        return ServiceReply::json({{"result", 0}, {"desc", "没有文件"}});
    if (auto refusal = uploadRefusal(context, userOwner(owner), request.files[0], UploadKind::Picture))
        return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
    return ServiceReply::json({{"result", 1}, {"desc", "上传成功"},
        {"url", storeUpload(context, folder, request.files[0], ".jpg")}});
}

} // namespace

// A child's number is a fixed seven-digit prefix followed by its id: child 42 has "158000042".
// handlePositions undoes this by cutting off seven characters, so the prefix must keep that length
// or both places change.
std::string childNumber(long long childId)
{
    return "1580000" + std::to_string(childId);
}

std::optional<ServiceReply> handleCommunityCall(ServiceContext& context, const ServiceRequest& request)
{
    // A path that is no known call is given back unanswered, and so is
    // api/account.getLoggedInUser, before any signature or token is looked at.
    const CommunitySigning::Call* call = CommunitySigning::find(request.path);
    if (!call || call->path == "api/account.getLoggedInUser")
        return std::nullopt;
    CommunityCaller caller;
    if (auto refused = communityCheck(context, request, *call, caller))
        return refused;
    const std::string path(call->path);
    auto field = [&](const char* name) { return request.field(name); };
    // Every write of the platform pays the caller's write rate here, before it
    // runs; the rows it stores pay its day's bytes once accepted (communityInsert).
    static const std::set<std::string> writes{"api/mood.add", "api/mood.addComment", "api/photo.addComment",
        "api/photo.addalbum", "api/photo.deletephoto", "api/photo.upload", "api/account.profileimage",
        "api/account.profileimage2", "api/disk/uploadtonetdisk"};
    // The field lengths are checked before the rate is charged, so an overlong request costs the
    // caller no write. They cover every field sent, also those the branch does not read. A new
    // writing branch must have its path in the set above, or it skips both checks.
    if (writes.count(path)) {
        for (const auto& [name, value] : request.fields)
            if (value.size() > kMaxFieldBytes)
                return communityRefused("参数过长");
        // Charged before the branch looks at the content, so a write refused later, for empty text
        // or a missing right, still counts against the rate.
        if (auto refusal = context.quota.chargeWrite(userOwner(caller.userId)))
            return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
    }

    if (path == "api/userinfo.getuseridbyremoteid") {
        auto user = findUserByAnyId(context.store, field("remoteid"));
        if (!user)
            return ServiceReply::json({{"result", 0}, {"desc", "用户不存在"}});
        return ServiceReply::json({{"result", 1}, {"info", {{"userid", text(*user, kUserId)}}}});
    }
    if (path == "api/userinfo.getuseridsbyremoteids" || path == "api/userinfo.getteacheruserid"
        || path == "api/userinfo.getparentuserid") {
        // One branch serves three calls. User type 1 is a teacher and every other type counts as a
        // parent; the call that takes any user ignores the type.
        const bool teachers = path == "api/userinfo.getteacheruserid";
        const bool any = path == "api/userinfo.getuseridsbyremoteids";
        // One lookup and one entry per number: the list has a school's bound, as
        // every list a request names, so that no request costs more than a few.
        const std::string numbers = field("numbers");
        std::vector<std::string> named;
        // A list over the byte limit is replaced by an empty text, so it is not split at all; the
        // refusal follows two statements later, from the length of the original.
        std::stringstream list(numbers.size() <= kMaxFieldBytes ? numbers : std::string());
        // Empty parts are dropped: "12,,15," names 12 and 15. Repeated numbers stay and each
        // counts towards the limit.
        for (std::string number; std::getline(list, number, ',');)
            if (!number.empty())
                named.push_back(number);
        if (numbers.size() > kMaxFieldBytes || named.size() > kMaxLookupNumbers)
            return communityRefused("号码过多,最多" + std::to_string(kMaxLookupNumbers) + "个");
        Json info = Json::array();
        for (const std::string& number : named) {
            auto user = findUserByAnyId(context.store, number);
            // For the parent call "teachers" is false, so a user of type 1 gives true == false and
            // is left out, and a user of another type gives false == false and is kept. Numbers
            // without a fitting user are passed over silently; each entry repeats its number, so
            // the client matches by that and not by position. The qualified name is needed because
            // the loop variable hides the function number().
            if (user && (any || (hs::service::number(*user, kUserType) == 1) == teachers))
                info.push_back({{"number", number}, {"userid", text(*user, kUserId)}});
        }
        return ServiceReply::json({{"result", 1}, {"info", info}});
    }
    if (path == "api/friend.getDyncamic")
        return ServiceReply::json(communityFeed(context, request, std::nullopt, caller.userId));
    if (path == "api/class.getDyncamic") {
        // -1 stands for a missing or unreadable class, a value communityNumber cannot return, so
        // it is not mistaken for a class the client named. The membership test then refuses it
        // like any class the caller is not in.
        const long long classId = communityNumber(field("clazz_id")).value_or(-1);
        if (!communityInClass(context, caller.userId, classId))
            return communityRefused("无权查看该班级");
        return ServiceReply::json(communityFeed(context, request, classId, caller.userId));
    }
    if (path == "api/mood.add" || path == "api/mood.addComment" || path == "api/photo.addComment") {
        // The compose screens' own limit: 140 for a mood and for any comment of the bar.
        if (auto refusal = overCap(field("content"), kMaxPostText, "内容"))
            return communityRefused(*refusal);
    }
    if (path == "api/mood.add") {
        // Trimming is for the test alone: text of nothing but blanks is refused, while accepted
        // text is stored with its blanks as sent.
        if (platform::TextTrim::trimmed(field("content")).empty())
            return ServiceReply::json({{"result", 0}, {"desc", "内容不能为空"}});
        // Class 0 makes a personal mood, which needs no membership and is later shown under the
        // classmates' rule. A request without "clazz_id" is taken that way.
        const long long classId = communityNumber(field("clazz_id")).value_or(0);
        if (classId != 0 && !communityInClass(context, caller.userId, classId))
            return communityRefused("无权发表到该班级");
        return communityDone(
            communityInsert(context, caller.userId,
                "INSERT INTO community_moods(user_id, class_id, content, posted_at) VALUES(?, ?, ?, ?)",
                {caller.userId, classId, field("content"), serviceNow()}),
            "发表成功");
    }
    if (path == "api/mood.addComment" || path == "api/photo.addComment" || path == "api/mood.getcomments"
        || path == "api/photo.getComments") {
        // Comments are for those who see the mood or the photo.
        const bool mood = path == "api/mood.addComment" || path == "api/mood.getcomments";
        // Moods send their id as "id" and photos as "photo_id". This check stands before both the
        // reading and the writing branches below, which rely on it and do not ask again.
        const long long target = communityNumber(field(mood ? "id" : "photo_id")).value_or(0);
        if (mood ? !communityMaySeeMood(context, caller.userId, target)
                 : !communityMaySeePhoto(context, caller.userId, target))
            return communityRefused(mood ? "无权查看该说说" : "无权查看该照片");
    }
    if (path == "api/mood.addComment" || path == "api/photo.addComment") {
        const bool mood = path == "api/mood.addComment";
        auto target = communityNumber(field(mood ? "id" : "photo_id"));
        if (!target || platform::TextTrim::trimmed(field("content")).empty())
            return ServiceReply::json({{"result", 0}, {"desc", "评论内容不能为空"}});
        return communityDone(
            communityInsert(context, caller.userId,
                "INSERT INTO community_comments(target, target_id, user_id, content, posted_at) "
                "VALUES(?, ?, ?, ?, ?)",
                {mood ? "mood" : "photo", *target, caller.userId, field("content"), serviceNow()}),
            "评论成功");
    }
    if (path == "api/mood.getcomments" || path == "api/photo.getComments") {
        const bool mood = path == "api/mood.getcomments";
        Json out = Json::array();
        // Moods and photos share one comment table and may have equal ids, so the kind is part of
        // the condition as much as the id. As in the feed, the newest rows are picked first and
        // then turned into oldest first.
        for (const auto& row : context.store.query("SELECT * FROM (SELECT id, user_id, content, posted_at FROM "
                                                   "community_comments WHERE target = ? AND target_id = ? "
                                                   "ORDER BY id DESC LIMIT ?) ORDER BY 1",
                 {mood ? "mood" : "photo", communityNumber(field(mood ? "id" : "photo_id")).value_or(0),
                     kCommunityMaxRows})) {
            // The author is looked up for each comment, and one whose author no longer exists is
            // skipped, so the list can be shorter than the count shown in a feed.
            auto author = findUser(context.store, "id", number(row, 1));
            if (!author)
                continue;
            // The two calls answer in different shapes: a mood's comment has a small user object
            // whose "name" is the nickname, a photo's the full user record and a "source".
            if (mood)
                out.push_back({{"comment_id", number(row, 0)}, {"text", text(row, 2)}, {"time", text(row, 3)},
                    {"user",
                        {{"id", number(row, 1)}, {"profile_url", communityAvatar(context, number(row, 1))},
                            {"name", text(*author, kUserNick)}}}});
            else
                out.push_back({{"comment_id", number(row, 0)}, {"time", text(row, 3)},
                    {"user", communityUserRecord(context, *author)}, {"text", text(row, 2)},
                    {"source", "手机"}});
        }
        return ServiceReply::json(out);
    }
    if (path == "api/photo.getalbums") {
        // A class's albums for its members; personal albums for their owner alone.
        auto classId = communityNumber(field("class_id"));
        auto owner = communityNumber(field("uid"));
        // A readable class_id decides alone, even "0", and "uid" is then ignored. Without it the
        // uid must equal the caller; a missing uid is an empty optional, which equals no number,
        // so it is refused too.
        if (classId ? !communityInClass(context, caller.userId, *classId) : owner != caller.userId)
            return communityRefused("无权查看该相册");
        return ServiceReply::json(communityAlbums(context, request, classId, owner));
    }
    if (path == "api/photo.get") {
        // communityPhotos trusts its caller to have made this check, so the two must stay
        // together. A missing aid becomes album 0 and is refused unless such an album is visible
        // to the caller.
        if (!communityMaySeeAlbum(context, caller.userId, communityNumber(field("aid")).value_or(0)))
            return communityRefused("无权查看该相册");
        return ServiceReply::json(communityPhotos(context, request));
    }
    if (path == "api/photo.addalbum") {
        if (platform::TextTrim::trimmed(field("name")).empty())
            return ServiceReply::json({{"result", 0}, {"desc", "相册名称不能为空"}});
        // Both limits are worked out when the list is built, and the first refusal in the list is
        // reported: with name and description both too long, the client hears about the name.
        for (auto refusal : {overCap(field("name"), kMaxAlbumName, "相册名称"),
                 overCap(field("description"), kMaxAlbumDescription, "相册描述")})
            if (refusal)
                return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
        // Receives the new album's id, which goes back as "aid" so that the client can upload into
        // it at once. The statement fixes class_id at 0, so albums made by this call are personal.
        long long id = 0;
        const auto refusal = communityInsert(context, caller.userId,
            "INSERT INTO community_albums(owner_id, class_id, name, description, location, created_at) "
            "VALUES(?, 0, ?, ?, '', ?)",
            {caller.userId, field("name"), field("description"), serviceNow()}, &id);
        return ServiceReply::json(refusal ? Json{{"result", 0}, {"desc", *refusal}}
                                          : Json{{"result", 1}, {"desc", "创建成功"}, {"aid", id}});
    }
    if (path == "api/photo.deletephoto") {
        auto photo = context.store.queryOne(
            "SELECT p.owner_id, a.class_id FROM community_photos p JOIN community_albums a ON a.id = p.album_id "
            "WHERE p.id = ?",
            {communityNumber(field("pid")).value_or(0)});
        // The uploader deletes a photo, and so does a teacher of its album's class; "uid"
        // names the uploader and must agree.
        const bool classTeacher = photo && number(*photo, 1) != 0
            && context.store
                   .queryOne("SELECT 1 FROM teaching WHERE user_id = ? AND class_id = ?",
                       {caller.userId, number(*photo, 1)})
                   .has_value();
        // The uid is compared as text and has to be the uploader's, whoever asks. For a photo of
        // user 12 in an album of class 7, teacher 5 of that class passes with uid "12" and is
        // refused with "5". In a personal album classTeacher is false, which leaves the uploader.
        // A photo that does not exist gets the same reply.
        if (!photo || field("uid") != text(*photo, 0) || (number(*photo, 0) != caller.userId && !classTeacher))
            return ServiceReply::json({{"result", 0}, {"desc", "无权删除"}});
        const long long pid = communityNumber(field("pid")).value_or(0);
        // Comments refer to their photo by kind and id in a table shared with moods, so they are
        // deleted by a statement of their own, which runs only when the photo's deletion has
        // succeeded.
        const bool ok = context.store.update("DELETE FROM community_photos WHERE id = ?", {pid})
            && context.store.update("DELETE FROM community_comments WHERE target = 'photo' AND target_id = ?", {pid});
        return communityDone(ok ? std::nullopt : std::optional<std::string>("操作失败"), "删除成功");
    }
    if (path == "api/photo.upload") {
        // "aid" is used when it is a number, otherwise "album_id", otherwise 0. Whoever may see
        // the album may add to it, so members of a class can fill each other's class albums.
        auto album = context.store.queryOne("SELECT id FROM community_albums WHERE id = ?",
            {communityNumber(field("aid")).value_or(communityNumber(field("album_id")).value_or(0))});
        if (album && !communityMaySeeAlbum(context, caller.userId, number(*album, 0)))
            return communityRefused("无权上传到该相册");
        // The order of the tests matters: the album is read below through its pointer-like
        // optional, so a missing album has to leave here. The reply tells a missing picture from a
        // missing album.
        if (!album || request.files.empty())
            return ServiceReply::json({{"result", 0}, {"desc", album ? "没有图片" : "相册不存在"}});
        if (auto refusal = overCap(field("caption"), kMaxCaption, "图片描述"))
            return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
        if (auto refusal
            = uploadRefusal(context, userOwner(caller.userId), request.files[0], UploadKind::Picture))
            return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
        const std::string address = storeUpload(context, "pictures", request.files[0], ".jpg");
        // The insert is an argument of the call, so it has already run when communityUploadDone
        // decides whether the stored file stays.
        return communityUploadDone(context, caller.userId, request.files[0], address,
            communityInsert(context, caller.userId,
                "INSERT INTO community_photos(album_id, owner_id, caption, file, taken_at) VALUES(?, ?, ?, "
                "?, ?)",
                {number(*album, 0), caller.userId, field("caption"), address, serviceNow()}));
    }
    if (path == "api/account.profileimage" || path == "api/account.profileimage2")
        return communityUpload(context, request, caller.userId, "avatars");
    // Covers both net disk calls. A class_id of 0 or none means the caller's personal disk and
    // needs no membership. The last dereference is sound because a value other than 0 can only
    // come from a number that was read.
    if ((path == "api/disk/uploadtonetdisk" || path == "api/disk/getnetdisklist")
        && communityNumber(field("class_id")).value_or(0) != 0
        && !communityInClass(context, caller.userId, *communityNumber(field("class_id"))))
        return communityRefused("无权访问该班级网盘");
    if (path == "api/disk/uploadtonetdisk") {
        if (request.files.empty())
            return ServiceReply::json({{"result", 0}, {"desc", "没有文件"}});
        for (auto refusal : {overCap(field("file_desc"), kMaxFileDescription, "文件描述"),
                 overCap(request.files[0].fileName, kMaxFileName, "文件名")})
            if (refusal)
                return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
        if (auto refusal
            = uploadRefusal(context, userOwner(caller.userId), request.files[0], UploadKind::File))
            return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
        const std::string address = storeUpload(context, "downloads", request.files[0], ".jpg");
        // A file sent without a name still needs one in the list, so it gets a fixed one. The
        // limit above was checked on the name as sent.
        const std::string name = request.files[0].fileName.empty() ? "upload.jpg" : request.files[0].fileName;
        return communityUploadDone(context, caller.userId, request.files[0], address,
            communityInsert(context, caller.userId,
                "INSERT INTO community_netdisk(owner_id, class_id, file_name, file_desc, file, uploaded_at) "
                "VALUES(?, ?, ?, ?, ?, ?)",
                {caller.userId, communityNumber(field("class_id")).value_or(0), name, field("file_desc"),
                    address, serviceNow()}));
    }
    if (path == "api/disk/getnetdisklist") {
        const long long classId = communityNumber(field("class_id")).value_or(0);
        // A class's disk shows the files of all its members, the personal disk only those the
        // caller stored under class 0. Either form has one placeholder before the limit, filled
        // with the class or the caller to match.
        const std::string sql
            = "SELECT d.id, d.file_desc, d.file, d.uploaded_at, d.file_name, u.name, u.nickname "
              "FROM community_netdisk d JOIN users u ON u.id = d.owner_id WHERE "
            + std::string(classId ? "d.class_id = ?" : "d.class_id = 0 AND d.owner_id = ?")
            + " ORDER BY d.id DESC LIMIT ?";
        Json out = Json::array();
        // The newest files, as many as a reply may carry, oldest first as ever.
        auto rows = context.store.query(sql, {classId ? classId : caller.userId, kCommunityMaxRows});
        // The query has to run newest first for the limit to keep the newest files; the reversal
        // then restores the order the client expects.
        std::reverse(rows.begin(), rows.end());
        for (const auto& row : rows)
            out.push_back({{"id", text(row, 0)}, {"file_desc", text(row, 1)},
                {"file_url", communityFile(context, text(row, 2))}, {"upload_time", text(row, 3)},
                {"file_name", text(row, 4)}, {"sharedByName", text(row, 5)},
                {"sharedByNickName", text(row, 6)}});
        return ServiceReply::json(out);
    }
    if (path == "api/res/getreslist")
        return ServiceReply::json(communityResourceList(context, request));
    if (path == "api/res/getresinfo") {
        const long long id = communityNumber(field("res_id")).value_or(0);
        auto row = context.store.queryOne(
            "SELECT id, title, info, grade, subject, version, res_type, file, size, view_count, down_count, "
            "uploaded_at FROM learning_resources WHERE id = ?",
            {id});
        if (!row)
            return ServiceReply::json({{"result", 0}, {"desc", "资源不存在"}});
        // Counted after the row was read, so the row in hand still has the old number and the
        // reply adds the one itself: 9 in the row becomes 10 in the table and 10 in the reply.
        context.store.update("UPDATE learning_resources SET view_count = view_count + 1 WHERE id = ?", {id});
        return ServiceReply::json({{"result", 1}, {"desc", ""},
            {"obj",
                {{"id", number(*row, 0)}, {"res_id", number(*row, 0)}, {"view_count", number(*row, 9) + 1},
                    {"down_count", number(*row, 10)}, {"grade", text(*row, 3)}, {"subject", text(*row, 4)},
                    {"res_size", text(*row, 8)}, {"version", text(*row, 5)},
                    {"res_url", communityFile(context, text(*row, 7))}, {"res_info", text(*row, 2)},
                    {"res_type", text(*row, 6)}, {"remote_download_path", text(*row, 7)},
                    {"res_name", text(*row, 1)}, {"upload_time", text(*row, 11)}}}});
    }
    // Reached by a call that is known and passed its checks but has no branch here. It is returned
    // as unanswered, like an unknown path.
    return std::nullopt;
}

// Answers the last position of each of the caller's children, or one child's positions of a day.
// Both rest on the service session in the request header, not on a community token as in
// communityCheck.
std::optional<ServiceReply> handlePositions(ServiceContext& context, const ServiceRequest& request)
{
    const bool current = request.path == "/api/getpositions";
    if (!current && request.path != "/api/getchildpositions")
        return std::nullopt;
    // Anyone with the client's fixed key makes a right "sig": whose children may
    // be answered comes from the signed-in user's service session alone, checked
    // first, so a caller without one costs no deciphering.
    const auto caller
        = context.store.tokenSubject(request.header(CommunitySigning::kPositionSessionHeader), "terminal");
    if (!caller)
        return communityError("invalid_token", "token过期,请重新登录");
    // The field is turned into text first, and a result that is not a whole number of 8-byte
    // blocks is refused with the same reply as one that gave no text. The surrounding blanks go
    // before the text is compared or split.
    auto padded = CommunitySigning::positionText(request.field("sig"));
    if (!padded || padded->size() % 8 != 0)
        return communityError("invalid_signature", "签名错误");
    const std::string requestText(platform::TextTrim::trimmed(*padded));
    request.prove(userOwner(*caller));
    const auto refused = [] { return communityError("permission_denied", "无权查看"); };
    // Shared by both queries below, which must select their five columns in this order.
    // "longtitude" is the spelling of the column and of the reply's key, and reported_at fills
    // both dates.
    auto position = [&](const Row& row) {
        // child id, child name, latitude, longtitude, reported_at
        return Json{{"child_id", number(row, 0)}, {"child_dn", childNumber(number(row, 0))},
            {"child_name", text(row, 1)}, {"latitude", text(row, 2)}, {"longtitude", text(row, 3)},
            {"createDate", text(row, 4)}, {"reportDate", text(row, 4)}};
    };
    Json out = Json::array();
    if (current) {
        // The request text is the parent's name: the caller's own, the last position of each child.
        if (!context.store.queryOne("SELECT 1 FROM users WHERE id = ? AND name = ?", {*caller, requestText}))
            return refused();
        // The highest position id of a child is its latest stored position, so each child gives at
        // most one row. A child without a position is dropped by the join, and a parent with none
        // gets an empty list.
        for (const auto& row : context.store.query(
                 "SELECT c.id, c.name, p.latitude, p.longtitude, p.reported_at FROM children c "
                 "JOIN community_positions p ON p.child_id = c.id "
                 "WHERE c.parent_id = ? "
                 "AND p.id = (SELECT MAX(id) FROM community_positions WHERE child_id = c.id) ORDER BY c.id",
                 {*caller}))
            out.push_back(position(row));
        return ServiceReply::json(out);
    }
    // "<child number>|<yyyy-MM-dd>|20": that child's positions of the day.
    std::stringstream parts(requestText);
    // Only the first two parts are taken; whatever follows the second bar is not read. A text
    // without bars leaves the day empty, which no dated position matches.
    std::string number, day;
    std::getline(parts, number, '|');
    std::getline(parts, day, '|');
    // Taken from childNumber itself so that the prefix is written in one place: childNumber(0) is
    // "15800000", and its first seven characters are the prefix.
    const std::string prefix = childNumber(0).substr(0, 7);
    // "158000042" loses the prefix and gives child 42. A number with another beginning, or with
    // something other than digits after it, gives no id and is looked up as 0 below.
    auto childId
        = number.rfind(prefix, 0) == 0 ? communityNumber(number.substr(prefix.size())) : std::nullopt;
    // The child must have the caller as its parent. This is what ties the number in the request
    // text to the session, so it has to stand before any position is read. An unknown child and
    // another parent's child get the same reply.
    if (!context.store.queryOne(
            "SELECT 1 FROM children WHERE id = ? AND parent_id = ?", {childId.value_or(0), *caller}))
        return refused();
    // The first ten characters of reported_at are its date, compared as text with the day asked
    // for, which must therefore be written yyyy-MM-dd. Positions come in the order they were
    // stored, and a day without any gives an empty list.
    for (const auto& row :
        context.store.query("SELECT c.id, c.name, p.latitude, p.longtitude, p.reported_at FROM children c "
                            "JOIN community_positions p ON p.child_id = c.id WHERE c.id = ? AND "
                            "substr(p.reported_at, 1, 10) = ? "
                            "ORDER BY p.id",
            {childId.value_or(0), day}))
        out.push_back(position(row));
    return ServiceReply::json(out);
}

} // namespace hs::service
