// The message and contact-group records, the row heights measured on the real
// text engine, and the screen parameters each opener hands over.
#include "clients/addressbook/ContactGroup.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "clients/familyschool/NoticeNum.h"
#include "clients/familyschool/QLNNoticeItem.h"
#include "clients/familyschool/SMSMsg.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;

using platform::Json;

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// A JSON null in a text field becomes "", and a numeric id becomes its digits, 12 to "12", so the
// rows can use these fields as plain text.
TEST(SMSMsgRecord, NullsReadAsEmptyText)
{
    const SMSMsg m = SMSMsg::fromDict({{"msg_id", nullptr}, {"content", nullptr}, {"sendername", nullptr},
        {"receiver", nullptr}, {"timestamp", nullptr}, {"senderid", 12}, {"student_id", "4001"}});
    EXPECT_EQ(m.msg_id, "");
    EXPECT_EQ(m.content, "");
    EXPECT_EQ(m.sendername, "");
    EXPECT_EQ(m.receiver, "");
    EXPECT_EQ(m.timestamp, "");
    EXPECT_EQ(m.senderid, "12");
    EXPECT_EQ(m.student_id, "4001");
    // Reading a record does not measure it; the heights stay 0 until one of the calculateHeight
    // methods runs.
    EXPECT_EQ(m.totalheight, 0);
    EXPECT_FALSE(m.isSelect || m.isClicked);
}

TEST(QLNNoticeItemRecord, TakesItsNineKeysAsTextsAndLogsTheRest)
{
    std::string log;
    // The log writes into this local string through a pointer, so the capture has to be taken off
    // again before the string goes out of scope.
    platform::Log::setCapture(&log);
    // Whatever JSON type arrives is stored as text: 2.5 as "2.5", true as "1", null as "" and the
    // array as "[1]". `remark_count` is not sent and reads as "" too.
    const QLNNoticeItem item = QLNNoticeItem::fromDict({{"result", 1}, {"desc", "成功"}, {"homemsg_count", "3"},
        {"jobmsg_count", 2.5}, {"safemsg_count", nullptr}, {"notice_count", true}, {"homework_count", 0},
        {"score_count", Json::array({1})}, {"contact_teacher_count", 4}});
    // An array where an object is expected yields an empty record; the object inside it is not
    // searched, so its `result` 1 does not come through.
    const QLNNoticeItem none = QLNNoticeItem::fromDict(Json::array({{{"result", 1}}}));
    platform::Log::setCapture(nullptr);
    EXPECT_EQ(item.result, "1");
    EXPECT_EQ(item.desc, "成功");
    EXPECT_EQ(item.homemsg_count, "3");
    EXPECT_EQ(item.jobmsg_count, "2.5");
    EXPECT_EQ(item.safemsg_count, "");
    EXPECT_EQ(item.notice_count, "1");
    EXPECT_EQ(item.homework_count, "0");
    EXPECT_EQ(item.score_count, "[1]");
    EXPECT_EQ(item.remark_count, "");
    // A key the record has no field for is reported in the log and does not stop the others from
    // being read.
    EXPECT_NE(log.find("forUndefinedKey:contact_teacher_count"), std::string::npos);
    EXPECT_EQ(none.result, "");
}

// Expected heights come from the same text engine the records use, so the tests hold for any font
// metrics. What they pin down is the text, size, weight and width each row is measured with.
double measured(const std::string& text, double size, bool bold, double width)
{
    const auto font = bold ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size);
    return platform::TextMeasure::measure(text, font, width).height;
}

