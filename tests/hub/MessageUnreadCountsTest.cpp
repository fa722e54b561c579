// The unread counters go down once per message read, whatever the order in
// which messages are opened, and the per-user copies follow.
#include "clients/familyschool/MessageUnreadCounts.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

std::string unreadPerUserKey(const std::string& counter)
{
    return counter + LoginerUtil::currentUserId().value_or("");
}

TEST(MessageUnreadCountsTest, EachMessageLowersItsCounterOnce)
{
    Global& g = Global::shareInstance();
    g.homework_count = "3";
    g.notice_count = "5";
    const struct {
        const char* familyType;
        const char* msgId;
        bool lowered;
        const char* homework;
    } steps[] = {
        {"JTZY", "11", true, "2"},
        {"JTZY", "11", false, "2"},
        {"JTZY", "12", true, "1"},
        // Back to the first message: already counted.
        {"JTZY", "11", false, "1"},
        // The parent-teacher messages have no counter.
        {"", "13", false, "1"},
        {"JTZY", "14", true, "0"},
        {"JTZY", "15", false, "0"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.familyType) + " " + s.msgId);
        EXPECT_EQ(MessageUnreadCounts::lowerForBox(s.familyType, s.msgId), s.lowered);
        EXPECT_EQ(g.homework_count, s.homework);
        EXPECT_EQ(g.checkcheckId, s.msgId);
    }
    EXPECT_EQ(g.notice_count, "5");
    // The same id in another box's counter is another message.
    EXPECT_TRUE(MessageUnreadCounts::lowerForBox("TZGG", "11"));
    EXPECT_EQ(g.notice_count, "4");
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey(unreadPerUserKey("notice_count")), "4");
    EXPECT_EQ(defaults.stringForKey(unreadPerUserKey("homework_count")), "0");
}

TEST(MessageUnreadCountsTest, OfficeMessagesLowerTheOfficeCountOnlyFromTheOfficeEntry)
{
    Global& g = Global::shareInstance();
    g.jobmsg_count = "2";
    EXPECT_FALSE(MessageUnreadCounts::lowerForOffice("", "7"));
    EXPECT_EQ(g.checkcheckIdone, "7");
    EXPECT_EQ(g.jobmsg_count, "2");
    EXPECT_TRUE(MessageUnreadCounts::lowerForOffice("BGDX", "8"));
    EXPECT_FALSE(MessageUnreadCounts::lowerForOffice("BGDX", "8"));
    EXPECT_EQ(g.jobmsg_count, "1");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(unreadPerUserKey("jobmsg_count")), "1");
}

} // namespace
