// The family-number and likes commands of the stand-in service, sent by the
// program's own clients: a parent reads and edits only its own numbers and dials
// only them; a teacher sees only the classes it teaches and dials only their
// families; the likes over a range of months and a parent's teachers.
#include "ServiceFixture.h"

#include "clients/addressbook/FamiliaryNumClient.h"
#include "clients/addressbook/PraiseNumberModel.h"
#include "clients/familyschool/SMSClinet.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Signs in as different seeded parents and a teacher and checks what each may read, change or
// dial. The small helpers wrap one client command each and wait for its record through ask, so a
// test reads as a list of commands and results. A new signInAs changes the caller while the stored
// numbers, dials and likes stay, and the tests use this to try one user's data from another's
// account. Refusals are read from the records, and database counts or fresh lists show that
// nothing was written.
class AddressBookServiceTest : public ServiceFixture {
protected:

    // A command the service refuses still passes the ok() check and returns a record with result
    // 0, or one whose succeeded() is false. A call that brought no record fails the test here and
    // returns an empty T.
    template<class T, class Send>
    T ask(Send send)
    {
        std::optional<ServiceResult<T>> result;
        MainLoopWait wait;
        send([&result, signal = wait.signal()](ServiceResult<T> r) {
            result.emplace(std::move(r));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        EXPECT_TRUE(result && result->ok()) << (result && !result->ok() ? result->error().desc : "");
        return result && result->ok() ? result->value() : T{};
    }

    FamiliarityNumberList numbers()
    {
        return ask<FamiliarityNumberList>(
            [](auto done) { FamiliaryNumClient::sharedClient().queryTeacherFamiliarityNumber("", done); });
    }
    // The position is passed as text, so the tests can also send values outside the five slots.
    ResultMsg edit(const std::string& type, const std::string& position, const std::string& name, const std::string& tel)
    {
        return ask<ResultMsg>([&](auto done) {
            FamiliaryNumClient::sharedClient().editteacherfamiliaritynumber(type, position, name, tel, done);
        });
    }
    ResultMsg dial(const std::string& type, const std::string& tel, const std::string& student)
    {
        return ask<ResultMsg>(
            [&](auto done) { FamiliaryNumClient::sharedClient().teacherp2pDial(type, tel, student, done); });
    }
    StudentInfoList students(const std::string& grouptype, const std::string& groupid)
    {
        return ask<StudentInfoList>(
            [&](auto done) { FamiliaryNumClient::sharedClient().getstudentinfo(grouptype, groupid, done); });
    }

    // Turns the records into pairs that gtest can compare and print, keeping the order of the
    // list; the first seeded number becomes {1, "爸爸 13900000021"}.
    static std::vector<std::pair<int, std::string>> slots(const FamiliarityNumberList& list)
    {
        std::vector<std::pair<int, std::string>> shown;
        for (const auto& number : list.list)
            shown.emplace_back(number.position, number.name + " " + number.tel);
        return shown;
    }
};

// Type "0" writes a slot and type "1" clears it. The refused edits come after the good ones, and
// the list is counted again at the end to show that they left it alone.
TEST_F(AddressBookServiceTest, AParentKeepsFiveSlotsOfItsOwn)
{
    signInAs("parent01");
    EXPECT_EQ(slots(numbers()),
        (std::vector<std::pair<int, std::string>>{{1, "爸爸 13900000021"}, {2, "奶奶 13900000022"}}));
    // The number is stored as typed, with its plus sign and hyphens, as the list below shows.
    EXPECT_EQ(edit("0", "5", "外公", "+86-139-0000-0025").resultValue(), 1);
    // Writing to an occupied slot replaces its entry. So two seeded entries, one added in slot 5,
    // one replaced in slot 2 and one cleared in slot 1 leave two.
    EXPECT_EQ(edit("0", "2", "外婆", "13900000026").resultValue(), 1);
    EXPECT_EQ(edit("1", "1", "爸爸", "13900000021").resultValue(), 1);
    EXPECT_EQ(slots(numbers()),
        (std::vector<std::pair<int, std::string>>{{2, "外婆 13900000026"}, {5, "外公 +86-139-0000-0025"}}));

    // Each row has one thing wrong. Positions 0 and 6 lie just outside the range of 1 to 5, the
    // long name has 21 characters against a cap of 20, and slot 4 is empty when its deletion is
    // asked for.
    const struct {
        const char* type;
        const char* position;
        const char* name;
        const char* tel;
        const char* desc;
    } refused[] = {
        {"0", "6", "六号", "139", "号码位置不正确"},
        {"0", "0", "零号", "139", "号码位置不正确"},
        {"0", "3", "", "139", "请输入称呼"},
        {"0", "3", "妈妈", "", "号码格式不正确"},
        {"0", "3", "妈妈", "139;rm", "号码格式不正确"},
        {"0", "3", "一二三四五六七八九十一二三四五六七八九十一", "139", "称呼过长,最多20字"},
        {"1", "4", "", "", "该位置没有号码"},
        {"2", "3", "妈妈", "139", "操作类型不正确"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.desc);
        ResultMsg reply = edit(r.type, r.position, r.name, r.tel);
        EXPECT_EQ(reply.resultValue(), 0);
        EXPECT_EQ(reply.desc, r.desc);
    }

    // Another parent sees its own numbers only, and cannot delete the first one's.
    signInAs("parent03");
    EXPECT_EQ(slots(numbers()), (std::vector<std::pair<int, std::string>>{{1, "妈妈 13900000023"}}));
    // Slot 5 is filled for parent01 but empty for parent03, so a deletion that ignored the caller
    // would succeed here and the count below would drop to 1.
    EXPECT_EQ(edit("1", "5", "", "").resultValue(), 0);
    signInAs("parent01");
    EXPECT_EQ(numbers().list.size(), 2u);

    // A teacher has no family numbers.
    signInAs("teacher01");
    EXPECT_FALSE(numbers().succeeded());
    EXPECT_EQ(edit("0", "1", "爸爸", "139").resultValue(), 0);
}

// Type "0" dials a family number and type "1" the family of a student. The refused calls mostly
// use numbers that exist, so they fail for the caller or the student named and not for an unknown
// number.
TEST_F(AddressBookServiceTest, DialsReachOnlyTheCallersOwnNumbersAndStudents)
{
    signInAs("parent01");
    EXPECT_EQ(dial("0", "13900000021", "").resultValue(), 1);
    EXPECT_EQ(dial("0", "13900000023", "").resultValue(), 0) << "another parent's number";
    EXPECT_EQ(dial("1", "13900000011", "4001").resultValue(), 0) << "a parent is no teacher";

    signInAs("teacher01");
    EXPECT_EQ(dial("1", "13900000011", "4001").resultValue(), 1);
    EXPECT_EQ(dial("1", "13900000012", "4001").resultValue(), 0) << "not the number kept for the student";
    EXPECT_EQ(dial("1", "13900000013", "4004").resultValue(), 1) << "a student of the second class";
    EXPECT_EQ(dial("1", "13900000011", "").resultValue(), 0);
    // This number is in parent01's list, but the teacher has no list of its own.
    EXPECT_EQ(dial("0", "13900000021", "").resultValue(), 0);
    // One dial by the parent and two by the teacher were accepted; the refused ones must leave no
    // row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM dials"), 3);
}

// Group type "1" lists the classes with a member count but no members, and type "2" returns one
// class with its students filled in.
TEST_F(AddressBookServiceTest, ATeacherSeesTheClassesItTeachesAndTheirStudents)
{
    signInAs("teacher01");
    StudentInfoList groups = students("1", "");
    ASSERT_EQ(groups.groupList.size(), 2u);
    EXPECT_EQ(groups.groupList[0].group_id, "101");
    EXPECT_EQ(groups.groupList[0].group_name, "一(1)班");
    EXPECT_EQ(groups.groupList[0].group_members_count, "3");
    EXPECT_TRUE(groups.groupList[0].group_members.empty());

    StudentInfoList klass = students("2", "101");
    ASSERT_EQ(klass.groupList.size(), 1u);
    ASSERT_EQ(klass.groupList[0].group_members.size(), 3u);
    const StudentInfo& first = klass.groupList[0].group_members[0];
    EXPECT_EQ(first.studentid, "4001");
    EXPECT_EQ(first.studentname, "李小明");
    EXPECT_EQ(first.parent, "李小明家长");
    EXPECT_EQ(first.tel, "13900000011");

    EXPECT_FALSE(students("2", "999").succeeded());
    // The text starts with the id of a class the teacher does teach, so it is refused only if the
    // whole value is checked. Pasted into a query as it stands, it would match every class.
    EXPECT_FALSE(students("2", "101 OR 1=1").succeeded());
    // The same two requests that worked for the teacher fail for a parent, including the class
    // that parent01's own teacher has.
    signInAs("parent01");
    EXPECT_FALSE(students("1", "").succeeded());
    EXPECT_FALSE(students("2", "101").succeeded());
}

// A parent gives one like, then the teacher's totals are read over several ranges. The parent's
// view of the teacher serves as the reference for the full count.
TEST_F(AddressBookServiceTest, LikesCountOverAPickedRangeOfMonths)
{
    platform::WallClock::set(platform::WallClock::now());
    signInAs("parent01");
    // Asks the service anew at each call, so the lists before and after the like can be compared.
    // A reply that does not form a model gives an empty list.
    auto teachers = [&] {
        Json reply = ask<Json>([](auto done) { SMSClinet::sharedClient().getmypraisenum("", false, done); });
        auto model = PraiseNumberModel::fromDict(reply);
        EXPECT_TRUE(model);
        return model ? model->msglist : std::vector<PraiseClassModel>{};
    };
    auto before = teachers();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].teacherid, "2001");
    EXPECT_EQ(before[0].teachername, "王老师");
    EXPECT_EQ(before[0].classname, "一(1)班");
    EXPECT_EQ(before[0].remaindum, "1");
    Json liked = ask<Json>([](auto done) { SMSClinet::sharedClient().praise("2001", done); });
    EXPECT_EQ(platform::jsonInt(liked, "result"), 1);
    auto after = teachers();
    // The total is compared with the earlier reading, so the number of seeded likes does not
    // matter. The remaining likes are checked exactly: one before, none after.
    EXPECT_EQ(std::stoi(after[0].praisenum), std::stoi(before[0].praisenum) + 1);
    EXPECT_EQ(after[0].remaindum, "0");

