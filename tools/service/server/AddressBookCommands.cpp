// The terminal's family-number commands: a parent's five numbers (read, save,
// delete), dial requests the service places, and a teacher's groups with the
// students and the numbers kept for their families. A parent reaches only its
// own numbers; a teacher only the classes it teaches and their students.
#include "server/CommandServer.h"

#include <nlohmann/json.hpp>

namespace hs::service {

using platform::Json;

namespace {

// Also the highest slot familySlot accepts. Slots are parsed from one character, so this has to
// stay at 9 or below.
constexpr int kFamilyNumberSlots = 5;
constexpr size_t kMaxFamilyNameCharacters = 20;
// Counted in bytes by size(); the accepted characters are all one byte, so bytes and characters
// agree.
constexpr size_t kMaxPhoneLength = 20;

// An id with no user row yields 0, which matches neither the parent types (2, 3) nor the teacher
// type (1), so such a caller is refused by each check built on this.
long long familyUserType(ServiceContext& context, long long userId)
{
    auto user = findUser(context.store, "id", userId);
    return user ? number(*user, kUserType) : 0;
}

bool familyIsParent(ServiceContext& context, long long userId)
{
    const long long type = familyUserType(context, userId);
    return type == 2 || type == 3;
}

// A phone number as a dialler takes it: digits, "+" and "-", nothing else.
bool familyPhoneIsDialable(const std::string& tel)
{
    // The empty text is refused explicitly because find_first_not_of returns npos for it as well,
    // which would otherwise pass.
    return !tel.empty() && tel.size() <= kMaxPhoneLength
        && tel.find_first_not_of("0123456789+-") == std::string::npos;
}

// "1" ... "5": the slot; nothing for anything else.
std::optional<int> familySlot(const std::string& text)
{
    // The size test comes first so that text[0] is there to read and "05" or "12" is refused. '0'
    // + 5 is '5', so "5" passes and "6" does not.
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kFamilyNumberSlots)
        return std::nullopt;
    // Digit characters are consecutive: '3' - '0' gives 3.
    return text[0] - '0';
}

bool familyTeaches(ServiceContext& context, long long teacherId, const std::string& classId)
{
    // These checks also guard std::stoll below, which throws on text without digits or on
    // overflow: at most 12 digits, 999999999999, fits a long long.
    if (classId.empty() || classId.size() > 12 || classId.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return context.store
        .queryOne("SELECT 1 FROM teaching WHERE user_id = ? AND class_id = ?", {teacherId, std::stoll(classId)})
        .has_value();
}

// Needs call.subject to be set, as it is dereferenced unchecked. The query is keyed by it and by
// no field of the call, so a caller can't name another parent.
Json familyNumbers(ServiceContext& context, const CommandCall& call)
{
    if (!familyIsParent(context, *call.subject))
        return {{"result", 0}, {"desc", "只有家长可以设置亲情号码"}};
    auto rows = context.store.query(
        "SELECT position, relation, dn FROM family_numbers WHERE parent_id = ? ORDER BY position", {*call.subject});
    // Made an array up front so that a parent without numbers gets [] and not null.
    Json list = Json::array();
    // "number" is the slot and "dn" the phone number. Unused slots have no entry: with slots 1 and
    // 4 filled the list holds two, told apart by "number".
    for (const auto& row : rows)
        list.push_back({{"number", text(row, 0)}, {"relation", text(row, 1)}, {"dn", text(row, 2)}});
    return {{"result", 1}, {"desc", ""}, {"qqlist", list}};
}

Json editFamilyNumber(ServiceContext& context, const CommandCall& call)
{
    if (!familyIsParent(context, *call.subject))
        return {{"result", 0}, {"desc", "只有家长可以设置亲情号码"}};
    // Checked before the type, since deleting and saving both need a slot.
    const auto slot = familySlot(call.field("position"));
    if (!slot)
        return {{"result", 0}, {"desc", "号码位置不正确"}};
    const std::string type = call.field("type");
    // A delete returns from this branch before "name" and "tel" are read, so it needs neither.
    if (type == "1") {
        if (context.store.updateCounting(
                "DELETE FROM family_numbers WHERE parent_id = ? AND position = ?", {*call.subject, *slot})
            <= 0)
            return {{"result", 0}, {"desc", "该位置没有号码"}};
        return {{"result", 1}, {"desc", "删除成功"}};
    }
    if (type != "0")
        return {{"result", 0}, {"desc", "操作类型不正确"}};
    const std::string name = call.field("name");
    const std::string tel = call.field("tel");
    if (name.empty())
        return {{"result", 0}, {"desc", "请输入称呼"}};
    if (auto refusal = overCap(name, kMaxFamilyNameCharacters, "称呼"))
        return {{"result", 0}, {"desc", *refusal}};
    if (!familyPhoneIsDialable(tel))
        return {{"result", 0}, {"desc", "号码格式不正确"}};
    // OR REPLACE lets a row that clashes on a unique key give way to the new one instead of
    // failing the insert. A returned text means the save was refused and goes to the caller as is.
    if (auto refusal = updateChargedRow(context, userOwner(*call.subject),
            "INSERT OR REPLACE INTO family_numbers(parent_id, position, relation, dn) VALUES(?, ?, ?, ?)",
            {*call.subject, *slot, name, tel}))
        return {{"result", 0}, {"desc", *refusal}};
    return {{"result", 1}, {"desc", "保存成功"}};
}

// The service calls the caller back and connects the number: a parent one of
// its own family numbers, a teacher the family of a student it teaches.
Json dial(ServiceContext& context, const CommandCall& call)
{
    const std::string type = call.field("type");
    const std::string tel = call.field("tel");
    const std::string studentId = call.field("studentid");
    if (!familyPhoneIsDialable(tel))
        return {{"result", 0}, {"desc", "号码格式不正确"}};
    // The number must equal a stored one as text: "010-1234" does not match a saved "0101234".
    if (type == "0") {
        if (!familyIsParent(context, *call.subject))
            return {{"result", 0}, {"desc", "只有家长可以拨打亲情号码"}};
        if (!context.store.queryOne("SELECT 1 FROM family_numbers WHERE parent_id = ? AND dn = ?",
                {*call.subject, tel}))
            return {{"result", 0}, {"desc", "该号码不是您的亲情号码"}};
    } else if (type == "1") {
        if (familyUserType(context, *call.subject) != 1)
            return {{"result", 0}, {"desc", "只有教师可以拨打学生家长电话"}};
        // The order matters: || stops at the first failed check, so std::stoll runs only on 1 to
        // 12 digits. The one query ties everything together: the student's class is taught by the
        // caller, and the number is that of this student's parent.
        if (studentId.empty() || studentId.size() > 12
            || studentId.find_first_not_of("0123456789") != std::string::npos
            || !context.store.queryOne("SELECT 1 FROM children ch JOIN teaching t ON t.class_id = ch.class_id "
                                       "JOIN users u ON u.id = ch.parent_id "
                                       "WHERE ch.id = ? AND t.user_id = ? AND u.tel = ?",
                {std::stoll(studentId), *call.subject, tel}))
            return {{"result", 0}, {"desc", "无法拨打该学生家长的电话"}};
    } else {
        return {{"result", 0}, {"desc", "拨号类型不正确"}};
    }
    // Reached only once a branch above has allowed the number; success is answered only when the
    // row was accepted.
    if (auto refusal = insertChargedRow(context, userOwner(*call.subject),
            "INSERT INTO dials(caller_id, type, tel, student_id, dialled_at) VALUES(?, ?, ?, ?, ?)",
            {*call.subject, type, tel, studentId, serviceNow()}))
        return {{"result", 0}, {"desc", *refusal}};
    return {{"result", 1}, {"desc", "正在为您接通,请注意接听来电"}};
}

// "grouptype" "1": the teacher's classes; "2": the students of one of them.
Json studentInfo(ServiceContext& context, const CommandCall& call)
{
    const long long me = *call.subject;
    if (familyUserType(context, me) != 1)
        return {{"result", 0}, {"desc", "只有教师可以查看学生信息"}};
    const std::string grouptype = call.field("grouptype");
    Json groups = Json::array();
    if (grouptype == "1") {
        // Counting in a subquery keeps a class without children in the list, with count 0; an
        // inner join to children would drop it.
        auto classes = context.store.query("SELECT c.id, c.name, (SELECT COUNT(*) FROM children ch "
                                           "WHERE ch.class_id = c.id) FROM teaching t JOIN classes c "
                                           "ON c.id = t.class_id WHERE t.user_id = ? ORDER BY c.id",
            {me});
        // Members stay empty here; a client gets them class by class with "grouptype" "2".
        for (const auto& row : classes)
            groups.push_back({{"group_id", text(row, 0)}, {"group_name", text(row, 1)},
                {"group_members_count", text(row, 2)}, {"group_members", Json::array()}});
        return {{"result", 1}, {"desc", ""}, {"groupList", groups}};
    }
    if (grouptype != "2")
        return {{"result", 0}, {"desc", "分组类型不正确"}};
    const std::string groupId = call.field("groupid");
    // Must stay ahead of the queries below: it proves the teacher's right to the class and that
    // groupId is safe for std::stoll.
    if (!familyTeaches(context, me, groupId))
        return {{"result", 0}, {"desc", "您不是该班级的老师"}};
    auto klass = context.store.queryOne("SELECT id, name FROM classes WHERE id = ?", {std::stoll(groupId)});
    // The inner join leaves out a child whose parent_id matches no user.
    auto students = context.store.query("SELECT ch.id, ch.name, u.name, u.tel FROM children ch JOIN users u "
                                        "ON u.id = ch.parent_id WHERE ch.class_id = ? ORDER BY ch.id",
        {std::stoll(groupId)});
    Json members = Json::array();
    // "relation", "order_status" and "order_des" are the same constants for each student, not read
    // from the store.
    for (const auto& row : students)
        members.push_back({{"id", text(row, 0)}, {"studentname", text(row, 1)}, {"parent", text(row, 2)},
            {"relation", "家长"}, {"tel", text(row, 3)}, {"order_status", "0"}, {"order_des", ""}});
    // Falls back to the id as sent and an empty name when the class has no row. With a row, the
    // stored id is used, so "007" comes back as "7". The count is that of the students listed,
    // sent as text.
    groups.push_back({{"group_id", klass ? text(*klass, 0) : groupId}, {"group_name", klass ? text(*klass, 1) : ""},
        {"group_members_count", std::to_string(members.size())}, {"group_members", members}});
    return {{"result", 1}, {"desc", ""}, {"groupList", groups}};
}

} // namespace

// No user type is given at registration, so each handler has to check for parent or teacher
// itself.
void addAddressBookCommands(CommandServer& server)
{
    server.on("query_familiarity_number", familyNumbers);
    // Serves parents in spite of the command's name: editFamilyNumber refuses a teacher.
    server.on("editteacherfamiliaritynumber", editFamilyNumber);
    server.on("teacher_p2p_dial", dial);
    server.on("getstudentinfo", studentInfo);
}

} // namespace hs::service
