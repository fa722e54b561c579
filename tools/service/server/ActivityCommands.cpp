// The service terminal's activity commands: posters, activities, cities and
// types, events with ticket grabbing, works with votes and uploads, highlight
// moments with comments and praises, interaction rooms and activity notices.
#include "server/CommandServer.h"

#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace hs::service {

using platform::Json;

namespace {

// Wraps a list answer in the shape the list commands share: result 1, an empty desc and the rows
// under msglist. Callers start from Json::array(), so a query without rows still sends an empty
// list.
Json actList(Json items)
{
    return {{"result", 1}, {"desc", ""}, {"msglist", std::move(items)}};
}

// Success without a payload; desc is the sentence for the person, as in actRefused.
Json actDone(const std::string& desc)
{
    return {{"result", 1}, {"desc", desc}};
}

// A refusal is an ordinary answer with result 0, not an error of the transport, so handlers return
// it early and the reason travels in desc.
Json actRefused(const std::string& desc)
{
    return {{"result", 0}, {"desc", desc}};
}

// Reads a request field as a number through atoll: "12" gives 12, while an empty or non-numeric
// text gives 0. The handlers rely on that 0 to mean "not given", which is why the optional filters
// test for > 0.
long long actNumberField(const CommandCall& call, const std::string& name)
{
    return std::atoll(call.field(name).c_str());
}

// Sizes from 1 to 1000 are taken as sent. Anything else falls back to 25 instead of being clamped,
// so 1000 stays 1000 but 1001, 0, a negative or a missing field all give 25.
long long actPageSize(const CommandCall& call)
{
    const long long size = actNumberField(call, "page_size");
    return size <= 0 || size > 1000 ? 25 : size;
}

// Pages count from 1; the notices' page 0 reads as the first.
long long actOffset(const CommandCall& call)
{
    // Page 3 with page_size 20 skips (3 - 1) * 20 = 40 rows. The max turns 0, a missing page and
    // negative pages into page 1, so the offset does not go below zero. It must use the same
    // actPageSize as the LIMIT beside it, or pages would overlap or leave gaps.
    return (std::max(1LL, actNumberField(call, "page")) - 1) * actPageSize(call);
}

// Stored paths are relative to the files server, so its base address is put in front when
// answering. An empty path stays empty: a moment without a film must not be sent as the bare base
// address.
std::string actAddress(ServiceContext& context, const std::string& path)
{
    return path.empty() ? path : context.filesBaseURL + path;
}

// Looks the name up by id with one query per call, so lists that use it cost one more query for
// each row. An unknown user gives an empty name instead of failing the list.
std::string actUserName(ServiceContext& context, long long id)
{
    auto user = findUser(context.store, "id", id);
    return user ? text(*user, kUserName) : "";
}

// The order here is a contract with actEventJson, which reads columns 0 to 11 by position. A new
// column belongs at the end; city_id and day (12 and 13) are selected but not read there.
constexpr const char* kActEventColumns
    = "id, type, title, name, img, addr, substart, subend, state, detail, bill, ticnums, city_id, day";

// Turns one row selected with kActEventColumns into its answer; it is shared by getevents and
// getusertickets, so both send events with the same fields.
Json actEventJson(ServiceContext& context, const Row& row)
{
    return {{"event_id", number(row, 0)}, {"event_type", number(row, 1)}, {"event_title", text(row, 2)},
        {"event_name", text(row, 3)}, {"event_img", actAddress(context, text(row, 4))},
        {"event_addr", text(row, 5)}, {"event_substart", text(row, 6)}, {"event_subend", text(row, 7)},
        {"event_state", number(row, 8)}, {"event_detail", text(row, 9)}, {"event_bill", text(row, 10)},
        {"event_ticnums", number(row, 11)}};
}

// Read by position in actWorkJson (0 to 9), with the votes counted at 6; column 10, the activity's
// title, is used by actWorkDetail alone. The aliases w, c and a come from kActWorkJoins, so the
// two constants must be used together.
constexpr const char* kActWorkColumns
    = "w.id, w.type_id, w.file, w.title, w.user_name, w.rank, "
      "(SELECT COUNT(*) FROM act_votes v WHERE v.work_id = w.id), c.name, w.school, "
      "w.class, a.title";
// These are inner joins: a work whose city or activity has no row drops out of lists and details
// alike. The join reads act_works.event_id as the id of an activity, not of a row in act_events.
constexpr const char* kActWorkJoins
    = " FROM act_works w JOIN act_cities c ON c.id = w.city_id JOIN activities a ON a.id = w.event_id";

// Expects a row selected with kActWorkColumns. work_votes is counted at query time, so no stored
// total has to be kept in step with act_votes.
Json actWorkJson(ServiceContext& context, const Row& row)
{
    return {{"work_id", number(row, 0)}, {"work_type", number(row, 1)},
        {"work_img", actAddress(context, text(row, 2))}, {"work_title", text(row, 3)},
        {"work_user", text(row, 4)}, {"work_rank", number(row, 5)}, {"work_votes", number(row, 6)},
        {"work_city", text(row, 7)}, {"work_school", text(row, 8)}, {"work_class", text(row, 9)}};
}

// The shared end of getworks and searchworks: the caller builds the condition and its arguments,
// and this adds order and paging. The condition must start with a space, since it is joined
// straight onto the joins, and needs one argument for each question mark, in order.
Json actWorks(
    ServiceContext& context, const std::string& where, SqliteArguments arguments, const CommandCall& call)
{
    // Size first, then offset: they fill the LIMIT and OFFSET marks, which stand after the marks
    // of the condition. Arguments added after these two would shift the binding.
    arguments.push_back(actPageSize(call));
    arguments.push_back(actOffset(call));
    Json items = Json::array();
    for (const auto& row : context.store.query(std::string("SELECT ") + kActWorkColumns + kActWorkJoins
                 + where + " ORDER BY w.id LIMIT ? OFFSET ?",
             arguments))
        items.push_back(actWorkJson(context, row));
    return actList(items);
}

// "getworks": 1 all works of an activity (by type and city), 2 the works of an
// event's activity, 3 the user's uploads, 4 the works the user voted for.
Json actGetWorks(ServiceContext& context, const CommandCall& call)
{
    // The always-true start lets each filter below append " AND ..." without knowing whether it is
    // the first. Each filter must push its argument right where it adds its mark, because binding
    // goes by position.
    std::string where = " WHERE 1 = 1";
    SqliteArguments arguments;
    const long long type = actNumberField(call, "type");
    const long long event = actNumberField(call, "event_id");
    // Works are filtered by activity, so type 2 first translates the event: if event 12 belongs to
    // activity 3, the filter becomes w.event_id = 3.
    if (type == 2) {
        auto row = context.store.queryOne("SELECT activity_id FROM act_events WHERE id = ?", {event});
        where += " AND w.event_id = ?";
        // Without such an event the number sent is used as it is.
        arguments.push_back(row ? number(*row, 0) : event);
    } else if (event > 0) {
        where += " AND w.event_id = ?";
        // For the other types event_id is already compared as the activity's id; when it is 0 or
        // missing, no filter is added and works of all activities match.
        arguments.push_back(event);
    }
    // Types 3 and 4 narrow the list to the caller, by ownership or by votes cast. An event_id sent
    // along still applies, as the conditions add up.
    if (type == 3) {
        where += " AND w.owner_id = ?";
        // The subject is dereferenced directly, so this command counts on a signed-in caller.
        arguments.push_back(*call.subject);
    } else if (type == 4) {
        where += " AND w.id IN (SELECT work_id FROM act_votes WHERE user_id = ?)";
        arguments.push_back(*call.subject);
    }
    // The user's own lists (3, 4) are whole: their screens send work type "1" whatever they show.
    if (type != 3 && type != 4 && actNumberField(call, "work_type") > 0) {
        where += " AND w.type_id = ?";
        arguments.push_back(actNumberField(call, "work_type"));
    }
    // The city applies to every type, the user's own lists included; 0 or a missing field means
    // all cities.
    if (actNumberField(call, "city") > 0) {
        where += " AND w.city_id = ?";
        arguments.push_back(actNumberField(call, "city"));
    }
    return actWorks(context, where, std::move(arguments), call);
}

// Every filter given must match, and filters left empty are skipped; with none given, this pages
// through all works.
Json actSearchWorks(ServiceContext& context, const CommandCall& call)
{
    std::string where = " WHERE 1 = 1";
    SqliteArguments arguments;
    // The field is called city_id here but city in getworks; the two requests are not
    // interchangeable.
    if (actNumberField(call, "city_id") > 0) {
        where += " AND w.city_id = ?";
        arguments.push_back(actNumberField(call, "city_id"));
    }
    // Pairs a request field with its column. Column names go into the SQL text from this fixed
    // table only, while what the person typed is always bound as an argument.
    const std::pair<const char*, const char*> texts[] = {{"work_school", "w.school"},
        {"work_class", "w.class"}, {"work_user", "w.user_name"}, {"work_title", "w.title"}};
    // instr finds the text anywhere in the column and, unlike LIKE, gives % and _ no special
    // meaning; it compares with case. Searching "二" in w.class matches "二年级" as well as "十二班".
    for (const auto& [field, column] : texts) {
        if (call.field(field).empty())
            continue;
        where += std::string(" AND instr(") + column + ", ?) > 0";
        arguments.push_back(call.field(field));
    }
    return actWorks(context, where, std::move(arguments), call);
}

// The type is always part of the condition, so a request without it asks for type 0. City, date
// range and day are optional and combine with AND; the marks and arguments grow side by side.
Json actGetEvents(ServiceContext& context, const CommandCall& call)
{
    std::string sql = std::string("SELECT ") + kActEventColumns + " FROM act_events WHERE type = ?";
    SqliteArguments arguments{actNumberField(call, "type")};
    if (actNumberField(call, "city_id") > 0) {
        sql += " AND city_id = ?";
        arguments.push_back(actNumberField(call, "city_id"));
    }
    // Highlights by a date range, tickets by one day.
    if (!call.field("time_start").empty()) {
        // Days are kept as "yyyy-MM-dd" text, which sorts in date order, so comparing texts
        // compares dates. Cutting to ten characters drops a time of day: "2024-05-01 08:00"
        // becomes "2024-05-01".
        sql += " AND day >= ?";
        arguments.push_back(call.field("time_start").substr(0, 10));
    }
    if (!call.field("time_end").empty()) {
        // The end day is included. Without the cut to ten characters the comparison would be
        // against a longer text, not a plain day.
        sql += " AND day <= ?";
        arguments.push_back(call.field("time_end").substr(0, 10));
    }
    if (!call.field("time").empty()) {
        // The ticket filter's day "yyyyMMdd", or a month "yyyyMM"; other texts match nothing.
        const std::string time = call.field("time");
        const bool digits = time.find_first_not_of("0123456789") == std::string::npos;
        // "20240501" becomes "2024-05-01", the form the day column holds.
        if (digits && time.size() == 8) {
            sql += " AND day = ?";
            arguments.push_back(time.substr(0, 4) + "-" + time.substr(4, 2) + "-" + time.substr(6, 2));
        } else if (digits && time.size() == 6) {
            // "202405" becomes "2024-05" and is compared with the first seven characters of the
            // day, which picks the whole month.
            sql += " AND substr(day, 1, 7) = ?";
            arguments.push_back(time.substr(0, 4) + "-" + time.substr(4, 2));
        } else {
            // Other texts are compared by their first ten characters, so one already in the form
            // "2024-05-01" still finds its day.
            sql += " AND day = ?";
            arguments.push_back(time.substr(0, 10));
        }
    }
    // The fixed order by id keeps pages consistent with each other; without it SQLite could return
    // rows in any order, and a row might show on two pages or on none.
    sql += " ORDER BY id LIMIT ? OFFSET ?";
    arguments.push_back(actPageSize(call));
    arguments.push_back(actOffset(call));
    Json items = Json::array();
    for (const auto& row : context.store.query(sql, arguments))
        items.push_back(actEventJson(context, row));
    return actList(items);
}

// Works in two steps: a plain read that picks the right words for a refusal, then a transaction
// that decides. The read alone settles nothing, since other callers may take tickets between the
// two, so the update repeats the condition.
Json actRobTicket(ServiceContext& context, const CommandCall& call)
{
    const long long event = actNumberField(call, "event_id");
    // Only events of type 1 have tickets to grab; an event of another type is answered as if it
    // did not exist.
    auto row
        = context.store.queryOne("SELECT state, ticnums FROM act_events WHERE id = ? AND type = 1", {event});
    if (!row)
        return actRefused("活动不存在");
    // As the answers below show, state 1 needs no grabbing, 2 has not started, 3 is open, and any
    // other state counts as ended, including the 4 set when the last ticket goes.
    if (number(*row, 0) == 1)
        return actRefused("本场无需抢票");
    if (number(*row, 0) != 3)
        return actRefused(number(*row, 0) == 2 ? "抢票尚未开始" : "抢票已结束");
    // One transaction of conditional statements: the user's first ticket and the
    // count go together, and only while a ticket is left, so that grabs at once
    // never hand out more tickets than there are (statements inside it run
    // through query(), which opens no transaction of its own).
    std::optional<std::string> refusal;
    // The lambda returns true only after both the count and the ticket are written. Its two
    // refusals leave their reason in refusal, which the answer is chosen from after the
    // transaction.
    context.store.transaction([&] {
        // Checked before the count is touched, so a second grab by the same user costs no ticket.
        if (context.store.queryOne(
                "SELECT 1 FROM act_tickets WHERE event_id = ? AND user_id = ?", {event, *call.subject})) {
            refusal = "您已抢到本场的票";
            return false;
        }
        // SQL evaluates the right-hand sides with the old values: at ticnums 1 the count becomes 0
        // and the state 4 in the same statement, while at 5 it becomes 4 and the state stays 3.
        context.store.query("UPDATE act_events SET ticnums = ticnums - 1, state = CASE WHEN ticnums = 1 "
                            "THEN 4 ELSE state END WHERE id = ? AND state = 3 AND ticnums > 0",
            {event});
        // No changed row means the last ticket went, or the state moved on, after the first read.
        // This must directly follow the update, because SQLite's change count belongs to the
        // latest writing statement.
        if (context.store.changes() != 1) {
            refusal = "票已抢光";
            return false;
        }
        context.store.query("INSERT INTO act_tickets VALUES(?, ?)", {event, *call.subject});
        return true;
    });
    return refusal ? actRefused(*refusal) : actDone("抢票成功");
}

// The caller's events come whole, without paging, in order of event id and not of when the tickets
// were taken.
Json actUserTickets(ServiceContext& context, const CommandCall& call)
{
    Json items = Json::array();
    for (const auto& row : context.store.query(std::string("SELECT ") + kActEventColumns
                 + " FROM act_events WHERE id IN (SELECT event_id FROM act_tickets WHERE user_id = ?) ORDER "
                   "BY id",
             {*call.subject}))
        items.push_back(actEventJson(context, row));
    return actList(items);
}

Json actWorkDetail(ServiceContext& context, const CommandCall& call)
{
    // Uses the same columns and joins as the lists, so a work that the inner joins drop there is
    // also reported as not existing here.
    auto row
        = context.store.queryOne(std::string("SELECT ") + kActWorkColumns + kActWorkJoins + " WHERE w.id = ?",
            {actNumberField(call, "work_id")});
    if (!row)
        return actRefused("作品不存在");
    Json work = actWorkJson(context, *row);
    // The detail carries the same address under a second name; it is copied after actWorkJson has
    // already put the files server in front.
    work["work_file"] = work["work_img"];
    work["act_name"] = text(*row, 10);
    return {{"result", 1}, {"desc", ""}, {"msgobject", work}};
}

// The existence check comes first so that no vote is recorded for a work id that has no row. An
// insert ignored by the key counts 0 changes, which is how a repeated vote is told from a new one.
Json actVote(ServiceContext& context, const CommandCall& call)
{
    const long long work = actNumberField(call, "work_id");
    if (!context.store.queryOne("SELECT 1 FROM act_works WHERE id = ?", {work}))
        return actRefused("作品不存在");
    // The key lets one vote through, however many come at once.
    if (context.store.updateCounting("INSERT OR IGNORE INTO act_votes VALUES(?, ?)", {work, *call.subject})
        != 1)
        return actRefused("您已经投过票了");
    return actDone("投票成功");
}

// The picture or film of an upload: one part "work_file".
const UploadPart* actUploadedFile(const CommandCall& call)
{
    // The first matching part wins. The pointer leads into the call's own request, so it may be
    // used only while that call lives.
    for (const auto& part : call.request.files)
        if (part.name == "work_file")
            return &part;
    return nullptr;
}

// Decided by the content type the caller declared, not by the bytes: "video/mp4" gives ".mov", and
// everything else, an empty type included, gives ".jpg". actPostShowtime depends on these exact
// two results.
std::string actExtensionOf(const UploadPart& part)
{
    return part.contentType.find("video") != std::string::npos ? ".mov" : ".jpg";
}

// Messages of a room in one answer.
constexpr long long kRoomPage = 100;
// Any other list of one answer that people's writes make longer (the likes of a moment).
constexpr long long kActMaxListRows = 1000;

// Works and moments belong to an event (or its activity) that exists.
bool actEventExists(ServiceContext& context, const CommandCall& call)
{
    // The same number is tried both as an event's id and as an activity's id, since callers send
    // either.
    const long long event = actNumberField(call, "event_id");
    return context.store.queryOne("SELECT 1 FROM act_events WHERE id = ? OR activity_id = ?", {event, event})
        .has_value();
}

// The order matters: checks that only read the request come before the upload is stored, and the
// row is written last. A refusal before storing leaves nothing behind; one after it has to discard
// the file.
Json actPostWork(ServiceContext& context, const CommandCall& call)
{
    if (!actEventExists(context, call))
        return actRefused("活动不存在");
    const UploadPart* file = actUploadedFile(call);
    if (!file || file->size() == 0)
        return actRefused("没有作品文件");
    if (call.field("work_name").empty())
        return actRefused("作品名称不能为空");
    // overCap gives a reason when the text is too long and nothing otherwise; the last argument is
    // how the field is called in that reason.
    if (auto refusal = overCap(call.field("work_name"), kMaxWorkName, "作品名称"))
        return actRefused(*refusal);
    // Each named as the upload form names it: a refusal is read by the person.
    const std::pair<const char*, const char*> named[]
        = {{"work_school", "学校名称"}, {"work_class", "班级名称"}, {"user_name", "学生姓名"}};
    for (const auto& [name, words] : named)
        if (auto refusal = overCap(call.field(name), kMaxName, words))
            return actRefused(*refusal);
    // Asked before storeUpload, so that a file refused for this owner is not written first.
    if (auto refusal = uploadRefusal(context, userOwner(*call.subject), *file, UploadKind::Work))
        return actRefused(*refusal);
    const std::string path = storeUpload(context, "pictures", *file, actExtensionOf(*file));
    // The row keeps the path from "/files/" on, the form actAddress expects: a path ending in
    // "/files/pictures/7.jpg" is kept as "/files/pictures/7.jpg". The stored path must contain
    // that part, as substr throws when find fails.
    if (auto refusal = insertChargedRow(context, userOwner(*call.subject),
            "INSERT INTO act_works(event_id, type_id, city_id, school, class, user_name, title, file, "
            "owner_id) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {actNumberField(call, "event_id"), actNumberField(call, "work_type"),
                actNumberField(call, "work_city"), call.field("work_school"), call.field("work_class"),
                call.field("user_name"), call.field("work_name"), path.substr(path.find("/files/")),
                *call.subject})) {
        // Without its row nothing would name the stored file again, so it is discarded for the
        // same owner before the refusal is sent.
        discardUpload(context, userOwner(*call.subject), *file, path);
        return actRefused(*refusal);
    }
    return actDone("上传成功");
}