    signInAs("teacher01");
    auto counts = [&](const std::string& date) {
        return ask<Json>([&](auto done) { SMSClinet::sharedClient().getmypraisenum(date, true, done); });
    };
    const std::string month = platform::DateFormat::format(platform::WallClock::now(), "yyyyMM");
    // A range from the current month to itself must count the same likes as the monthly figure.
    Json range = counts(month + "-" + month);
    EXPECT_EQ(platform::jsonText(range, "todaynum"), "2"); // parent03's seeded like and parent01's
    EXPECT_EQ(platform::jsonText(range, "querynum"), platform::jsonText(range, "monthnum"));
    // Every seeded like lies within the last two years; a start after the end holds none.
    const std::string twoYearsAgo
        = platform::DateFormat::format(platform::WallClock::now() - 86400 * 730, "yyyyMM");
    // The start lies 730 days back, so the range takes in all the seeded likes and must equal the
    // total that the parent was shown.
    EXPECT_EQ(platform::jsonText(counts(twoYearsAgo + "-" + month), "querynum"), after[0].praisenum);
    // A reversed range is a valid request that finds nothing, whereas the malformed "2026-13"
    // below is refused with result 0.
    EXPECT_EQ(platform::jsonText(counts(month + "-" + twoYearsAgo), "querynum"), "0");
    EXPECT_EQ(platform::jsonInt(counts("2026-13"), "result"), 0);
    // Without a range the reply leaves "querynum" out altogether, so its absence is tested and not
    // a zero.
    EXPECT_FALSE(counts("").contains("querynum"));

    signInAs("parent01");
    EXPECT_EQ(platform::jsonInt(counts(""), "result"), 0) << "a parent has no likes received";
}

} // namespace
