// The terminal's timetable commands: the periods of a weekday and the class's
// period template. The teachers of a class read and change its timetable, the
// parents of its children read it; anyone else is refused. Saved lists replace
// the stored ones whole, after every period was checked.
#include "server/CommandServer.h"
#include "server/ListBound.h"

#include "platform/foundation/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hs::service {

using platform::Json;

namespace {

// timetablePeriods applies this cap twice: it hands it to listWithin for the raw text, then
// compares it with the size of the parsed array.
constexpr size_t kMaxTimetablePeriods = 16;
constexpr size_t kMaxSubjectCharacters = 20;

Json timetableRefused(const std::string& desc)
{
    return {{"result", 0}, {"desc", desc}};
}

// A class id of at most 12 digits.
std::optional<long long> timetableClass(const std::string& text)
{
    // The length and digit tests run before the conversion, so stoll can neither throw nor
    // overflow: the largest text accepted is 999999999999. Signs and spaces are refused, while
    // leading zeros pass, so "007" names class 7.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

bool timetableTeaches(ServiceStore& store, long long user, long long classId)
{
    return store.queryOne("SELECT 1 FROM teaching WHERE user_id = ? AND class_id = ?", {user, classId})
        .has_value();
}

bool timetableParentOf(ServiceStore& store, long long user, long long classId)
{
    return store
        .queryOne("SELECT 1 FROM children WHERE parent_id = ? AND class_id = ? LIMIT 1", {user, classId})
        .has_value();
}

// The class of the call when the caller may read (or, with `change`, change) its
// timetable; otherwise the refusal to answer.
std::variant<long long, Json> timetableAccess(ServiceContext& context, const CommandCall& call, bool change)
{
    const auto classId = timetableClass(call.field("class_id"));
    // A malformed id and an unknown one get the same answer. The short circuit keeps an empty
    // classId from being dereferenced for the query.
    if (!classId || !context.store.queryOne("SELECT 1 FROM classes WHERE id = ?", {*classId}))
        return timetableRefused("班级不存在");
    // Teaching the class is enough for reading and changing alike, so it is tested first. The
    // dereference of the subject needs a call that carries a signed-in account.
    if (timetableTeaches(context.store, *call.subject, *classId))
        return *classId;
    // Parenthood is looked up for reads alone. A parent who tries to save falls through to the
    // refusal, whose wording depends on the same flag.
    if (!change && timetableParentOf(context.store, *call.subject, *classId))
        return *classId;
    return timetableRefused(change ? "只有本班教师可以修改课程表" : "无权查看该班课程表");
}

// 0 Sunday ... 6 Saturday of a "yyyyMMdd" date of the Gregorian calendar.
std::optional<int> timetableWeekday(const std::string& date)
{
    // Exactly eight digits make the fixed substr positions below valid and keep stoi from
    // throwing.
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(4, 2)),
              day = std::stoi(date.substr(6, 2));
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month range has to be tested before lengths is indexed, and the short circuit ensures
    // that. February gains a day in leap years: 20240229 passes because 29 is not above 28 + 1,
    // while 20230229 is refused.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > lengths[month - 1] + (month == 2 && leap))
        return std::nullopt;
    // Sakamoto's rule.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count towards the year before, so a leap day affects the dates from
    // March on.
    const int y = month < 3 ? year - 1 : year;
    // For 20240301 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 is 5, a Friday.
    return (y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + day) % 7;
}

// "HH:mm" of the 24-hour clock.
bool timetableTime(const std::string& text)
{
    if (text.size() != 5 || text[2] != ':')
        return false;
    for (size_t i : {0u, 1u, 3u, 4u})
        if (text[i] < '0' || text[i] > '9')
            return false;
    // Both parts are known to be digits here, so stoi cannot throw. "23:59" is the last time
    // accepted and "24:00" is refused.
    return std::stoi(text.substr(0, 2)) < 24 && std::stoi(text.substr(3, 2)) < 60;
}

struct TimetablePeriod {
    int tag;
    std::string start, end, subject;
};

// The periods of a saved "msglist", or the refusal naming the first bad one.
std::variant<std::vector<TimetablePeriod>, Json> timetablePeriods(const std::string& text, bool withSubjects)
{
    const Json tooMany = timetableRefused("课程过多,最多" + std::to_string(kMaxTimetablePeriods) + "节");
    // A period is its half of the day, two times, and a subject's id and name of
    // kMaxSubjectCharacters, each character at most an escape of six bytes.
    if (!listWithin(text, {kMaxTimetablePeriods, 6 * kMaxSubjectCharacters + 256, 16}))
        return tooMany;
    // Text that does not parse becomes a null value and fails the array test below. An empty array
    // is valid: it yields no periods, and saving it clears the stored list.
    const Json list = platform::parseJsonText(text).value_or(Json());
    if (!list.is_array())
        return timetableRefused("msglist格式错误");
    if (list.size() > kMaxTimetablePeriods)
        return tooMany;
    std::vector<TimetablePeriod> periods;
    for (const auto& entry : list) {
        // Accepted periods are already in the vector, so its size plus one is the one-based number
        // of the entry being checked, which the refusals quote.
        const std::string number = "第" + std::to_string(periods.size() + 1) + "节";
        const std::string tag = platform::jsonText(entry, "tag");
        if (!entry.is_object() || (tag != "1" && tag != "2"))
            return timetableRefused(number + "上下午不正确");
        // A template keeps no subject: the name stays empty whatever was sent, so the length test
        // below passes.
        TimetablePeriod period{tag == "1" ? 1 : 2, platform::jsonText(entry, "start_time"),
            platform::jsonText(entry, "end_time"),
            withSubjects ? platform::jsonText(entry, "subject_name") : ""};
        if (!timetableTime(period.start) || !timetableTime(period.end))
            return timetableRefused(number + "时间格式错误");
        // Both times have the fixed zero-padded form by now, so comparing text compares clock
        // times: "08:05" sorts before "10:00". Equal times are refused. Periods are not compared
        // with each other, so their order and overlaps stay as sent.
        if (period.end <= period.start)
            return timetableRefused(number + "结束时间应晚于开始时间");
        if (characterCount(period.subject) > kMaxSubjectCharacters)
            return timetableRefused(
                number + "课程名称过长,最多" + std::to_string(kMaxSubjectCharacters) + "字");
        periods.push_back(std::move(period));
    }
    return periods;
}

Json timetableList(const std::vector<Row>& rows, bool withSubjects)
{
    Json list = Json::array();
    for (const auto& row : rows) {
        Json period{{"tag", number(row, 0)}, {"start_time", text(row, 1)}, {"end_time", text(row, 2)}};
        if (withSubjects) {
            // The id is sent empty because saving never reads one; the name alone is kept.
            period["subject_id"] = "";
            // Column 3 exists in the weekday query but not in the template query, so it may be
            // read only under this flag.
            period["subject_name"] = text(row, 3);
        }
        list.push_back(std::move(period));
    }
    return list;
}

Json timetableDay(ServiceContext& context, const CommandCall& call)
{
    auto access = timetableAccess(context, call, false);
    if (auto* refusal = std::get_if<Json>(&access))
        return *refusal;
    // Lists are stored per weekday, not per date, so two dates that fall on the same weekday get
    // the same periods.
    const auto weekday = timetableWeekday(call.field("date"));
    if (!weekday)
        return timetableRefused("日期格式错误");
    const auto rows = context.store.query("SELECT tag, start_time, end_time, subject_name FROM "
                                          "timetable_periods WHERE class_id = ? AND day = ? "
                                          "ORDER BY position",
        {std::get<long long>(access), *weekday});
    return {{"result", 1}, {"desc", ""}, {"msglist", timetableList(rows, true)}};
}

Json timetableTemplate(ServiceContext& context, const CommandCall& call)
{
    auto access = timetableAccess(context, call, false);
    if (auto* refusal = std::get_if<Json>(&access))
        return *refusal;
    const auto rows = context.store.query(
        "SELECT tag, start_time, end_time FROM timetable_templates WHERE class_id = ? ORDER BY position",
        {std::get<long long>(access)});
    return {{"result", 1}, {"desc", ""}, {"msglist", timetableList(rows, false)}};
}

// Serves both save commands: the flag decides whether a weekday is required, whether subjects are
// kept and which table is replaced. Nothing is written until access, weekday and the whole list
// have passed.
Json timetableSave(ServiceContext& context, const CommandCall& call, bool day)
{
    auto access = timetableAccess(context, call, true);
    if (auto* refusal = std::get_if<Json>(&access))
        return *refusal;
    const long long classId = std::get<long long>(access);
    const std::string dayText = call.field("day");
    // The digit uses the numbering of timetableWeekday, 0 for Sunday, which is how a list saved
    // here is found again by date.
    if (day && (dayText.size() != 1 || dayText[0] < '0' || dayText[0] > '6'))
        return timetableRefused("星期不正确");
    auto periods = timetablePeriods(call.field("msglist"), day);
    if (auto* refusal = std::get_if<Json>(&periods))
        return *refusal;
    std::vector<SqliteArguments> rows;
    std::uint64_t bytes = 0; // every period the table keeps counts against the day
    long long position = 0;
    for (const auto& p : std::get<std::vector<TimetablePeriod>>(periods)) {
        // The inserts below name no columns, so the order and number of these values must match
        // the tables: seven for a weekday, five for a template. Position counts from 0 and is what
        // the reading queries sort by.
        rows.push_back(day
                ? SqliteArguments{classId, dayText[0] - '0', position++, p.tag, p.start, p.end, p.subject}
                : SqliteArguments{classId, position++, p.tag, p.start, p.end});
        bytes += storedFieldBytes(rows.back());
    }
    // The bytes are charged to the teacher who saves, not to the class.
    const auto refusal = storeChargedRows(context, userOwner(*call.subject), bytes, [&] {
        // Deleting and inserting share one transaction, so a failed insert does not leave the
        // class with part of a list.
        return context.store.transaction([&] {
            if (day)
                context.store.query("DELETE FROM timetable_periods WHERE class_id = ? AND day = ?",
                    {classId, dayText[0] - '0'});
            else
                context.store.query("DELETE FROM timetable_templates WHERE class_id = ?", {classId});
            for (const auto& row : rows)
                context.store.query(day ? "INSERT INTO timetable_periods VALUES(?, ?, ?, ?, ?, ?, ?)"
                                        : "INSERT INTO timetable_templates VALUES(?, ?, ?, ?, ?)",
                    row);
            return true;
        });
    });
    if (refusal)
        return timetableRefused(*refusal);
    return {{"result", 1}, {"desc", "保存成功"}};
}

} // namespace

void addTimetableCommands(CommandServer& server)
{
    server.on("getschedule", timetableDay);
    server.on("getscheduletemplate", timetableTemplate);
    // The two save commands differ in the last argument alone, so each is registered through a
    // small lambda that fixes it.
    server.on("saveschedule",
        [](ServiceContext& context, const CommandCall& call) { return timetableSave(context, call, true); });
    server.on("savescheduletemplate",
        [](ServiceContext& context, const CommandCall& call) { return timetableSave(context, call, false); });
}

} // namespace hs::service