// Follows the same steps as actPostWork: check, ask for the upload's refusal, store, insert,
// discard if the insert is refused. Unlike a work's name, the title may be empty; only its length
// is limited.
Json actPostShowtime(ServiceContext& context, const CommandCall& call)
{
    if (!actEventExists(context, call))
        return actRefused("活动不存在");
    const UploadPart* file = actUploadedFile(call);
    if (!file || file->size() == 0)
        return actRefused("没有文件");
    if (auto refusal = overCap(call.field("work_name"), kMaxWorkName, "标题"))
        return actRefused(*refusal);
    if (auto refusal = uploadRefusal(context, userOwner(*call.subject), *file, UploadKind::Work))
        return actRefused(*refusal);
    const std::string path = storeUpload(context, "pictures", *file, actExtensionOf(*file));
    const std::string stored = path.substr(path.find("/files/"));
    // Exactly one of the file and video columns is filled, the other stays empty; actMoments and
    // actShowDetail tell a picture from a film by which one has text.
    const bool film = actExtensionOf(*file) == ".mov";
    if (auto refusal = insertChargedRow(context, userOwner(*call.subject),
            "INSERT INTO act_moments(event_id, user_id, title, file, video, time) VALUES(?, ?, ?, ?, ?, ?)",
            {actNumberField(call, "event_id"), *call.subject, call.field("work_name"), film ? "" : stored,
                film ? stored : "", serviceNow()})) {
        discardUpload(context, userOwner(*call.subject), *file, path);
        return actRefused(*refusal);
    }
    return actDone("上传成功");
}

