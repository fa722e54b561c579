// The terminal's family-school commands beyond the boxes: score batches,
// favourites, likes between parents and teachers, the help questions, the
// free-traffic information and the contact groups.
#include "server/CommandServer.h"
#include "server/ListBound.h"

#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/WallClock.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <optional>

#include <set>

namespace hs::service {

using platform::Json;

namespace {

std::string familyLocalTime(const char* pattern, double when)
{
    const time_t t = static_cast<time_t>(when);
    struct tm local;
    localtime_r(&t, &local);
    char buffer[32];
    strftime(buffer, sizeof buffer, pattern, &local);
    return buffer;
}

bool familyIsTeacher(ServiceContext& context, long long userId)
{
    auto user = findUser(context.store, "id", userId);
    return user && number(*user, kUserType) == 1;
}

// "sendmsgbatch": "msglist" is a JSON array of {"recivid", "messagecontent",
// "username"}; each recipient is a child (its parent receives) or a parent, of a
// class the teacher teaches, counted once. Only teachers send batches.
Json sendBatch(ServiceContext& context, const CommandCall& call)
{
    if (!familyIsTeacher(context, *call.subject))
        return {{"result", 0}, {"desc", "只有教师可以发送"}};
    const Json tooMany{{"result", 0}, {"desc", "收件人过多,最多" + std::to_string(kMaxRecipients) + "个"}};
    // An item is a recipient's id and name and a text of kMaxTextCharacters, each
    // character at most an escape of six bytes.
    if (!listWithin(call.field("msglist"), {kMaxRecipients, 6 * kMaxTextCharacters + 256, 16}))
        return tooMany;
    const Json list = platform::parseJsonText(call.field("msglist")).value_or(Json());
    if (!list.is_array() || list.empty())
        return {{"result", 0}, {"desc", "msglist格式错误"}};
    if (list.size() > kMaxRecipients)
        return tooMany;
    for (const auto& entry : list)
        if (characterCount(platform::jsonText(entry, "messagecontent")) > kMaxTextCharacters)
            return {{"result", 0}, {"desc", "内容过长,最多" + std::to_string(kMaxTextCharacters) + "字"}};
    // A teacher's batch goes to parents.
    const long long category = messageCategory(call.field("msgtype"), true, false);
    const double now = platform::WallClock::now();
    const std::string sentAt = familyLocalTime("%Y-%m-%d %H:%M:%S", now),
                      month = familyLocalTime("%Y%m", now);
    // Each recipient once: a child of a class the teacher teaches (its parent
    // receives) or a parent of such a child.
    struct Entry {
        long long recipient, student;
        std::string content;
    };
    std::vector<Entry> entries;
    std::set<std::pair<long long, long long>> seen;
    for (const auto& entry : list) {
        const std::string id = platform::jsonText(entry, "recivid");
        std::string content = platform::jsonText(entry, "messagecontent");
        if (id.empty() || id.size() > 12 || id.find_first_not_of("0123456789") != std::string::npos
            || content.empty())
            continue;
        const long long value = std::stoll(id);
        long long recipient = 0, student = 0;
        if (auto child
            = context.store.queryOne("SELECT ch.parent_id FROM children ch JOIN teaching t "
                                     "ON t.class_id = ch.class_id WHERE ch.id = ? AND t.user_id = ?",
                {value, *call.subject})) {
            recipient = number(*child, 0);
            student = value;
        } else if (context.store.queryOne(
                       "SELECT 1 FROM children ch JOIN teaching t ON t.class_id = ch.class_id "
                       "WHERE ch.parent_id = ? AND t.user_id = ?",
                       {value, *call.subject})) {
            recipient = value;
        } else {
            continue;
        }
        if (!seen.insert({recipient, student}).second)
            continue;
        entries.push_back({recipient, student, std::move(content)});
    }
    if (entries.empty())
        return {{"result", 0}, {"desc", "没有有效的收件人"}};
    std::vector<SqliteArguments> rows; // each recipient's copy counts against the sender's day
    for (const auto& entry : entries) {
        rows.push_back(
            {category, *call.subject, entry.recipient, entry.content, sentAt, month, entry.student});
    }
    const auto refusal = insertChargedRows(context, userOwner(*call.subject),
        "INSERT INTO messages(category, sender_id, recipient_id, content, sent_at, month, student_id) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)",
        rows);
    if (refusal)
        return {{"result", 0}, {"desc", *refusal}};
    return {{"result", 1}, {"desc", "发送成功"}};
}

// The groups of "getgroupinfo": a teacher's classes with their children (the
// recipients of messages about them), a parent's children's classes with their
// teachers. "grouptype" "1" asks for the classes alone.
Json contactGroups(ServiceContext& context, const CommandCall& call)
{
    const long long me = *call.subject;
    const bool teacher = familyIsTeacher(context, me);
    const bool classesOnly = call.field("grouptype") == "1";
    auto classes = teacher
        ? context.store.query("SELECT c.id, c.name FROM teaching t JOIN classes c ON c.id = t.class_id "
                              "WHERE t.user_id = ? ORDER BY c.id",
            {me})
        : context.store.query(
            "SELECT DISTINCT c.id, c.name FROM children ch JOIN classes c ON c.id = ch.class_id "
            "WHERE ch.parent_id = ? ORDER BY c.id",
            {me});
    Json groups = Json::array();
    for (const auto& row : classes) {
        Json members = Json::array();
        if (!classesOnly) {
            auto people = teacher
                ? context.store.query("SELECT ch.id, ch.name, u.tel FROM children ch JOIN users u "
                                      "ON u.id = ch.parent_id WHERE ch.class_id = ? ORDER BY ch.id",
                    {number(row, 0)})
                : context.store.query(
                    "SELECT u.id, u.name, u.tel FROM teaching t JOIN users u ON u.id = t.user_id "
                    "WHERE t.class_id = ? ORDER BY u.id",
                    {number(row, 0)});
            for (const auto& p : people)
                members.push_back({{"id", text(p, 0)}, {"name", text(p, 1)}, {"province_add", "浙江"},
                    {"tel", text(p, 2)}, {"order_status", "0"}, {"order_des", ""}});
        }
        groups.push_back({{"group_id", text(row, 0)}, {"group_name", text(row, 1)},
            {"group_members_count", static_cast<long long>(members.size())}, {"group_members", members}});
    }
    return {{"result", 1}, {"desc", ""}, {"groupList", groups}};
}

Json favourite(ServiceContext& context, const CommandCall& call)
{
    const std::string msgId = call.field("msg_id");
    if (msgId.empty())
        return {{"result", 0}, {"desc", "缺少参数 msg_id"}};
    // A favourite is a copy of a message: its text as a message's, the rest short.
    if (auto refusal = overCap(call.field("send_content"), kMaxTextCharacters, "内容"))
        return {{"result", 0}, {"desc", *refusal}};
    if (auto refusal = overCap(call.field("send_name"), kMaxName, "发送人"))
        return {{"result", 0}, {"desc", *refusal}};
    for (const char* name : {"msg_id", "msg_type", "send_id", "send_date", "student_id"})
        if (call.field(name).size() > kMaxShortField)
            return {{"result", 0}, {"desc", std::string("参数过长 ") + name}};
    const SqliteArguments row{*call.subject, msgId, call.field("msg_type"), call.field("send_id"),
        call.field("send_name"), call.field("send_content"), call.field("send_date"),
        call.field("student_id")};
    // The cap is checked and taken by one statement: favourites added at once never pass it.
    // (A favourite kept already is replaced, whatever the count.) Every stored field
    // counts against the day, not only the text; a favourite over the cap costs none.
    SqliteArguments arguments = row;
    arguments.insert(arguments.end(), {*call.subject, kMaxFavourites, *call.subject, msgId});
    const std::string insert = "INSERT OR REPLACE INTO favourites(user_id, msg_id, msg_type, send_id, "
                               "send_name, content, send_date, student_id) SELECT ?, ?, ?, ?, ?, ?, ?, ? "
                               "WHERE (SELECT COUNT(*) FROM favourites WHERE user_id = ?) < ? "
                               "OR EXISTS (SELECT 1 FROM favourites WHERE user_id = ? AND msg_id = ?)";
    bool full = false;
    const auto refusal = storeChargedRows(context, userOwner(*call.subject), storedFieldBytes(row), [&] {
        full = context.store.updateCounting(insert, arguments) < 1;
        return !full;
    });
    if (full)
        return {{"result", 0}, {"desc", "收藏已满,最多" + std::to_string(kMaxFavourites) + "条"}};
    if (refusal)
        return {{"result", 0}, {"desc", *refusal}};
    return {{"result", 1}, {"desc", "收藏成功"}};
}

// A month of the likes range, "yyyyMM", as the days' "yyyy-MM" prefix; nothing
// for another text.
std::optional<std::string> familyPraiseMonth(const std::string& text)
{
    if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos || text.substr(4) < "01"
        || text.substr(4) > "12")
        return std::nullopt;
    return text.substr(0, 4) + "-" + text.substr(4);
}

// A teacher's likes today, this month and this year; with "date" "yyyyMM-yyyyMM"
// also over those months (both included; a start after the end holds none).
Json praiseCounts(ServiceContext& context, const CommandCall& call)
{
    if (!familyIsTeacher(context, *call.subject))
        return {{"result", 0}, {"desc", "只有教师可以查看点赞数"}};
    const double now = platform::WallClock::now();
    auto count = [&](const std::string& prefix) {
        auto row = context.store.queryOne("SELECT COUNT(*) FROM praises WHERE teacher_id = ? AND day LIKE ?",
            {*call.subject, prefix + "%"});
        return std::to_string(row ? number(*row, 0) : 0);
    };
    Json reply = {{"result", 1}, {"desc", ""}, {"todaynum", count(familyLocalTime("%Y-%m-%d", now))},
        {"monthnum", count(familyLocalTime("%Y-%m", now))}, {"yearnum", count(familyLocalTime("%Y", now))}};
    const std::string date = call.field("date");
    if (date.empty())
        return reply;
    const auto dash = date.find('-');
    const auto from = familyPraiseMonth(date.substr(0, dash));
    const auto to = dash == std::string::npos ? std::nullopt : familyPraiseMonth(date.substr(dash + 1));
    if (!from || !to) {
        reply["result"] = 0;
        reply["desc"] = "日期格式不正确";
        return reply;
    }
    auto row = context.store.queryOne("SELECT COUNT(*) FROM praises WHERE teacher_id = ? "
                                      "AND substr(day, 1, 7) >= ? AND substr(day, 1, 7) <= ?",
        {*call.subject, *from, *to});
    reply["querynum"] = std::to_string(row ? number(*row, 0) : 0);
    return reply;
}

// A parent's children's teachers, one row per teacher and class, with the
// teacher's likes so far and the likes the parent has left today for them.
Json praiseTeachers(ServiceContext& context, const CommandCall& call)
{
    const double now = platform::WallClock::now();
    auto rows = context.store.query("SELECT DISTINCT u.id, u.name, c.name FROM children ch JOIN teaching t "
                                    "ON t.class_id = ch.class_id JOIN users u ON u.id = t.user_id "
                                    "JOIN classes c ON c.id = t.class_id WHERE ch.parent_id = ? "
                                    "ORDER BY u.id, c.id",
        {*call.subject});
    Json list = Json::array();
    for (const auto& row : rows) {
        auto total = context.store.queryOne("SELECT COUNT(*) FROM praises WHERE teacher_id = ?", {number(row, 0)});
        auto today
            = context.store.queryOne("SELECT COUNT(*) FROM praises WHERE parent_id = ? AND teacher_id = ? "
                                     "AND day = ?",
                {*call.subject, number(row, 0), familyLocalTime("%Y-%m-%d", now)});
        list.push_back({{"classname", text(row, 2)}, {"teachername", text(row, 1)}, {"teacherid", text(row, 0)},
            {"praisenum", std::to_string(total ? number(*total, 0) : 0)},
            {"remaindum", today && number(*today, 0) > 0 ? "0" : "1"}});
    }
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json praiseTeacher(ServiceContext& context, const CommandCall& call)
{
    const std::string id = call.field("teacher_id");
    if (id.empty() || id.size() > 12 || id.find_first_not_of("0123456789") != std::string::npos
        || !familyIsTeacher(context, std::stoll(id)))
        return {{"result", 0}, {"desc", "教师不存在"}};
    // Likes are the parents' for their children's teachers (a teacher cannot like itself).
    if (!context.store.queryOne("SELECT 1 FROM children ch JOIN teaching t ON t.class_id = ch.class_id "
                                "WHERE ch.parent_id = ? AND t.user_id = ?",
            {*call.subject, std::stoll(id)}))
        return {{"result", 0}, {"desc", "只能为孩子的老师点赞"}};
    const std::string day = familyLocalTime("%Y-%m-%d", platform::WallClock::now());
    // Checked and taken by the one insert the day's key lets through: two likes at once store one
    // (and a like of a day liked already costs none of the day's bytes).
    const SqliteArguments row{*call.subject, std::stoll(id), day};
    bool liked = false;
    const auto refusal = storeChargedRows(context, userOwner(*call.subject), storedFieldBytes(row), [&] {
        liked = context.store.updateCounting(
                    "INSERT OR IGNORE INTO praises(parent_id, teacher_id, day) VALUES(?, ?, ?)", row)
            != 1;
        return !liked;
    });
    if (liked)
        return {{"result", 0}, {"desc", "今天已经赞过了"}};
    if (refusal)
        return {{"result", 0}, {"desc", *refusal}};
    return {{"result", 1}, {"desc", "点赞成功"}};
}

} // namespace

void addFamilySchoolCommands(CommandServer& server)
{
    server.on("sendmsgbatch", sendBatch);
    server.on("fav_msg", favourite);
    server.on("cancelfav_msg", [](ServiceContext& context, const CommandCall& call) -> Json {
        if (context.store.updateCounting("DELETE FROM favourites WHERE user_id = ? AND msg_id = ?",
                {*call.subject, call.field("msg_id")})
            <= 0)
            return {{"result", 0}, {"desc", "未收藏该消息"}};
        return {{"result", 1}, {"desc", "取消收藏成功"}};
    });
    server.on("getmypraisenum", praiseCounts);
    server.on("getpraisenum", praiseTeachers);
    server.on("praise", praiseTeacher);
    server.on("problemlist", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto rows = context.store.query("SELECT id, question FROM help_questions WHERE type = ? ORDER BY id",
            {std::atoll(call.field("question_type").c_str())});
        Json list = Json::array();
        for (const auto& row : rows)
            list.push_back({{"question_id", text(row, 0)}, {"question_desc", text(row, 1)}});
        return {{"result", 1}, {"desc", ""}, {"msglist", list}};
    });
    server.on("problemdetail", [](ServiceContext& context, const CommandCall& call) -> Json {
        auto row = context.store.queryOne("SELECT question, answer FROM help_questions WHERE id = ?",
            {std::atoll(call.field("question_id").c_str())});
        if (!row)
            return {{"result", 0}, {"desc", "问题不存在"}};
        return {
            {"result", 1}, {"desc", ""}, {"question_title", text(*row, 0)}, {"solution_desc", text(*row, 1)}};
    });
    // No free-traffic offers are kept here.
    server.on("getFreefunInfo", [](ServiceContext&, const CommandCall& call) -> Json {
        return {{"result", 1}, {"desc", ""}, {"dn", call.field("dn")}, {"freeflow", "0"},
            {"msglist", Json::array()}};
    });
    server.on("getgroupinfo", contactGroups);
}

} // namespace hs::service
