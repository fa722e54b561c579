/*
 * Exercises the lookup that turns contact numbers into community user ids, against the fixture's
 * fake server. A fill asks for teachers and parents in two requests and publishes one table with a
 * "teacher" and a "parent" entry, which getCommunityWithId then reads. The cases cover a half that
 * fails, replacement by a later fill, a sign-out during a fill, replies held back at the server,
 * and a reply that is in before the caller waits. Replies have to be registered before a call
 * starts, and the published table is the state the cases watch.
 */
#include "CommunityFixture.h"

#include "clients/account/SessionSignOut.h"
#include "platform/foundation/DispatchQueue.h"
#include "support/HeldReply.h"
#include "support/HostileReplies.h"

#include <atomic>

namespace {

class CommunityIdLookupTest : public CommunityTest {
protected:
    // Starts a fill and runs the main loop until it has published its table: a
    // table other than the one before it, never one half without the other.
    std::shared_ptr<const CommunityClient::IdsTable> fill(
        const std::string& teachers, const std::string& parents)
    {
        // Holding the old table keeps it alive, so a new one cannot land at the same address and
        // look unchanged.
        const auto before = client().idsTable();
        client().getgetCommunityIdV2(teachers, parents);
        std::shared_ptr<const CommunityClient::IdsTable> table = before;
        EXPECT_TRUE(MainLoopWait::until(
            "the fill's table", [&] { return (table = client().idsTable()) != before; },
            [&] { return std::to_string(table->size()) + " kinds in the table"; }));
        EXPECT_EQ(table->size(), 2u) << "published whole";
        return table;
    }
};

TEST_F(CommunityIdLookupTest, AFillKeepsTheHalfThatAnsweredAndLooksNumbersUpByTheirKind)
{
    EXPECT_FALSE(client().getCommunityWithId("2001")) << "nothing before the first fill";
    signedInAs("TOK", "3001");
    community.on("api/userinfo.getteacheruserid",
        Json{{"result", 1},
            {"info",
                {{{"number", "2001"}, {"userid", "91"}}, {{"number", 2002}, {"userid", 92}},
                    {{"number", "2003"}}, {{"number", "3009"}, {"userid", "99"}}}}});
    community.on("api/userinfo.getparentuserid",
        [](const auto&) { return testsupport::LoopbackReply::text("<html>down</html>", "text/html", 500); });

    auto table = fill("2001,2002,2003,", "3001,3002,");
    // Four entries minus 2003 leave three, and 3009 is one of them although the lookup below will
    // not find it.
    ASSERT_EQ(table->at("teacher").size(), 3u) << "the element without a user id is left out";
    // The HTML page with status 500 ends the parents' half as an empty list and does not hold back
    // the teachers' half.
    EXPECT_TRUE(table->at("parent").empty());
    EXPECT_EQ(client().getCommunityWithId("2001"), "91");
    EXPECT_EQ(client().getCommunityWithId("2002"), "92");
    EXPECT_FALSE(client().getCommunityWithId("2003"));
    // 3009 is stored under "teacher", but its first digit sends the lookup to the parents' half,
    // which is empty here.
    EXPECT_FALSE(client().getCommunityWithId("3009")) << "a number not beginning with 2 is a parent's";
    EXPECT_FALSE(client().getCommunityWithId(""));

    const auto teacher = community.calls("api/userinfo.getteacheruserid");
    ASSERT_EQ(teacher.size(), 1u);
    EXPECT_TRUE(teacher[0].ok()) << teacher[0].describeProblems();
    EXPECT_EQ(teacher[0].field("numbers"), "2001,2002,2003,");
    // The signed text is name=value pairs run together without a separator, in the order v,
    // access-token, numbers.
    EXPECT_EQ(teacher[0].signingText, "v=1.0access-token=TOKnumbers=2001,2002,2003,");
    EXPECT_EQ(community.calls("api/userinfo.getparentuserid").at(0).field("numbers"), "3001,3002,");

    // The next fill replaces the table as a whole.
    community.on("api/userinfo.getteacheruserid", Json{{"result", 1}, {"info", Json::array()}});
    // This time the teachers' list is empty and the parents' is filled, so 2001 must vanish
    // instead of lingering from the first fill.
    community.on("api/userinfo.getparentuserid",
        Json{{"result", 1}, {"info", {{{"number", "3001"}, {"userid", "81"}}}}});
    fill("2001,", "3001,");
    EXPECT_FALSE(client().getCommunityWithId("2001"));
    EXPECT_EQ(client().getCommunityWithId("3001"), "81");
}

TEST_F(CommunityIdLookupTest, ASignOutEmptiesTheTableAndAFillStillUnderWayPublishesNothing)
{
    signedInAs("TOK", "3001");
    community.on("api/userinfo.getteacheruserid",
        Json{{"result", 1}, {"info", {{{"number", "2001"}, {"userid", "91"}}}}});
    community.on("api/userinfo.getparentuserid", Json{{"result", 1}, {"info", Json::array()}});
    fill("2001,", "3001,");
    ASSERT_EQ(client().getCommunityWithId("2001"), "91");

    SessionSignOut::closeSessions();
    EXPECT_TRUE(client().idsTable()->empty()) << "the numbers were the last user's contacts";
    EXPECT_FALSE(client().getCommunityWithId("2001"));

    // A fill started before the sign-out and answered after it.
    signedInAs("TOK", "3001");
    client().getgetCommunityIdV2("2001,", "3001,");
    SessionSignOut::closeSessions();
    // Each path has one call from the first fill, so a count of two shows that the second fill's
    // requests reached the server. Without this wait the table could be empty simply because
    // nothing had been answered yet.
    ASSERT_TRUE(MainLoopWait::until([&] {
        return community.calls("api/userinfo.getteacheruserid").size() == 2
            && community.calls("api/userinfo.getparentuserid").size() == 2;
    }));
    ASSERT_TRUE(testsupport::settleRequests()); // both halves have ended
    EXPECT_TRUE(client().idsTable()->empty());
}

// Fills whose replies have not come hold no background worker: the work that
// shares those workers (decoding pictures) goes on meanwhile. Three fills are
// more halves than there are workers. The server holds the first lookup it
// reads, and with it (one thread) every other.
TEST_F(CommunityIdLookupTest, FillsAwaitingTheirRepliesHoldNoBackgroundWorker)
{
    signedInAs("TOK", "3001");
    testsupport::HeldReply held;
    for (const char* path : {"api/userinfo.getteacheruserid", "api/userinfo.getparentuserid"})
        community.on(path, [opened = held.opened()](const auto&) {
            opened.wait();
            return testsupport::LoopbackReply::json({{"result", 1}, {"info", Json::array()}});
        });
    for (int i = 0; i < 3; ++i)
        client().getgetCommunityIdV2("2001,", "3001,");
    // One call seen by the server is enough: its thread is then held in the handler, so no fill
    // can finish before release().
    ASSERT_TRUE(MainLoopWait::until([&] { return !community.calls().empty(); }));

    std::atomic<bool> ran{false};
    platform::dispatchBackground([&ran] { ran = true; });
    EXPECT_TRUE(MainLoopWait::until([&] { return ran.load(); })) << "every background worker waits on a reply";
    held.release();
    ASSERT_TRUE(testsupport::settleRequests());
    EXPECT_EQ(client().idsTable()->size(), 2u);
}

TEST_F(CommunityIdLookupTest, AReplyThatArrivesBeforeTheWaitIsNotLost)
{
    signedInAs("TOK", "3001");
    community.on("api/userinfo.getparentuserid",
        Json{{"result", 1}, {"info", {{{"number", "3001"}, {"userid", "81"}}}}});
    // The second argument picks the kind: 1 goes to the parents' path, the one with a reply
    // registered here.
    auto lookup = client().startCommunityIdLookup("3001,", 1);
    ASSERT_TRUE(MainLoopWait::until([&] { return lookup.ended(); }));
    const auto ids = lookup.wait(); // returns at once: the reply came first
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].userid, "81");
}

} // namespace