// Pages by id instead of by offset: msgid is the oldest moment the caller already has. With ids 1
// to 60 and a page of 25, the first answer holds 60 to 36, and msgid 36 then brings 35 to 11.
// Moments posted in between do not shift the pages.
Json actMoments(ServiceContext& context, const CommandCall& call)
{
    long long cursor = actNumberField(call, "msgid");
    // A missing or zero msgid starts above all possible ids, so one query serves the first page
    // and the later ones.
    if (cursor <= 0)
        cursor = std::numeric_limits<long long>::max();
    Json items = Json::array();
    for (const auto& row :
        context.store.query("SELECT m.id, m.file, m.user_id, m.title, m.video, m.time, "
                            "(SELECT COUNT(*) FROM act_moment_praises p WHERE p.moment_id = m.id), "
                            "(SELECT COUNT(*) FROM act_moment_comments c WHERE c.moment_id = m.id) "
                            "FROM act_moments m WHERE m.event_id = ? AND m.id < ? ORDER BY m.id DESC LIMIT ?",
            {actNumberField(call, "event_id"), cursor, actPageSize(call)}))
        items.push_back({{"moment_id", number(row, 0)}, {"moment_img", actAddress(context, text(row, 1))},
            {"moment_user", actUserName(context, number(row, 2))}, {"moment_content", text(row, 3)},
            {"moment_video", actAddress(context, text(row, 4))}, {"moment_time", text(row, 5)},
            {"moment_praises", number(row, 6)}, {"moment_coms", number(row, 7)},
            {"moment_userid", text(row, 2)}});
    return actList(items);
}