TEST(SMSMsgRecord, BoxRowHeightsFollowTheBox)
{
    const std::string longText(400, 'x'); // one word: wraps inside it
    SMSMsg m
        = SMSMsg::fromDict({{"sendername", "王老师"}, {"content", longText}, {"receiver", "李小明家长"}});
    auto& defaults = platform::UserDefaults::standard();

    // calculateHeight() takes no argument and picks its layout from this shared default, so the
    // box has to be written before each call.
    defaults.setString("commandType", "send_box");
    m.calculateHeight();
    EXPECT_DOUBLE_EQ(m.titleheight, measured("王老师", 15, true, 190));
    // In the outbox the second line shows the receiver at size 12, not the message, so the
    // 400-character content has no effect on this height.
    EXPECT_DOUBLE_EQ(m.contentheight, measured("李小明家长", 12, false, 270));
    // The row is the two measured heights plus a fixed 34.
    EXPECT_DOUBLE_EQ(m.totalheight, m.titleheight + m.contentheight + 34);

    // The inbox and favourites measure the message itself at size 13. The same record is measured
    // again each time, so this also shows that a new call replaces the earlier height and does not
    // add to it.
    for (const char* box : {"receive_box", "fav_box"}) {
        defaults.setString("commandType", box);
        m.calculateHeight();
        EXPECT_DOUBLE_EQ(m.contentheight, measured(longText, 13, false, 270)) << box;
        EXPECT_GT(m.contentheight, 3 * measured("x", 13, false, 270)) << box; // wrapped, not overflowing
    }

    // Measured with the box still set to `fav_box` by the loop above. An empty title falls back to
    // 20 while empty content gives 0, so the total is 20 + 0 + 34 = 54.
    SMSMsg empty = SMSMsg::fromDict({{"content", nullptr}, {"sendername", nullptr}});
    empty.calculateHeight();
    EXPECT_EQ(empty.titleheight, 20); // never 0
    EXPECT_EQ(empty.contentheight, 0);
    EXPECT_EQ(empty.totalheight, 54);
}

TEST(SMSMsgRecord, OfficeRowsMeasureAtTheOfficeWidth)
{
    SMSMsg m = SMSMsg::fromDict({{"content", std::string(300, 'y')}, {"receiver", "陈家长,张小红家长"}});
    // A marker value: if calculateHeight3() wrote the title height or added it to the total, the
    // checks below would notice the 7.
    m.titleheight = 7;
    m.calculateHeight3();
    EXPECT_DOUBLE_EQ(m.contentheight, measured(m.content, 13, false, 290));
    // Office rows add 44 to the content height alone; the title height plays no part.
    EXPECT_DOUBLE_EQ(m.totalheight, m.contentheight + 44);
    EXPECT_EQ(m.titleheight, 7);
    // The two office methods differ in what they measure: this one takes the receiver list at size
    // 15, the other the message at size 13. Both write `contentheight`, so the last call decides
    // what the row uses.
    m.calculateHeight2();
    EXPECT_DOUBLE_EQ(m.contentheight, measured(m.receiver, 15, false, 290));
    EXPECT_DOUBLE_EQ(m.totalheight, m.contentheight + 44);
}

// Unlike QLNNoticeItem, this record does not turn values into text: the number 1 stays a number
// and "3" stays a string. A missing key reads as null, so users of the record have to handle all
// three.
TEST(NoticeNumRecord, KeepsValuesAsSent)
{
    const NoticeNum empty = NoticeNum::fromDict(Json::object());
    EXPECT_TRUE(empty.result.is_null() && empty.desc.is_null() && empty.remark_count.is_null());
    const NoticeNum n = NoticeNum::fromDict({{"result", 1}, {"notice_count", "3"}, {"jobmsg_count", 2}});
    EXPECT_EQ(n.result, 1);
    EXPECT_EQ(n.notice_count, "3");
    EXPECT_EQ(n.jobmsg_count, 2);
}

