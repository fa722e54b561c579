// The timetable commands of the stand-in service, sent by the program's own
// timetable client: the seeded days and template, who may read and who may
// change a class's timetable, saves that replace the stored lists, and the
// checks every saved period goes through.
#include "ServiceFixture.h"

#include "clients/addressbook/TableLessonClinet.h"
#include "core/LoginerUtil.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

using namespace hs;

namespace {

// Sends timetable calls through the shared client and checks the replies: which accounts may read
// or change a class, and which saved lists are accepted. A test signs in first, because the
// service judges later calls by the account signed in last. The calls then go through ask, which
// turns the client's callback into a return value, so a test reads as a plain sequence. The stored
// lists are the state these calls share, so the effect of a save, or of a refused one, is seen by
// fetching the day again.
class TimetableServiceTest : public ServiceFixture {
protected:
    TableLessonClinet& client = TableLessonClinet::sharedClient();


    template<class Send>
    TableLessonMsgList ask(Send send)
    {
        std::optional<ServiceResult<TableLessonMsgList>> result;
        MainLoopWait wait;
        send([&result, signal = wait.signal()](ServiceResult<TableLessonMsgList> r) {
            result.emplace(std::move(r));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        // A refusal by the service still passes here: it arrives as an ok result whose succeeded()
        // is false and whose desc holds the reason.
        EXPECT_TRUE(result && result->ok());
        // After a failed call the caller gets an empty list instead of reading an unset optional;
        // the failure is already recorded and the test goes on.
        return result && result->ok() ? result->value() : TableLessonMsgList{};
    }

    TableLessonMsgList day(const std::string& classId, const std::string& date)
    {
        return ask([&](auto done) { client.get_TableLesson(classId, date, done); });
    }

    static TableLessonMsg period(const std::string& tag, const std::string& start, const std::string& end,
        const std::string& subject = "")
    {
        TableLessonMsg p;
        p.tag = tag;
        p.start_time = start;
        p.end_time = end;
        p.subject_name = subject;
        return p;
    }
};

TEST_F(TimetableServiceTest, TheSeededWeekHasSubjectsFromMondayToFriday)
{
    signInAs("parent01");
    // 2026-12-14 is a Monday, 2026-12-13 a Sunday.
    const auto monday = day("101", "20261214");
    ASSERT_TRUE(monday.succeeded());
    ASSERT_EQ(monday.msgList.size(), 6u);
    EXPECT_EQ(monday.msgList[0].tag, "1"); // a number on the wire
    EXPECT_EQ(monday.msgList[0].start_time, "08:00");
    EXPECT_EQ(monday.msgList[0].subject_name, "语文");
    // The tag tells the half of the day: "1" for the morning period at 08:00, "2" for the last of
    // the six.
    EXPECT_EQ(monday.msgList[5].tag, "2");
    EXPECT_TRUE(day("101", "20261213").msgList.empty());
    const auto form = ask([&](auto done) { client.get_Template("101", done); });
    ASSERT_EQ(form.msgList.size(), 6u);
    EXPECT_EQ(form.msgList[4].start_time, "14:00");
    EXPECT_EQ(form.msgList[4].subject_name, "");
}

TEST_F(TimetableServiceTest, TeachersChangeTheirClassesParentsOnlyRead)
{
    // The afternoon period stands first on purpose, so that reading the list back shows whether
    // the order was kept; the second has no subject, which is allowed.
    const std::vector<TableLessonMsg> periods{
        period("2", "13:30", "14:10", "书法"), period("1", "07:50", "08:30")};
    // parent03 has children in both classes, parent01 only in 101.
    signInAs("parent01");
    EXPECT_EQ(day("102", "20261214").desc, "无权查看该班课程表");
    auto refused = ask([&](auto done) { client.save_TableLesson("101", "1", periods, done); });
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(refused.desc, "只有本班教师可以修改课程表");
    refused = ask([&](auto done) { client.save_Template("101", periods, done); });
    EXPECT_EQ(refused.desc, "只有本班教师可以修改课程表");
    EXPECT_EQ(day("999", "20261214").desc, "班级不存在");

    signInAs("teacher01");
    const auto saved = ask([&](auto done) { client.save_TableLesson("102", "1", periods, done); });
    ASSERT_TRUE(saved.succeeded()) << saved.desc;
    EXPECT_TRUE(ask([&](auto done) { client.save_Template("102", periods, done); }).succeeded());

    signInAs("parent03");
    const auto monday = day("102", "20261214");
    ASSERT_EQ(monday.msgList.size(), 2u);
    EXPECT_EQ(monday.msgList[0].subject_name, "书法"); // list order, not sorted by time
    EXPECT_EQ(monday.msgList[1].subject_name, "");
    EXPECT_EQ(day("102", "20261221").msgList.size(), 2u); // every Monday
    EXPECT_EQ(day("101", "20261214").msgList.size(), 6u); // the other class unchanged
    const auto form = ask([&](auto done) { client.get_Template("102", done); });
    ASSERT_EQ(form.msgList.size(), 2u);
    EXPECT_EQ(form.msgList[0].start_time, "13:30");
}

TEST_F(TimetableServiceTest, BadPeriodsAndDaysAreRefusedAndNothingChanges)
{
    signInAs("teacher01");
    struct Case {
        const char* name;
        std::string day;
        std::vector<TableLessonMsg> periods;
        const char* desc;
    };
    // Seventeen copies, one more than the 16 the refusal names.
    const std::vector<TableLessonMsg> sixteen(17, period("1", "08:00", "08:40"));
    // Refusals count periods from 1, so the empty start time at index 1 is reported as period 2.
    // Day "10" begins with a valid digit and must be refused as a whole, not read as day 1.
    const Case cases[] = {
        {"no time", "1", {period("1", "08:00", "08:40"), period("1", "", "09:30")}, "第2节时间格式错误"},
        {"hour 24", "1", {period("1", "24:00", "24:40")}, "第1节时间格式错误"},
        {"ends first", "1", {period("2", "15:00", "14:20")}, "第1节结束时间应晚于开始时间"},
        {"bad tag", "1", {period("3", "08:00", "08:40")}, "第1节上下午不正确"},
        {"long subject", "1", {period("1", "08:00", "08:40", std::string(21 * 3, 'x'))}, nullptr},
        {"too many", "1", sixteen, "课程过多,最多16节"},
        {"day 7", "7", {}, "星期不正确"},
        {"day 10", "10", {}, "星期不正确"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = ask([&](auto done) { client.save_TableLesson("101", c.day, c.periods, done); });
        EXPECT_FALSE(reply.succeeded());
        // A null desc means that only the refusal is checked, not its wording.
        if (c.desc) {
            EXPECT_EQ(reply.desc, c.desc);
        }
    }
    // Six periods are still there although "no time" began with a valid one: a bad period refuses
    // the whole list.
    EXPECT_EQ(day("101", "20261214").msgList.size(), 6u);
    EXPECT_EQ(day("101", "20261232").desc, "日期格式错误");
    // An empty list empties the day.
    EXPECT_TRUE(ask([&](auto done) { client.save_TableLesson("101", "0", {}, done); }).succeeded());
    EXPECT_TRUE(day("101", "20261213").msgList.empty());
}

} // namespace