// Oldest first, up to page_size comments from the start. The avatar is the same default picture
// for everyone, not looked up by user.
Json actMomentComments(ServiceContext& context, const CommandCall& call)
{
    Json items = Json::array();
    for (const auto& row : context.store.query("SELECT id, user_id, content, time FROM act_moment_comments "
                                               "WHERE moment_id = ? ORDER BY id LIMIT ?",
             {actNumberField(call, "moment_id"), actPageSize(call)}))
        items.push_back({{"replyid", number(row, 0)}, {"replyusername", actUserName(context, number(row, 1))},
            {"replycontent", text(row, 2)}, {"replytime", text(row, 3)},
            {"user_avatar", context.filesBaseURL + "/files/avatars/default.png"},
            {"reply_userid", number(row, 1)}});
    return actList(items);
}

Json actMomentPraises(ServiceContext& context, const CommandCall& call)
{
    Json items = Json::array();
    // Ordering by rowid stands in for the order of praising, as the query reads no time; the table
    // must therefore keep its rowid. The cap also bounds the name lookups, one for each row.
    for (const auto& row :
        context.store.query("SELECT user_id FROM act_moment_praises WHERE moment_id = ? ORDER BY rowid LIMIT ?",
            {actNumberField(call, "moment_id"), kActMaxListRows}))
        items.push_back({{"praise_name", actUserName(context, number(row, 0))}});
    return actList(items);
}