TEST(ContactGroupRecord, GroupsWithIdZeroAreDropped)
{
    // Seven groups go in and three come out. "0", a missing id, "abc" and null all count as zero,
    // while "12a" is kept, as it would be if only leading digits were read. The check only
    // filters: the stored id remains the full text "12a".
    const ContactGroup g = ContactGroup::fromDict({{"result", 1}, {"desc", ""},
        {"groupList",
            {{{"group_id", "0"}, {"group_name", "零"}}, {{"group_name", "无号"}}, {{"group_id", "abc"}},
                {{"group_id", nullptr}},
                {{"group_id", "12a"}, {"group_name", "一(1)班"}, {"group_members_count", 5},
                    {"group_members",
                        {{{"id", "4001"}, {"name", "李小明"}, {"order_status", "0"}}, {{"name", "无号"}},
                            {{"id", 7}, {"order_status", nullptr}}}}},
                {{"group_id", 12}, {"group_members_count", "2"}}, {{"group_id", 12}}}}});
    EXPECT_TRUE(g.succeeded());
    ASSERT_EQ(g.groupList.size(), 3u);
    const auto& first = g.groupList[0];
    EXPECT_EQ(first.group_id, "12a");
    EXPECT_EQ(first.group_members_count, 5); // as sent, not the members' count
    // Members are not filtered as groups are: the one without an id stays in the list with an
    // empty `user_id`, so code that collects recipients can meet an empty id.
    ASSERT_EQ(first.group_members.size(), 3u);
    // `order_status` "0" makes a member choosable. The third member's null does not, so null is
    // not treated as zero here.
    EXPECT_TRUE(first.group_members[0].isChoosable());
    EXPECT_EQ(first.group_members[1].user_id, "");
    EXPECT_EQ(first.group_members[2].user_id, "7");
    EXPECT_FALSE(first.group_members[2].isChoosable());
    EXPECT_FALSE(first.isExpanded || first.isHidden);
    EXPECT_EQ(g.groupList[1].group_id, "12");
    // The count keeps the type it was sent with, here text and in the first group a number, and it
    // can say 2 while the member list is empty.
    EXPECT_EQ(g.groupList[1].group_members_count, "2");
    EXPECT_TRUE(g.groupList[1].group_members.empty());
    EXPECT_EQ(g.groupList[2].group_id, "12"); // same id twice: both kept

    // A missing list and a null list both read as no groups, and success is judged from `result`
    // alone, as text or as number.
    EXPECT_TRUE(ContactGroup::fromDict({{"result", "1"}}).groupList.empty());
    EXPECT_TRUE(ContactGroup::fromDict({{"result", "1"}}).succeeded());
    EXPECT_TRUE(ContactGroup::fromDict({{"result", 1}, {"groupList", nullptr}}).groupList.empty());
    EXPECT_FALSE(ContactGroup::fromDict({{"result", "0"}}).succeeded());
}

TEST(MessageScreenParamsTable, HubEntriesByUserType)
{
    using Entry = MessageScreenParams::HubEntry;
    // `writes` holds the defaults to store, in order, and is compared as a sequence. `title` is
    // the opened screen's own heading and can differ from the `smstitle` written. An empty
    // `counter` means the entry has no unread count to reset.
    struct HubCase {
        Entry entry;
        const char* type;
        Writes writes;
        const char* title;
        const char* counter;
    };
    // The user type mostly decides the box: type "1" opens notices and scores in `send_box`, the
    // others in `receive_box`. `smstitle` does not follow it in every case: for type "2" the
    // notice heading is "通知公告" while "已发公告" is still written. Office lists `smstitle` twice, so
    // order matters there.
    const std::vector<HubCase> cases = {
        {Entry::Notice, "1",
            {{"smstype", "3"}, {"smstitle", "已发公告"}, {"sendType", "2"}, {"commandType", "send_box"}},
            "已发公告", "notice_count"},
        {Entry::Notice, "2",
            {{"smstype", "3"}, {"smstitle", "已发公告"}, {"sendType", "2"}, {"commandType", "receive_box"}},
            "通知公告", "notice_count"},
        {Entry::Homework, "3",
            {{"smstype", "6"}, {"smstitle", "家庭作业"}, {"sendType", "10"}, {"commandType", "receive_box"}},
            "家庭作业", "homework_count"},
        {Entry::Score, "1",
            {{"smstype", "5"}, {"smstitle", "已发成绩"}, {"sendType", "4"}, {"commandType", "send_box"}},
            "已发成绩", "score_count"},
        {Entry::Score, "3",
            {{"smstype", "5"}, {"smstitle", "编辑成绩"}, {"sendType", "4"}, {"commandType", "receive_box"}},
            "考试成绩", "score_count"},
        {Entry::Comment, "3",
            {{"smstype", "4"}, {"smstitle", "已发评语"}, {"sendType", "3"}, {"commandType", "receive_box"}},
            "学生评语", "remark_count"},
        {Entry::ParentTeacher, "1",
            {{"smstype", "7"}, {"smstitle", "家长回音"}, {"commandType", "receive_box"}}, "家长回音", ""},
        {Entry::ParentTeacher, "3",
            {{"smstype", "2"}, {"smstitle", "联系教师"}, {"commandType", "receive_box"}}, "联系教师", ""},
        {Entry::Office, "1",
            {{"smstype", "1"}, {"smstitle", "办公短信"}, {"smstitle", "收件箱"},
                {"commandType", "receive_box"}},
            "办公短信", "jobmsg_count"},
        {Entry::Timetable, "3", {{"smstype", "3"}, {"smstitle", "课程表"}, {"commandType", "getschedule"}},
            "", ""},
        {Entry::Favourites, "1", {{"smstype", "2"}, {"smstitle", "收藏夹"}, {"commandType", "fav_box"}},
            "收藏夹", ""},
    };
    for (const auto& c : cases) {
        const auto o = MessageScreenParams::hubEntry(c.entry, c.type);
        // The type is part of the trace because titles repeat the same entry under several types,
        // and the timetable has no title at all.
        SCOPED_TRACE(std::string(c.title) + " type " + c.type);
        EXPECT_EQ(o.writes, c.writes);
        EXPECT_EQ(o.title, c.title);
        EXPECT_EQ(o.counterKey, c.counter);
    }
}

