// The terminal's voice homework commands: a teacher publishes a homework (text,
// photo and recorded voice) to children of the classes he teaches, whose parents
// receive it; the sender and the receivers list it, read and write its comments;
// only the sender deletes it.
#include "server/CommandServer.h"

#include "platform/foundation/WallClock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <limits>
#include <set>
#include <sstream>

namespace hs::service {

using platform::Json;

namespace {

// Builds the answer for every refusal here: "result" 0 with the reason in "desc". Successful
// answers carry "result" 1.
Json homeworkRefused(const std::string& desc)
{
    return {{"result", 0}, {"desc", desc}};
}

// A positive decimal id of at most 12 digits.
std::optional<long long> homeworkId(const std::string& text)
{
    // The digit check turns away signs, spaces and an empty field. The 12-digit limit keeps the
    // number well inside long long, so std::stoll below cannot throw.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long value = std::stoll(text);
    // Zero passes the digit check but is no id: "0" and "000" give nullopt, while "007" gives 7.
    return value > 0 ? std::optional(value) : std::nullopt;
}

long long homeworkPageSize(const CommandCall& call, const char* field)
{
    // atoll yields 0 for an empty or non-numeric field, so a call without a page size gets the
    // full 100 rows. 20 stays 20; -5 and 250 both become 100.
    const long long size = std::atoll(call.field(field).c_str());
    return size <= 0 || size > 100 ? 100 : size;
}

// Splits at commas and drops empty items: "3,,5," gives "3" and "5". Items are not trimmed, so "
// 5" keeps its space and homeworkId later rejects it.
std::vector<std::string> homeworkSplit(const std::string& list)
{
    std::vector<std::string> items;
    std::stringstream stream(list);
    for (std::string item; std::getline(stream, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// A stored "/files/..." path as an address of the file host; "" stays "".
std::string homeworkAddress(ServiceContext& context, const std::string& stored)
{
    return stored.empty() ? "" : context.filesBaseURL + stored;
}

// The sender and the receivers may read a homework and its comments.
bool homeworkVisible(ServiceContext& context, long long homework, long long user)
{
    // The deleted test comes first for both roles, so deleting a homework also closes its comments
    // to the sender and the receivers. A false result does not tell a missing homework from a
    // forbidden one.
    return context.store.queryOne(
               "SELECT 1 FROM voice_homework h WHERE h.id = ? AND h.deleted = 0 AND (h.sender_id = ? "
               "OR EXISTS(SELECT 1 FROM voice_homework_receivers r WHERE r.homework_id = h.id "
               "AND r.user_id = ?))",
               {homework, user, user})
        .has_value();
}

Json homeworkList(ServiceContext& context, const CommandCall& call)
{
    const long long me = *call.subject;
    // "msgid" is an exclusive upper bound on the ids. If a page ends with id 7, sending 7
    // continues at 6 or lower. A missing or non-positive value starts at the newest homework.
    long long cursor = std::atoll(call.field("msgid").c_str());
    if (cursor <= 0)
        cursor = std::numeric_limits<long long>::max();
    // The column order here is the index order used by text(row, n) below, so a change to one
    // needs the same change to the other. EXISTS instead of a join keeps a homework to one row.
    auto rows = context.store.query(
        "SELECT h.id, h.content, h.picture, h.voice, h.record_time, h.receiver_names, h.class_ids, "
        "h.receiver_ids, h.sent_at, u.id, u.name, (SELECT COUNT(*) FROM voice_homework_replies c "
        "WHERE c.homework_id = h.id) FROM voice_homework h JOIN users u ON u.id = h.sender_id "
        "WHERE h.deleted = 0 AND h.id < ? AND (h.sender_id = ? OR EXISTS(SELECT 1 FROM "
        "voice_homework_receivers r WHERE r.homework_id = h.id AND r.user_id = ?)) ORDER BY h.id DESC LIMIT ?",
        {cursor, me, me, homeworkPageSize(call, "page_size")});
    // An explicit array makes a page without rows come out as [] and not as null.
    Json list = Json::array();
    for (const auto& row : rows) {
        // The file name is what follows the last slash. With no picture, find_last_of returns
        // npos, npos + 1 wraps to 0, and substr(0) of the empty string is again empty.
        const std::string picture = text(row, 2);
        list.push_back({{"msgid", text(row, 0)}, {"msgcontent", text(row, 1)}, {"messagecontent", text(row, 1)},
            {"imgurl", homeworkAddress(context, picture)},
            {"picfilename", picture.substr(picture.find_last_of('/') + 1)},
            {"voideurl", homeworkAddress(context, text(row, 3))}, {"recodetime", text(row, 4)},
            {"receivename", text(row, 5)}, {"recivclassid", text(row, 6)}, {"recivid", text(row, 7)},
            {"sendtime", text(row, 8)}, {"sendid", text(row, 9)}, {"username", text(row, 10)},
            {"commentcount", text(row, 11)}, {"sendmode", "1"},
            {"user_avatar", context.filesBaseURL + "/files/avatars/default.png"}});
    }
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

// Newest first; "reply_id" above 0 continues below that comment.
Json homeworkReplies(ServiceContext& context, const CommandCall& call)
{
    const auto homework = homeworkId(call.field("msg_id"));
    if (!homework || !homeworkVisible(context, *homework, *call.subject))
        return homeworkRefused("作业不存在或无权查看");
    // The cursor is a "commentid" from an earlier page. The "replyid" in the answer is the id of
    // the comment's author and does not serve for paging.
    long long cursor = std::atoll(call.field("reply_id").c_str());
    if (cursor <= 0)
        cursor = std::numeric_limits<long long>::max();
    auto rows = context.store.query(
        "SELECT c.id, c.content, c.sent_at, u.id, u.name, u.type FROM voice_homework_replies c "
        "JOIN users u ON u.id = c.user_id WHERE c.homework_id = ? AND c.id < ? ORDER BY c.id DESC LIMIT ?",
        {*homework, cursor, homeworkPageSize(call, "page_size")});
    Json list = Json::array();
    for (const auto& row : rows)
        list.push_back({{"commentid", text(row, 0)}, {"replycontent", text(row, 1)}, {"replytime", text(row, 2)},
            {"replyid", text(row, 3)}, {"replyusername", text(row, 4)}, {"usertype", text(row, 5)},
            {"user_avatar", context.filesBaseURL + "/files/avatars/default.png"}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json homeworkComment(ServiceContext& context, const CommandCall& call)
{
    const auto homework = homeworkId(call.field("msg_id"));
    if (!homework || !homeworkVisible(context, *homework, *call.subject))
        return homeworkRefused("作业不存在或无权评论");
    // The texts are compared, so the field must be the subject's id in plain decimal: "07" does
    // not match user 7. The row below is written with the subject's id, not with this field.
    if (call.field("user_id") != std::to_string(*call.subject))
        return homeworkRefused("只能以自己的身份评论");
    const std::string content = call.field("send_content");
    // Refuses text made only of blanks and line breaks. Other text is stored as sent, outer blanks
    // included.
    if (content.find_first_not_of(" \t\r\n") == std::string::npos)
        return homeworkRefused("评论内容不能为空");
    if (characterCount(content) > kMaxTextCharacters)
        return homeworkRefused("内容过长,最多" + std::to_string(kMaxTextCharacters) + "字");
    // A value returned here is the reason the row was refused, and it goes to the user as it is.
    if (auto refusal = insertChargedRow(context, userOwner(*call.subject),
            "INSERT INTO voice_homework_replies(homework_id, user_id, content, sent_at) VALUES(?, ?, ?, ?)",
            {*homework, *call.subject, content, serviceNow()}))
        return homeworkRefused(*refusal);
    return {{"result", 1}, {"desc", "评论成功"}};
}

const UploadPart* homeworkPart(const CommandCall& call, const char* name)
{
    // A part of size 0 counts as not sent; the first non-empty part with the name wins. The
    // pointer refers into the call's own files, so it must not outlive the call.
    for (const auto& part : call.request.files)
        if (part.name == name && part.size() > 0)
            return &part;
    return nullptr;
}

// The parents who receive: each id is a child of a class the teacher teaches
// (its parent receives) or the parent of such a child.
std::set<long long> homeworkReceivers(ServiceContext& context, long long teacher, const std::string& ids)
{
    // The set merges duplicates: two children of one parent, or a child and its parent both
    // listed, give one receiver.
    std::set<long long> receivers;
    for (const auto& item : homeworkSplit(ids)) {
        const auto id = homeworkId(item);
        if (!id)
            continue;
        // An id is tried as a child first and as a parent only if that finds nothing. If 12 is a
        // taught child whose parent is 40, then 40 receives, even if 12 is also a parent's id. Ids
        // that match neither are skipped silently.
        if (auto child = context.store.queryOne(
                "SELECT ch.parent_id FROM children ch JOIN teaching t ON t.class_id = ch.class_id "
                "WHERE ch.id = ? AND t.user_id = ?",
                {*id, teacher}))
            receivers.insert(number(*child, 0));
        else if (context.store.queryOne("SELECT 1 FROM children ch JOIN teaching t ON t.class_id = ch.class_id "
                                        "WHERE ch.parent_id = ? AND t.user_id = ?",
                     {*id, teacher}))
            receivers.insert(*id);
    }
    return receivers;
}

Json homeworkPublish(ServiceContext& context, const CommandCall& call)
{
    const long long me = *call.subject;
    // The user is read from the store, and only type 1 may publish.
    auto sender = findUser(context.store, "id", me);
    if (!sender || number(*sender, kUserType) != 1)
        return homeworkRefused("只有教师可以发布作业");
    if (call.field("sendid") != std::to_string(me))
        return homeworkRefused("只能以自己的身份发布");
    const std::string content = call.field("messagecontent");
    if (auto refusal = overCap(content, kMaxHomeworkText, "内容"))
        return homeworkRefused(*refusal);
    const UploadPart* picture = homeworkPart(call, "fileupload");
    const UploadPart* voice = homeworkPart(call, "voidefile");
    // Text may be left out when a picture or a recording comes with the homework.
    if (content.empty() && !picture && !voice)
        return homeworkRefused("发送内容不能为空");
    if (auto refusal = overCap(call.field("recodetime"), kMaxRecordingLength, "录音时长"))
        return homeworkRefused(*refusal);
    // Each id of either list is looked up: both have the recipients' bound.
    if (homeworkSplit(call.field("recivid")).size() > kMaxRecipients
        || homeworkSplit(call.field("recivclassid")).size() > kMaxRecipients)
        return homeworkRefused("收件人过多,最多" + std::to_string(kMaxRecipients) + "个");
    // Worked out before the uploads are charged, so a list without a valid receiver costs no
    // quota.
    const std::set<long long> receivers = homeworkReceivers(context, me, call.field("recivid"));
    if (receivers.empty())
        return homeworkRefused("没有有效的收件人");
    // The files count against the quota last: a refused homework costs none of it.
    if (picture)
        if (auto refusal = uploadRefusal(context, userOwner(me), *picture, UploadKind::Picture))
            return homeworkRefused(*refusal);
    if (voice)
        if (auto refusal = uploadRefusal(context, userOwner(me), *voice, UploadKind::Voice)) {
            if (picture) // the picture's bytes, counted a moment ago, go back
                context.quota.refundBytes(userOwner(me), picture->size());
            return homeworkRefused(*refusal);
        }
    // Only the classes the teacher teaches are kept.
    std::string classes;
    // Classes the teacher does not teach are dropped without a refusal: of "3,8,5" with 8 not his,
    // "3,5" is stored. This list is only kept for display; it adds no receivers.
    for (const auto& item : homeworkSplit(call.field("recivclassid")))
        if (auto id = homeworkId(item);
            id && context.store.queryOne("SELECT 1 FROM teaching WHERE user_id = ? AND class_id = ?", {me, *id}))
            classes += (classes.empty() ? "" : ",") + item;
    // A part that was not sent gives an empty address, which is stored as "" and listed as "".
    auto stored = [&](const UploadPart* part, const char* folder, const char* extension) {
        return part ? storeUpload(context, folder, *part, extension) : std::string();
    };
    const std::string pictureAddress = stored(picture, "pictures", ".jpg");
    const std::string voiceAddress = stored(voice, "voice", ".spx");
    // Cuts the address down to its "/files/..." path, because homeworkAddress puts the host in
    // front again when listing. A non-empty address must contain "/files/": substr throws when
    // find returns npos.
    auto pathOf = [](const std::string& address) {
        return address.empty() ? address : address.substr(address.find("/files/"));
    };
    // The values stand in the column order of the INSERT below. They are gathered beforehand so
    // that storedFieldBytes can measure the same row that is written. The receiver ids are kept as
    // the client sent them, cut to 12000 bytes; who may read the homework is decided by the
    // receivers table.
    const SqliteArguments row{me, content, pathOf(pictureAddress), pathOf(voiceAddress),
        call.field("recodetime"), call.field("receivernames").substr(0, 4000), classes,
        call.field("recivid").substr(0, 12000), serviceNow()};
    // Statements inside the transaction go through query(): update() opens a transaction of its own.
    const auto refusal = storeChargedRows(context, userOwner(me), storedFieldBytes(row), [&] {
        // The homework and its receiver rows are written in one transaction, so a homework is not
        // left with only some of its receivers.
        return context.store.transaction([&] {
            context.store.query(
                "INSERT INTO voice_homework(sender_id, content, picture, voice, record_time, receiver_names, "
                "class_ids, receiver_ids, sent_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                row);
            // Must be read before the loop, since each receiver insert can change the last row id.
            const long long homework = context.store.lastInsertRowId();
            for (long long receiver : receivers)
                context.store.query("INSERT INTO voice_homework_receivers(homework_id, user_id) VALUES(?, ?)",
                    {homework, receiver});
            return true;
        });
    });
    if (refusal) { // its files go, and their bytes come back
        // The files were stored before the rows because the rows need their paths, so a refusal
        // has to undo them here. discardUpload gets the full address from storeUpload, not the
        // shortened path.
        if (picture)
            discardUpload(context, userOwner(me), *picture, pictureAddress);
        if (voice)
            discardUpload(context, userOwner(me), *voice, voiceAddress);
        return homeworkRefused(*refusal);
    }
    return {{"result", 1}, {"desc", "发布成功"}};
}

} // namespace

// Binds the command names the terminal sends to the handlers above. The handlers dereference
// call.subject, so these commands need a call that has one.
void addVoiceHomeworkCommands(CommandServer& server)
{
    server.on("homeworklist", homeworkList);
    server.on("homework_replylist", homeworkReplies);
    server.on("homework_replymsg", homeworkComment);
    server.on("sendhomework", homeworkPublish);
    server.on("delhomework", [](ServiceContext& context, const CommandCall& call) -> Json {
        const auto homework = homeworkId(call.field("msg_id"));
        // The WHERE clause is the permission check: another user's homework, an unknown id and a
        // second deletion all change no row and get the same refusal. The row is only marked, and
        // its comments and receivers stay in the store. The id test comes first, so an invalid id
        // is never dereferenced.
        if (!homework
            || context.store.updateCounting(
                   "UPDATE voice_homework SET deleted = 1 WHERE id = ? AND sender_id = ? AND deleted = 0",
                   {*homework, *call.subject})
                <= 0)
            return homeworkRefused("作业不存在或已删除");
        return {{"result", 1}, {"desc", "删除成功"}, {"msglist", Json::array()}};
    });
}

} // namespace hs::service