// Guards comments and praises, so that neither is written for a moment that has no row.
bool actMomentExists(ServiceContext& context, const CommandCall& call)
{
    return context.store
        .queryOne("SELECT 1 FROM act_moments WHERE id = ?", {actNumberField(call, "moment_id")})
        .has_value();
}

Json actShowDetail(ServiceContext& context, const CommandCall& call)
{
    // The inner join supplies the event's name, so the moment's event_id must match a row of
    // act_events for the detail to be found.
    auto row = context.store.queryOne(
        "SELECT m.id, m.file, m.video, m.user_id, m.title, e.name FROM act_moments m "
        "JOIN act_events e ON e.id = m.event_id WHERE m.id = ?",
        {actNumberField(call, "moment_id")});
    if (!row)
        return actRefused("内容不存在");
    // The detail sends a single moment_file: the picture if there is one, otherwise the film. The
    // list in actMoments sends both fields instead.
    const std::string file = text(*row, 1).empty() ? text(*row, 2) : text(*row, 1);
    return {{"result", 1}, {"desc", ""},
        {"msgobject",
            {{"moment_id", number(*row, 0)}, {"moment_file", actAddress(context, file)},
                {"moment_user", actUserName(context, number(*row, 3))}, {"moment_act", text(*row, 5)},
                {"moment_title", text(*row, 4)}}}};
}

