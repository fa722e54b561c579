// The service terminal's commands: sign-in, the user record, unread counts, the
// version check, passwords and verification codes, and the family-school boxes.
#include "server/CommandServer.h"

#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <set>
#include <sstream>

namespace hs::service {

using platform::Json;

namespace {

std::string localTime(const char* pattern)
{
    const time_t t = static_cast<time_t>(platform::WallClock::now());
    struct tm local;
    localtime_r(&t, &local);
    char buffer[32];
    strftime(buffer, sizeof buffer, pattern, &local);
    return buffer;
}

// The plain text of a password the client enciphered with the envelope key.
std::optional<std::string> decipheredPassword(const std::string& cipher)
{
    auto plain = QLNEncrypt::decryptDES(cipher);
    if (!plain)
        return std::nullopt;
    return std::string(platform::TextTrim::trimmed(*plain, " "));
}

Json classJson(ServiceStore& store, long long classId)
{
    auto row = store.queryOne("SELECT c.id, c.name, c.grade, s.id, s.name, s.city_name FROM classes c "
                              "JOIN schools s ON s.id = c.school_id WHERE c.id = ?",
        {classId});
    if (!row)
        return Json::object();
    return {{"id", number(*row, 0)}, {"name", text(*row, 1)}, {"grade", text(*row, 2)},
        {"remote_id", number(*row, 0)},
        {"school",
            {{"id", number(*row, 3)}, {"name", text(*row, 4)}, {"remote_id", number(*row, 3)},
                {"city_name", text(*row, 5)}}}};
}

// The user record of "login", "login2" and "getuserinfo" (every key the clients read).
Json userRecord(ServiceStore& store, const Row& user, const std::string& token)
{
    const long long id = number(user, kUserId);
    const bool teacher = number(user, kUserType) == 1;
    Json clazz = Json::array();
    Json parentclazz = Json::array();
    if (teacher) {
        for (const auto& row :
            store.query("SELECT class_id FROM teaching WHERE user_id = ? ORDER BY class_id", {id}))
            clazz.push_back(classJson(store, number(row, 0)));
    } else {
        for (const auto& row : store.query(
                 "SELECT ch.id, ch.name, c.id, c.name FROM children ch JOIN classes c ON c.id = ch.class_id "
                 "WHERE ch.parent_id = ? ORDER BY ch.id",
                 {id})) {
            parentclazz.push_back({{"parentid", number(row, 0)}, {"parentname", text(row, 1)},
                {"classid", number(row, 2)}, {"clazzname", text(row, 3)}});
            clazz.push_back(classJson(store, number(row, 2)));
        }
    }
    const Json home = classJson(store, number(user, kUserClass));
    return {{"result", 1}, {"ret", 1}, {"desc", "登录成功"}, {"access_token", token},
        {"refresh_token", token}, {"expires_in", static_cast<long long>(store.tokenLifetime())}, {"id", id},
        {"name", text(user, kUserName)}, {"tel", text(user, kUserTel)}, {"grade", home.value("grade", "")},
        {"type", number(user, kUserType)}, {"clazzname", home.value("name", "")},
        {"classid", number(user, kUserClass)}, {"parentclazz", parentclazz}, {"profile_url", ""},
        {"sex", text(user, kUserSex)}, {"remote_id", id}, {"province_add", "浙江"},
        {"login_name", text(user, kUserLogin)}, {"dn", text(user, kUserTel)}, {"clazz", clazz}};
}

Json signIn(ServiceContext& context, const CommandCall& call)
{
    std::optional<Row> user;
    if (auto refusal = passwordAttempt(
            context, call.field("username"), call.peer(),
            [&]() -> std::optional<std::string> {
                user = findUser(context.store, "login_name", call.field("username"));
                return user ? std::optional(userOwner(number(*user, kUserId))) : std::nullopt;
            },
            [&] { return userPasswordMatches(user, call.field("password")); }, "用户名或密码错误",
            call.field("phone_token")))
        return {{"result", 0}, {"desc", *refusal}};
    const long long id = number(*user, kUserId);
    const std::string token = context.store.issueToken("terminal", id);
    Json record = userRecord(context.store, *user, token);
    // The phone is known from now on: its next sign-ins name it.
    record["phone_token"] = phoneTokenAfterProof(context, userOwner(id), call.field("phone_token"));
    return record;
}

// Whether a box of the category lists the letters between parents and
// teachers: a parent's inbox and a teacher's outbox ask "8", a teacher's inbox
// and a parent's outbox "2", and the older home opens a parent's outbox as "8"
// too, so either category names them all and each box finds every letter of its
// own side.
bool asksForLetters(long long category)
{
    return category == kParentTeacherCategory || category == kTeacherParentCategory;
}

Json messageJson(const Row& row)
{
    // id, content, sent_at, sender name, sender id, category, recipient name, student id
    return {{"msg_id", text(row, 0)}, {"content", text(row, 1)}, {"timestamp", text(row, 2)},
        {"sendername", text(row, 3)}, {"senderid", text(row, 4)}, {"sendUserId", text(row, 4)},
        {"msg_type", text(row, 5)}, {"receiver", text(row, 6)}, {"student_id", text(row, 7)}};
}

// A page's rows as asked ("page_size"), 20 when unsaid or unsound, kMaxPageSize at most.
long long pageSizeOf(const CommandCall& call)
{
    const long long pageSize = std::atoll(call.field("page_size").c_str());
    return pageSize <= 0 ? 20 : std::min(pageSize, kMaxPageSize);
}

// The favourites as the client kept them (fav_msg), newest first, a page at a
// time: "msgid" names the last favourite of the page before (none: the newest).
Json favouritesBox(ServiceContext& context, const CommandCall& call)
{
    auto rows
        = context.store.query("SELECT msg_id, content, send_date, send_name, send_id, msg_type, student_id "
                              "FROM favourites WHERE user_id = ? AND rowid < COALESCE((SELECT rowid FROM "
                              "favourites WHERE user_id = ? AND msg_id = ?), 9223372036854775807) "
                              "ORDER BY rowid DESC LIMIT ?",
            {*call.subject, *call.subject, call.field("msgid"), pageSizeOf(call)});
    Json list = Json::array();
    for (const auto& row : rows)
        list.push_back({{"msg_id", text(row, 0)}, {"content", text(row, 1)}, {"timestamp", text(row, 2)},
            {"sendername", text(row, 3)}, {"senderid", text(row, 4)}, {"sendUserId", text(row, 4)},
            {"msg_type", text(row, 5)}, {"receiver", ""}, {"student_id", text(row, 6)}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json box(ServiceContext& context, const CommandCall& call)
{
    const std::string boxName = call.envelope.commandtype;
    if (boxName == "fav_box")
        return favouritesBox(context, call);
    const bool inbox = boxName == "receive_box";
    long long cursor = std::atoll(call.field("msgid").c_str());
    if (cursor <= 0)
        cursor = std::numeric_limits<long long>::max();
    const long long pageSize = pageSizeOf(call);
    const std::string keyword = "%" + call.field("keystring") + "%";
    const long long category = std::atoll(call.field("query_type").c_str());
    // A parent of several children hears of each of them apart: the same notice
    // about two children is two messages, and in the sent box the recipient of
    // each names the child it is about.
    // A letter such a parent wrote names, in the same way, the child it answers
    // about, else the children the parent has in the teacher's classes.
    const std::string sql
        = std::string(
              "SELECT m.id, m.content, m.sent_at, "
              "CASE WHEN (SELECT COUNT(*) FROM children WHERE parent_id = m.sender_id) > 1 "
              "THEN COALESCE(s.name || '（' || COALESCE(sc.name, (SELECT group_concat(name, '、') "
              "FROM (SELECT c.name FROM children c JOIN teaching t ON t.class_id = c.class_id "
              "WHERE c.parent_id = m.sender_id AND t.user_id = m.recipient_id ORDER BY c.id))) || '）', "
              "s.name) ELSE s.name END, s.id, m.category, "
              "CASE WHEN ch.name IS NOT NULL AND (SELECT COUNT(*) FROM children WHERE parent_id = "
              "m.recipient_id) > 1 THEN r.name || '（' || ch.name || '）' ELSE r.name END, "
              "m.student_id FROM messages m JOIN users s ON s.id = m.sender_id "
              "JOIN users r ON r.id = m.recipient_id LEFT JOIN children ch ON ch.id = m.student_id "
              "AND ch.parent_id = m.recipient_id LEFT JOIN children sc ON sc.id = m.student_id "
              "AND sc.parent_id = m.sender_id WHERE ")
        + (inbox ? "m.recipient_id = ? AND m.recipient_deleted = 0"
                 : "m.sender_id = ? AND m.sender_deleted = 0")
        + " AND m.category IN (?, ?) AND m.month = ? AND m.id < ? AND m.content LIKE ? ORDER BY m.id DESC "
          "LIMIT ?";
    const SqliteArguments categories = asksForLetters(category)
        ? SqliteArguments{kParentTeacherCategory, kTeacherParentCategory}
        : SqliteArguments{category, category};
    SqliteArguments arguments{*call.subject};
    arguments.insert(arguments.end(), categories.begin(), categories.end());
    arguments.insert(arguments.end(), {call.field("month"), cursor, keyword, pageSize});
    auto rows = context.store.query(sql, arguments);
    Json list = Json::array();
    for (const auto& row : rows)
        list.push_back(messageJson(row));
    if (inbox && !rows.empty()) {
        // What a box has shown counts as read.
        context.store.transaction([&] {
            for (const auto& row : rows)
                context.store.query("UPDATE messages SET read = 1 WHERE id = ?", {number(row, 0)});
            return true;
        });
    }
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

// Kinds only teachers send: notices, comments, scores and homework.
bool teachersOnly(const std::string& msgtype)
{
    return msgtype == "2" || msgtype == "3" || msgtype == "4" || msgtype == "10";
}

// A parent and a teacher meet in a class the teacher teaches and a child of the parent is in.
bool sharesAClass(ServiceStore& store, long long parentId, long long teacherId)
{
    return store
        .queryOne("SELECT 1 FROM children ch JOIN teaching t ON t.class_id = ch.class_id "
                  "WHERE ch.parent_id = ? AND t.user_id = ? LIMIT 1",
            {parentId, teacherId})
        .has_value();
}

// "sendmsg": recipients are users, or children (their parent receives, about the
// child). A teacher writes about children of the classes taught, to their
// parents and to other teachers; a parent writes to the teachers of a child's
// class, and never sends what only teachers send.
Json sendMessage(ServiceContext& context, const CommandCall& call)
{
    auto sender = findUser(context.store, "id", *call.subject);
    if (!sender)
        return {{"result", 0}, {"desc", "用户不存在"}};
    const long long senderId = *call.subject;
    const bool teacherSender = number(*sender, kUserType) == 1;
    if (!teacherSender && teachersOnly(call.field("msgtype")))
        return {{"result", 0}, {"desc", "只有教师可以发送"}};
    const std::string content = call.field("messagecontent");
    if (content.empty())
        return {{"result", 0}, {"desc", "内容不能为空"}};
    if (characterCount(content) > kMaxTextCharacters)
        return {{"result", 0}, {"desc", "内容过长,最多" + std::to_string(kMaxTextCharacters) + "字"}};
    std::set<long long> ids;
    std::stringstream list(call.field("recivid"));
    for (std::string id; std::getline(list, id, ',');) {
        if (!id.empty() && id.size() <= 12 && id.find_first_not_of("0123456789") == std::string::npos)
            ids.insert(std::stoll(id));
        if (ids.size() > kMaxRecipients)
            return {{"result", 0}, {"desc", "收件人过多,最多" + std::to_string(kMaxRecipients) + "个"}};
    }
    struct Recipient {
        long long user, student;
        bool teacher;
    };
    // A parent's answer is about the child the answered message was about.
    std::optional<Row> answered;
    if (!teacherSender)
        answered = context.store.queryOne(
            "SELECT m.sender_id, m.student_id FROM messages m JOIN children ch ON ch.id = m.student_id "
            "AND ch.parent_id = m.recipient_id WHERE m.id = ? AND m.recipient_id = ?",
            {std::atoll(call.field("msgid").c_str()), senderId});
    std::vector<Recipient> recipients;
    for (long long value : ids) {
        if (auto child
            = context.store.queryOne("SELECT ch.parent_id FROM children ch JOIN teaching t "
                                     "ON t.class_id = ch.class_id WHERE ch.id = ? AND t.user_id = ?",
                {value, senderId})) {
            recipients.push_back({number(*child, 0), value, false});
            continue;
        }
        auto user = findUser(context.store, "id", value);
        if (!user || value == senderId)
            continue;
        const bool teacherRecipient = number(*user, kUserType) == 1;
        const bool allowed = teacherSender ? teacherRecipient || sharesAClass(context.store, value, senderId)
                                           : teacherRecipient && sharesAClass(context.store, senderId, value);
        const long long about = answered && number(*answered, 0) == value ? number(*answered, 1) : 0;
        if (allowed)
            recipients.push_back({value, about, teacherRecipient});
    }
    if (recipients.empty())
        return {{"result", 0}, {"desc", "没有有效的收件人"}};
    const std::string sentAt = localTime("%Y-%m-%d %H:%M:%S"), month = localTime("%Y%m");
    std::vector<SqliteArguments> rows; // each recipient's copy counts against the sender's day
    for (const auto& r : recipients) {
        const long long category = messageCategory(call.field("msgtype"), teacherSender, r.teacher);
        rows.push_back({category, senderId, r.user, content, sentAt, month, r.student});
    }
    const auto refusal = insertChargedRows(context, userOwner(senderId),
        "INSERT INTO messages(category, sender_id, recipient_id, content, sent_at, month, student_id) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)",
        rows);
    if (refusal)
        return {{"result", 0}, {"desc", *refusal}};
    return {{"result", 1}, {"desc", "发送成功"}};
}

Json deleteMessage(ServiceContext& context, const CommandCall& call)
{
    const bool inbox = call.envelope.commandtype == "delrecvbox";
    const std::string sql = inbox
        ? "UPDATE messages SET recipient_deleted = 1 WHERE id = ? AND recipient_id = ? AND recipient_deleted "
          "= 0"
        : "UPDATE messages SET sender_deleted = 1 WHERE id = ? AND sender_id = ? AND sender_deleted = 0";
    // Only one's own messages, and only once: a delete that changes nothing is refused.
    if (context.store.updateCounting(sql, {std::atoll(call.field("msg_id").c_str()), *call.subject}) <= 0)
        return {{"result", 0}, {"desc", "消息不存在或已删除"}};
    return {{"result", 1}, {"desc", "删除成功"}, {"msglist", Json::array()}};
}

Json noticeCounts(ServiceContext& context, const CommandCall& call)
{
    // How many messages of each kind the user has received, read, deleted or not:
    // the client counts a rise of this number as new unread messages and lowers
    // its own counters as messages are opened, so the number must only grow.
    Json reply{{"result", 1}, {"desc", ""}};
    // The letters count together, whichever way they went.
    struct Count {
        const char* key;
        long long category, alsoCategory;
    };
    const Count counts[] = {{"jobmsg_count", 1, 1},
        {"homemsg_count", kParentTeacherCategory, kTeacherParentCategory}, {"notice_count", 3, 3},
        {"remark_count", 4, 4}, {"score_count", 5, 5}, {"homework_count", 6, 6}, {"safemsg_count", 7, 7}};
    for (const auto& [key, category, alsoCategory] : counts) {
        auto row = context.store.queryOne(
            "SELECT COUNT(*) FROM messages WHERE recipient_id = ? AND category IN (?, ?)",
            {*call.subject, category, alsoCategory});
        reply[key] = row ? number(*row, 0) : 0;
    }
    // Kinds the terminal keeps no messages of here.
    reply["contact_teacher_count"] = 0;
    reply["voice_homework_count"] = 0;
    return reply;
}

// Sets the password of `userId`, changed by `changer`: what the old one made
// ends, but the changer's own phone and session (passwordChanged).
Json setPassword(ServiceContext& context, const CommandCall& call, long long userId,
    const std::string& newCipher, const PasswordChanger& changer)
{
    auto plain = decipheredPassword(newCipher);
    if (!plain || plain->empty())
        return {{"result", 0}, {"desc", "新密码无效"}};
    if (auto refusal = updateChargedRow(context, call.writer, "UPDATE users SET password = ? WHERE id = ?",
            {ServiceSecrets::hashPassword(upperMd5(*plain)), userId}))
        return {{"result", 0}, {"desc", *refusal}};
    passwordChanged(context, userOwner(userId), changer);
    return {{"result", 1}, {"desc", "密码修改成功"}};
}

} // namespace

long long messageCategory(const std::string& msgtype, bool teacherSender, bool teacherRecipient)
{
    if (msgtype == "2")
        return 3;
    if (msgtype == "3")
        return 4;
    if (msgtype == "4")
        return 5;
    if (msgtype == "10")
        return 6;
    if (!teacherRecipient)
        return kTeacherParentCategory;
    return teacherSender ? 1 : kParentTeacherCategory;
}

void addTerminalCommands(CommandServer& server)
{
    server.on("login", signIn, true);
    server.on("login2", signIn, true);
    server.on("getuserinfo", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto user = findUser(context.store, "id", *call.subject);
        if (!user)
            return {{"result", 0}, {"desc", "用户不存在"}};
        return userRecord(context.store, *user, *call.envelope.token);
    });
    server.on("getnoticenum", noticeCounts);
    server.on("uploadversion", [](ServiceContext&, const CommandCall&) -> Json {
        // The running client is the newest one.
        return {{"result", "1"}, {"version", "6.8.2"}, {"url", ""},
            {"versionCode", std::atoll(ServerConfig::entry(ServerConfig::kClientVersionCode).c_str())},
            {"forceUpdate", false}};
    });
    server.on("updateQlnNickname", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto owner = context.store.tokenSubject(call.field("token"), "terminal");
        auto user = findUser(context.store, "login_name", call.field("qlnUserId"));
        if (!owner || !user || number(*user, kUserId) != *owner)
            return {{"result", 0}, {"desc", "token过期,请重新登录"}};
        if (auto refusal = updateChargedRow(context, call.writer,
                "UPDATE users SET nickname = ? WHERE id = ?", {call.field("nickName"), *owner}))
            return {{"result", 0}, {"desc", *refusal}};
        return {{"result", 1}, {"desc", "修改成功"}};
    });
    server.on(
        "setpwd",
        [](ServiceContext& context, const CommandCall& call) -> Json {
            // The old password is guessed no faster here than at sign-in.
            if (auto refusal = passwordAttempt(
                    context, std::to_string(*call.subject), call.peer(),
                    [&] { return std::optional(userOwner(*call.subject)); },
                    [&] {
                        auto user = findUser(context.store, "id", *call.subject);
                        auto old = decipheredPassword(call.field("original_pwd"));
                        return user && old && passwordMatches(text(*user, kUserPassword), *old);
                    },
                    "原密码错误", call.field("phone_token")))
                return {{"result", 0}, {"desc", *refusal}};
            return setPassword(context, call, *call.subject, call.field("new_pwd"),
                {call.field("phone_token"), call.envelope.token.value_or(""), call.peer()});
        },
        true);
    server.on("getdentify", [](ServiceContext& context, const CommandCall& call) -> Json {
        // A name longer than any account's is refused before it is looked up or logged.
        const std::string name = call.field("username");
        auto user = accountNameFits(name) ? findUser(context.store, "login_name", name) : std::nullopt;
        if (!user)
            return {{"result", 0}, {"desc", "用户不存在"}};
        const std::string account = userOwner(number(*user, kUserId));
        if (auto refusal = codeRequestRefusal(context, account, call.peer()))
            return {{"result", 0}, {"desc", *refusal}};
        IssuedCode issued;
        if (auto refusal = issueVerificationCode(
                context, account, call.writer, {call.peer(), call.field("phone_token")}, issued))
            return {{"result", 0}, {"desc", *refusal}};
        // No SMS here: the code goes to the service's console.
        context.log("verification code for " + text(*user, kUserLogin) + ": " + issued.code);
        // The phone that asked names this token with the code: its tries are its own.
        return {{"result", 1}, {"desc", "验证码已发送"}, {"phone_token", issued.phoneToken}};
    });
    server.on(
        "send_pwd",
        [](ServiceContext& context, const CommandCall& call) -> Json {
            const std::string name = call.field("username");
            auto user = accountNameFits(name) ? findUser(context.store, "login_name", name) : std::nullopt;
            if (!user)
                return {{"result", 0}, {"desc", "验证码错误"}};
            const std::string account = userOwner(number(*user, kUserId));
            if (auto refusal = useVerificationCode(
                    context, account, call.field("dentify"), {call.peer(), call.field("phone_token")}))
                return {{"result", 0}, {"desc", *refusal}};
            // Reset without a session: every session of the account ends.
            Json reply = setPassword(context, call, number(*user, kUserId), call.field("newpassword"),
                {call.field("phone_token"), "", call.peer()});
            // The code came to the account's own phone number: the phone that
            // entered it is the owner's, and is known from now on, so a stranger
            // guessing at the account cannot hold back its sign-in.
            if (reply.value("result", 0) == 1)
                reply["phone_token"] = phoneTokenAfterProof(context, account, call.field("phone_token"));
            return reply;
        },
        true);
    server.on("sendmsg", sendMessage);
    for (const char* name : {"receive_box", "send_box", "fav_box"})
        server.on(name, box);
    server.on("delrecvbox", deleteMessage);
    server.on("delsendbox", deleteMessage);
    addActivityCommands(server);
    addFamilySchoolCommands(server);
    addVoiceHomeworkCommands(server);
    addTimetableCommands(server);
    addAddressBookCommands(server);
    addSchoolNewsCommands(server);
    addCommunityAlbumCommands(server);
    addDiscussionCommands(server);
    // A report of a comment ("photoComment:<id>", "weiboComment:<id>") or the me
    // tab's feedback, with at most one picture ("fileupload"), kept for review.
    server.on("feedback", [](ServiceContext& context, const CommandCall& call) -> Json {
        const std::string content = call.field("content");
        if (content.empty())
            return {{"result", 0}, {"desc", "缺少参数 content"}};
        if (characterCount(content) > kMaxTextCharacters)
            return {{"result", 0}, {"desc", "内容过长,最多" + std::to_string(kMaxTextCharacters) + "字"}};
        const UploadPart* picture = nullptr;
        for (const auto& part : call.request.files)
            if (part.name == "fileupload" && part.size() > 0)
                picture = &part;
        if (picture)
            if (auto refusal
                = uploadRefusal(context, userOwner(*call.subject), *picture, UploadKind::Picture))
                return {{"result", 0}, {"desc", *refusal}};
        const std::string address = picture ? storeUpload(context, "pictures", *picture, ".jpg") : "";
        const SqliteArguments report{*call.subject, content, localTime("%Y-%m-%d %H:%M:%S")};
        // The report and its picture's row are kept together, and count against the day together.
        const auto bytes = storedFieldBytes(report) + storedFieldBytes({address});
        const auto refusal = storeChargedRows(context, userOwner(*call.subject), bytes, [&] {
            return context.store.transaction([&] {
                context.store.query(
                    "INSERT INTO reports(reporter_id, content, reported_at) VALUES(?, ?, ?)", report);
                if (picture)
                    context.store.query("INSERT INTO report_pictures(report_id, path) VALUES(?, ?)",
                        {context.store.lastInsertRowId(), address});
                return true;
            });
        });
        if (refusal) {
            if (picture)
                discardUpload(context, userOwner(*call.subject), *picture, address);
            return {{"result", 0}, {"desc", *refusal}};
        }
        // A report names what it reports ("<kind>:<id>"); anything else is feedback.
        const size_t colon = content.find(':');
        const bool reported = colon != std::string::npos && colon > 0 && colon + 1 < content.size()
            && content.find_first_not_of("0123456789", colon + 1) == std::string::npos;
        return {{"result", 1}, {"desc", reported ? "举报成功" : "感谢您的反馈"}};
    });
}

} // namespace hs::service
