/*
 * Checks the two child-position calls, current positions and history, from request text to parsed
 * records. The client pads the text, enciphers it and sends it as the one query parameter; the
 * fake server makes it readable again as positionText, which the cases compare with the input. The
 * signed-in session, set through LoginerUtil, travels separately in a header. Results come back
 * through run() as a list or as an error whose kind tells an unreadable reply from a failed
 * transport.
 */
#include "CommunityFixture.h"

#include "core/CommunitySigning.h"
#include "core/LoginerUtil.h"

namespace {

class CommunityPositionsTest : public CommunityTest { };

// Mixes latitude as text with longtitude as a number, and has reportDate but no createDate, so
// both the conversion to text and the empty default show.
Json positionEntry(int childId, const std::string& name)
{
    return {{"child_id", childId}, {"child_dn", "1580000" + std::to_string(childId)}, {"child_name", name},
        {"latitude", "30.27"}, {"longtitude", 120.15}, {"reportDate", "2026-09-12 07:40:00"}};
}

TEST_F(CommunityPositionsTest, TheRequestTextTravelsPaddedAndEncipheredAsTheOnlyParameter)
{
    community.on("api/getpositions", Json::array({positionEntry(4001, "李小明"), {{"child_id", 4002}}}));
    community.on("api/getchildpositions", Json::array());
    struct Case {
        std::string text;
        size_t padded;
    };
    // 11 characters pad to 16, 25 to 32, a Chinese name to whole blocks.
    for (const Case& c : {Case{"13900000011", 16}, Case{std::string(25, 'x'), 32}, Case{"李小明家长", 32}}) {
        // The name is five characters and 15 bytes in UTF-8 yet must come to 32, so rounding the
        // byte count up to 16 is not the rule here.
        SCOPED_TRACE(c.text);
        auto positions
            = run<std::vector<PositionModel>>([&](auto done) { client().getPositions(c.text, done); });
        ASSERT_TRUE(positions && positions->ok());
        ASSERT_EQ(positions->value().size(), 1u) << "the entry without a name is left out";
        EXPECT_EQ(positions->value()[0].child_name, "李小明");
        EXPECT_EQ(positions->value()[0].longtitude, "120.15");
        EXPECT_EQ(positions->value()[0].createDate, "");
        const auto call = community.lastCall();
        EXPECT_TRUE(call.ok()) << call.describeProblems();
        EXPECT_EQ(call.positionText.size(), c.padded);
        EXPECT_EQ(call.positionText.substr(0, c.text.size()), c.text);
        EXPECT_EQ(call.request.query.size(), 1u);
    }
    auto history = run<std::vector<PositionModel>>(
        [&](auto done) { client().getPositionHistory("158000004001|2026-09-12|20", done); });
    ASSERT_TRUE(history && history->ok());
    EXPECT_TRUE(history->value().empty());
    EXPECT_EQ(community.lastCall().path, "api/getchildpositions");
    // The 26 characters get six trailing spaces to reach 32.
    EXPECT_EQ(community.lastCall().positionText, "158000004001|2026-09-12|20      ");
}

TEST_F(CommunityPositionsTest, AReplyThatIsNoListAndAnOverlongTextStillComplete)
{
    community.on("api/getpositions", Json{{"result", 0}, {"desc", "没有位置"}});
    auto positions
        = run<std::vector<PositionModel>>([&](auto done) { client().getPositions("parent", done); });
    ASSERT_TRUE(positions && !positions->ok());
    EXPECT_TRUE(positions->error().isUnreadable());

    const size_t before = community.calls().size();
    // The text is 37 characters, past the largest padded size above, so the call must end in an
    // error through its callback while the server's call count stays put.
    positions = run<std::vector<PositionModel>>(
        [&](auto done) { client().getPositionHistory("158000004001|2026-09-12|20|extra-text", done); });
    ASSERT_TRUE(positions && !positions->ok());
    EXPECT_EQ(community.calls().size(), before) << "nothing is sent without a sig";

    community.on("api/getpositions",
        [](const auto&) { return testsupport::LoopbackReply::text("down", "text/plain", 503); });
    positions = run<std::vector<PositionModel>>([&](auto done) { client().getPositions("parent", done); });
    ASSERT_TRUE(positions && !positions->ok());
    // A 503 counts as a transport failure, unlike the well-formed reply of the wrong shape above,
    // which is unreadable.
    EXPECT_TRUE(positions->error().isTransport());
}

// The "sig" is the client's fixed key: the signed-in user's service session goes
// with both calls in a header, the query unchanged, and no header without one.
TEST_F(CommunityPositionsTest, BothCallsCarryTheSignedInSessionInAHeader)
{
    community.on("api/getpositions", Json::array());
    community.on("api/getchildpositions", Json::array());
    const auto both = [&] {
        EXPECT_TRUE(
            run<std::vector<PositionModel>>([&](auto done) { client().getPositions("陈家长", done); }));
        EXPECT_TRUE(run<std::vector<PositionModel>>(
            [&](auto done) { client().getPositionHistory("158000004003|2026-09-12|20", done); }));
    };
    LoginerUtil::setSecret("accessToken", std::string("session-of-the-parent"));
    both();
    // Clearing the session between the two rounds makes calls 0 and 1 carry it and calls 2 and 3
    // go without.
    LoginerUtil::setSecret("accessToken", std::nullopt);
    both();
    const auto calls = community.calls();
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].path);
        EXPECT_TRUE(calls[i].ok()) << calls[i].describeProblems();
        EXPECT_EQ(calls[i].request.header(CommunitySigning::kPositionSessionHeader),
            i < 2 ? "session-of-the-parent" : "");
        // header() gives an empty string for an absent header too, so it takes hasHeader() to show
        // that none was sent.
        EXPECT_EQ(calls[i].request.hasHeader(CommunitySigning::kPositionSessionHeader), i < 2);
    }
}

} // namespace
