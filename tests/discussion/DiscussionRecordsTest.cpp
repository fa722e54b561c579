// The discussion records: pages of both generations with null and missing
// lists, forwards told by their "o_id", the second generation's trimmed times
// and its count text following the counts.
#include "clients/discussion/TalkCommentList.h"
#include "clients/discussion/TalkList.h"
#include "clients/discussion/TwiterList.h"
#include "clients/discussion/TwitterCommentList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Feeds hand-written JSON to the record types and compares the fields they produce, with no screen
// or terminal involved. The page types all read their entries from "msglist", while single posts
// are built straight from one object. The cases centre on loosely typed input: numbers beside
// strings, null beside absent keys, and values derived while reading.
TEST(DiscussionRecordsTest, PagesReadNullAndMissingListsAsEmptyAndKeepTheResult)
{
    for (const bool nullList : {true, false}) {
        SCOPED_TRACE(nullList ? "null" : "missing");
        Json reply = {{"result", 0}, {"desc", "无数据"}};
        // An explicit null is a different input from an absent key, and both must end as an empty
        // list.
        if (nullList)
            reply["msglist"] = nullptr;
        const TwiterList first = TwiterList::fromDict(reply);
        // The number 0 is kept as the text "0", so results are compared as strings.
        EXPECT_EQ(first.result, "0");
        EXPECT_EQ(first.desc, "无数据");
        EXPECT_TRUE(first.twiterList.empty());
        EXPECT_TRUE(TwitterCommentList::fromDict(reply).twitterCommentList.empty());
        EXPECT_TRUE(TalkList::fromDict(reply).list.empty());
        EXPECT_TRUE(TalkCommentList::fromForwardDict(reply).forwards.empty());
    }
    // One id is a number and the other a string, and both read as text. The first entry has a
    // forwarded picture yet is no forward, because its "o_id" is "0"; the second names post "12"
    // and is one.
    const Json page = {{"result", 1},
        {"msglist", Json::array({Json{{"id", 12}, {"o_id", "0"}, {"o_imgurl", "http://x/o.jpg"}},
                        Json{{"id", "13"}, {"o_id", "12"}, {"userName", "甲"}}})}};
    const TwiterList first = TwiterList::fromDict(page);
    ASSERT_EQ(first.twiterList.size(), 2u);
    EXPECT_EQ(first.twiterList[0].twid, "12");
    EXPECT_FALSE(first.twiterList[0].isForward());
    EXPECT_TRUE(first.twiterList[1].isForward());
    EXPECT_EQ(first.twiterList[1].username, "甲");
    const TalkCommentList forwards = TalkCommentList::fromForwardDict(page);
    ASSERT_EQ(forwards.forwards.size(), 2u);
    EXPECT_EQ(forwards.forwards[1].m_strUserName, "甲");
}

TEST(DiscussionRecordsTest, SecondGenerationTimesLoseTheirTrailingPointZero)
{
    // The ending goes only when something stands before it: "10.0" becomes "10", but ".0" stays
    // whole. Times without the ending, and the empty one, pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"2014-05-06 10:20:30.0", "2014-05-06 10:20:30"},
        {"10.0", "10"},
        {".0", ".0"},
        {"2014-05-06 10:20:30", "2014-05-06 10:20:30"},
        {"", ""},
    };
    for (const auto& [sent, shown] : cases) {
        SCOPED_TRACE(sent);
        // Both the post's own time and the forwarded one get the same input, so each case checks
        // the two fields alike.
        const TalkInfo post = TalkInfo::fromDict({{"time", sent}, {"o_time", sent}});
        EXPECT_EQ(post.time(), shown);
        EXPECT_EQ(post.o_time(), shown);
    }
    // Comments and forwards keep their time as sent.
    const Json comments = {{"msglist", Json::array({Json{{"time", "10.0"}}})}};
    EXPECT_EQ(TalkCommentList::fromDict(comments).comments.at(0).time, "10.0");
    EXPECT_EQ(TalkCommentList::fromForwardDict(comments).forwards.at(0).m_strTime, "10.0");
}

TEST(DiscussionRecordsTest, TheCountTextFollowsBothCounts)
{
    // One count arrives as a string and the other as a number; the text shows both the same way.
    TalkInfo post = TalkInfo::fromDict({{"comment_count", "5"}, {"forward_count", 3}});
    EXPECT_EQ(post.countText(), "转发(3) 评论(5)");
    // Setting one count rebuilds the text, so 3 becomes 4 while the comment count of 5 is kept.
    post.setForwardCount(std::string("4"));
    EXPECT_EQ(post.countText(), "转发(4) 评论(5)");

    // Without a comment count there is no count text, whatever the forwards.
    const TalkInfo half = TalkInfo::fromDict({{"forward_count", "2"}});
    EXPECT_EQ(half.countText(), "");
    // A null comment count is treated like a missing one, so the forward count of 2 is not shown
    // alone.
    const TalkInfo nulled = TalkInfo::fromDict({{"forward_count", "2"}, {"comment_count", nullptr}});
    EXPECT_EQ(nulled.countText(), "");
}

} // namespace