// Type 1 is the home page's feed; type 2 is the full list behind "更多", every
// notice newest first, so the home page's newest three are in it.
Json actNotices(ServiceContext& context, const CommandCall& call)
{
    Json items = Json::array();
    const long long type = actNumberField(call, "type");
    // The type is bound twice: with 2 the first half holds for every row, and with any other
    // number only notices of that type pass.
    for (const auto& row : context.store.query("SELECT id, title, content, img, time FROM act_notices WHERE "
                                               "(? = 2 OR type = ?) ORDER BY id DESC LIMIT ? OFFSET ?",
             {type, type, actPageSize(call), actOffset(call)}))
        items.push_back(
            {{"notice_id", text(row, 0)}, {"notice_title", text(row, 1)}, {"notice_content", text(row, 2)},
                {"notice_img", actAddress(context, text(row, 3))}, {"notice_time", text(row, 4)}});
    return actList(items);
}

Json actNoticeDetail(ServiceContext& context, const CommandCall& call)
{
    auto row = context.store.queryOne("SELECT title, content, img, time FROM act_notices WHERE id = ?",
        {actNumberField(call, "notice_id")});
    if (!row)
        return actRefused("公告不存在");
    return {{"result", 1}, {"desc", ""},
        {"msgobject",
            {{"notice_title", text(*row, 0)}, {"notice_content", text(*row, 1)},
                {"notice_img", actAddress(context, text(*row, 2))}, {"notice_time", text(*row, 3)}}}};
}

} // namespace