TEST(MessageScreenParamsTable, MenusAndStaleKeys)
{
    auto& defaults = platform::UserDefaults::standard();
    // Planted before the hand-over: the office entry writes no `sendType`, so this value should
    // survive it.
    defaults.setString("sendType", "4");
    defaults.setInteger("jobmsg_count", 3);
    MessageScreenParams::write(MessageScreenParams::hubEntry(MessageScreenParams::HubEntry::Office, "1"));
    // The office entry writes `smstitle` twice and the writes are applied in order, so the second
    // one is what remains.
    EXPECT_EQ(MessageScreenParams::smstitle(), "收件箱"); // not "办公短信"
    EXPECT_EQ(MessageScreenParams::commandType(), "receive_box");
    EXPECT_EQ(MessageScreenParams::sendType(), "4"); // left from the previous hand-over
    // Opening the entry resets the counter named by its `counterKey`, from 3 to 0. The key stays
    // present with the integer 0 and is not removed.
    EXPECT_EQ(defaults.objectForKey("jobmsg_count"), Json(0));

    // In the parent-teacher boxes a teacher's inbox and a parent's outbox hold category "2".
    const Writes teacherIn{{"commandType", "receive_box"}, {"smstype", "2"}};
    const Writes parentIn{{"commandType", "receive_box"}, {"smstype", "8"}};
    const Writes teacherOut{{"commandType", "send_box"}, {"smstype", "8"}};
    const Writes parentOut{{"commandType", "send_box"}, {"smstype", "2"}};
    // The first argument is the menu position: 1 opens the inbox, 2 the outbox and 0 the compose
    // screen. For the two boxes the user type swaps the category, so type "1" reads "2" in the
    // inbox and "8" in the outbox, and type "3" the reverse.
    EXPECT_EQ(MessageScreenParams::boxMenu(1, "1").writes, teacherIn);
    EXPECT_EQ(MessageScreenParams::boxMenu(1, "3").writes, parentIn);
    EXPECT_EQ(MessageScreenParams::boxMenu(2, "1").writes, teacherOut);
    EXPECT_EQ(MessageScreenParams::boxMenu(2, "3").writes, parentOut);
    // Composing sets no `commandType`, so a box chosen earlier stays in the defaults.
    const Writes write{{"smstitle", "发信息"}, {"smstype", "2"}, {"sendType", "1"}, {"flash_famNum", "1"}};
    EXPECT_EQ(MessageScreenParams::boxMenu(0, "3").writes, write);
    const Writes officeOut{{"smstitle", "发件箱"}, {"smstype", "1"}, {"commandType", "send_box"}};
    // The office outbox keeps category "1" and changes only the title and the command. It lists no
    // `sendType` either.
    EXPECT_EQ(MessageScreenParams::officeMenu(2).writes, officeOut);
}

} // namespace