// Ties each command name to its handler. The names and the JSON keys are what callers send and
// read, so renaming either breaks them even though everything here still builds.
void addActivityCommands(CommandServer& server)
{
    // An activity has no dates of its own: it starts with its earliest event and ends with its
    // latest. Detail and address are the same fixed texts for all posters.
    server.on("getactposters", [](ServiceContext& context, const CommandCall&) -> Json {
        Json items = Json::array();
        for (const auto& row :
            context.store.query("SELECT a.id, a.poster, a.title, "
                                "(SELECT MIN(substart) FROM act_events WHERE activity_id = a.id), "
                                "(SELECT MAX(subend) FROM act_events WHERE activity_id = a.id) "
                                "FROM activities a ORDER BY a.id"))
            items.push_back({{"act_id", text(row, 0)}, {"act_image", actAddress(context, text(row, 1))},
                {"act_detail", "亲子共读,快乐成长"}, {"act_title", text(row, 2)}, {"act_addr", "杭州"},
                {"act_substart", text(row, 3)}, {"act_subend", text(row, 4)}});
        return actList(items);
    });
    // The dates are derived as for the posters, but act_id goes out as a number here and as text
    // there; keep each as its readers get it.
    server.on("getacts", [](ServiceContext& context, const CommandCall&) -> Json {
        Json items = Json::array();
        for (const auto& row : context.store.query(
                 "SELECT a.id, a.title, (SELECT MIN(substart) FROM act_events WHERE activity_id = a.id), "
                 "(SELECT MAX(subend) FROM act_events WHERE activity_id = a.id) FROM activities a ORDER BY "
                 "a.id"))
            items.push_back({{"act_id", number(row, 0)}, {"act_name", text(row, 1)},
                {"act_start_time", text(row, 2)}, {"act_end_time", text(row, 3)}});
        return actList(items);
    });
    server.on("getactcities", [](ServiceContext& context, const CommandCall&) -> Json {
        Json items = Json::array();
        for (const auto& row : context.store.query("SELECT id, name FROM act_cities ORDER BY id"))
            items.push_back({{"city_id", number(row, 0)}, {"city_name", text(row, 1)}});
        return actList(items);
    });
    // Only works with a rank above 0 have an award, and rank 1 comes first. The id and the vote
    // count are sent as text, unlike in actWorkJson.
    server.on("getawardnotes", [](ServiceContext& context, const CommandCall&) -> Json {
        Json items = Json::array();
        for (const auto& row : context.store.query("SELECT w.id, w.user_name, w.title, t.name, (SELECT "
                                                   "COUNT(*) FROM act_votes v WHERE v.work_id = w.id) "
                                                   "FROM act_works w JOIN act_work_types t ON t.id = "
                                                   "w.type_id WHERE w.rank > 0 ORDER BY w.rank"))
            items.push_back({{"work_id", text(row, 0)}, {"user_name", text(row, 1)},
                {"work_name", text(row, 2)}, {"work_type", text(row, 3)}, {"work_votes", text(row, 4)}});
        return actList(items);
    });
    // One handler serves two command names, so both always send the same list.
    auto types = [](ServiceContext& context, const CommandCall&) -> Json {
        Json items = Json::array();
        for (const auto& row : context.store.query("SELECT id, name FROM act_work_types ORDER BY id"))
            items.push_back({{"type_id", number(row, 0)}, {"type_name", text(row, 1)}});
        return actList(items);
    };
    server.on("getacttypes", types);
    server.on("getworktypes", types);
    server.on("getevents", actGetEvents);
    server.on("robticket", actRobTicket);
    server.on("getusertickets", actUserTickets);
    server.on("getinteractives", [](ServiceContext& context, const CommandCall&) -> Json {
        Json items = Json::array();
        for (const auto& row :
            context.store.query("SELECT id, img, title, name, addr FROM act_rooms ORDER BY id"))
            items.push_back({{"room_id", text(row, 0)}, {"room_img", actAddress(context, text(row, 1))},
                {"room_title", text(row, 2)}, {"room_name", text(row, 3)}, {"room_addr", text(row, 4)}});
        return actList(items);
    });
    server.on("getinteractions", [](ServiceContext& context, const CommandCall& call) -> Json {
        // The newest page of the room, oldest first ("msgid" names the message before
        // which an earlier page ends; "0" the newest): never the whole room at once.
        // A post is the caller's own ("2") or received ("1"), as the one who reads
        // it sees it; the room's welcome is received by everyone.
        Json items = Json::array();
        const long long before = actNumberField(call, "msgid");
        // The inner query takes the newest rows before the mark, the outer one turns them back to
        // oldest first. With ids 1 to 250 and no msgid this gives 151 to 250; msgid 151 gives 51
        // to 150.
        for (const auto& row :
            context.store.query(
                "SELECT content, time, CASE WHEN user_id = ? THEN '2' ELSE '1' END FROM (SELECT id, user_id, "
                "content, time FROM act_room_messages WHERE room_id = ? AND (? <= 0 OR id < ?) ORDER BY id "
                "DESC LIMIT ?) ORDER BY id",
                {call.subject.value_or(0), actNumberField(call, "event_id"), before, before, kRoomPage}))
            items.push_back({{"content", text(row, 0)}, {"time", text(row, 1)}, {"Type", text(row, 2)}});
        // Built by hand because this answer carries no result field, which actList would add.
        return {{"desc", ""}, {"msglist", items}};
    });
    server.on("postinteraction", [](ServiceContext& context, const CommandCall& call) -> Json {
        // The room's id arrives in the field event_id, here and in getinteractions.
        const long long room = actNumberField(call, "event_id");
        if (!context.store.queryOne("SELECT 1 FROM act_rooms WHERE id = ?", {room}))
            return actRefused("互动室不存在");
        if (call.field("content").empty())
            return actRefused("内容不能为空");
        if (auto refusal = overCap(call.field("content"), kMaxRoomText, "内容"))
            return actRefused(*refusal);
        // The type is stored as '1' for all posts; getinteractions works out own or received from
        // user_id for each reader and does not use this column.
        if (auto refusal = insertChargedRow(context, userOwner(*call.subject),
                "INSERT INTO act_room_messages(room_id, user_id, content, type, time) VALUES(?, ?, ?, '1', "
                "?)",
                {room, *call.subject, call.field("content"), serviceNow()}))
            return actRefused(*refusal);
        return actDone("发送成功");
    });
    server.on("postwork", actPostWork);
    server.on("postshowtime", actPostShowtime);
    server.on("getworks", actGetWorks);
    server.on("searchworks", actSearchWorks);
    server.on("getworkdetail", actWorkDetail);
    server.on("postvote", actVote);
    server.on("getmoments", actMoments);
    server.on("getmomentcoms", actMomentComments);
    server.on("getmomentpraises", actMomentPraises);
    // The moment is checked first, then the text, and the row is written last, through the same
    // charged insert as the other posts, which may still refuse it.
    server.on("postworkcom", [](ServiceContext& context, const CommandCall& call) -> Json {
        if (!actMomentExists(context, call))
            return actRefused("内容不存在");
        if (call.field("content").empty())
            return actRefused("评论不能为空");
        if (auto refusal = overCap(call.field("content"), kMaxCommentText, "评论"))
            return actRefused(*refusal);
        if (auto refusal = insertChargedRow(context, userOwner(*call.subject),
                "INSERT INTO act_moment_comments(moment_id, user_id, content, time) VALUES(?, ?, ?, ?)",
                {actNumberField(call, "moment_id"), *call.subject, call.field("content"), serviceNow()}))
            return actRefused(*refusal);
        return actDone("评论成功");
    });
    server.on("postworkpraise", [](ServiceContext& context, const CommandCall& call) -> Json {
        if (!actMomentExists(context, call))
            return actRefused("内容不存在");
        // A repeated praise is ignored by the insert and counts 0 changes, so it gets the refusal
        // while the number of praises stays the same.
        if (context.store.updateCounting("INSERT OR IGNORE INTO act_moment_praises VALUES(?, ?)",
                {actNumberField(call, "moment_id"), *call.subject})
            != 1)
            return actRefused("您已经赞过了");
        return actDone("点赞成功");
    });
    server.on("getshowdetail", actShowDetail);
    server.on("getnotices", actNotices);
    server.on("getnoticedetail", actNoticeDetail);
}

} // namespace hs::service
