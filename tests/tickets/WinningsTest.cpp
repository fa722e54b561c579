// The winnings list against the fake user centre: what it sends, rows on "ret"
// 1, earlier rows kept on another "ret" or a failed transfer, a new request at
// every appearance, and the header's columns.
#include "activity/GotRewardViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "support/LoopbackHttpServer.h"
#include "tickets/TicketFixture.h"

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Signs a user in and answers the screen's requests from the fake user centre. The rows are
// checked twice, in the screen's data and, through rows(), in the table's cells, so a table that
// was not reloaded is noticed.
class WinningsTest : public TicketFixture {
protected:
    void SetUp() override
    {
        TicketFixture::SetUp();
        // These values come back in the request: the phone number as "dn", the user id as "userId"
        // and the user type as "userType", where the stored integer 3 is sent as the string "3".
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("KEY_NOW_TEL", "13900000011");
        defaults.setString("user_id", "3001");
        defaults.setInteger("userType", 3);
        defaults.setString("KEY_ISINTERNET", "1");
        LoginerUtil::setSecret("accessToken_net", "net-token");
        userCenter.on("isMojinEnd", Json{{"ret", 1}});
        userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "101,13,14"}});
    }
    void TearDown() override
    {
        // The token is removed before the base takes down what it set up, so no later test finds
        // this user's token.
        LoginerUtil::setSecret("accessToken_net", std::nullopt);
        TicketFixture::TearDown();
    }

    // One entry of "dataList" with the three values that become a row's columns, in the order
    // activity, time, name.
    static Json prize(const std::string& activity, const std::string& time, const std::string& name)
    {
        return {{"huodongName", activity}, {"jiangpinTime", time}, {"jiangpinName", name}};
    }

    // Gives one string per row with each label's text followed by "|", for example "a|t1|p1|". The
    // order is that of the subviews, so swapped columns would show. The layout comes first so that
    // the cells exist.
    std::vector<std::string> rows(const GotRewardViewController& screen)
    {
        std::vector<std::string> out;
        ui().layout();
        auto& table = *screen.m_table();
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            std::string line;
            if (auto cell = table.cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)))
                for (const auto& view : cell->contentView()->subviews())
                    if (auto label = std::dynamic_pointer_cast<platform::Label>(view);
                        label && label != cell->textLabelPtr())
                        line += label->text() + "|";
            // Added even when the table gives no cell, so the size of the result is always the
            // table's row count.
            out.push_back(line);
        }
        return out;
    }
};

} // namespace

// The cases build on each other, as the point is what remains of earlier rows: starting from one
// row the counts go 1, 1, 2, 0, 1, 0. Only "ret" 1 changes the rows, and it replaces them; sent as
// the string "1" it counts as well. With "ret" 1 a missing list means the same as an empty one.
TEST_F(WinningsTest, RowsFollowRetOneAndStayOtherwise)
{
    userCenter.on("myRewardResult",
        Json{{"ret", 1}, {"dataList", {prize("亲子阅读节", "2026-12-26 10:00:00", "5元星桥礼券")}}});
    auto screen = std::make_shared<GotRewardViewController>();
    show(screen);
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->m_arrData().size() == 1; }));
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"亲子阅读节|2026-12-26 10:00:00|5元星桥礼券|"}));
    EXPECT_EQ(ui().navigationTitle(), "中奖信息");
    const auto sent = userCenter.commands("myRewardResult").at(0);
    EXPECT_TRUE(sent.envelopeOk()) << sent.describeProblems();
    EXPECT_EQ(sent.field("dn"), "13900000011");
    EXPECT_EQ(sent.field("userId"), "3001");
    EXPECT_EQ(sent.field("userType"), "3");

    EXPECT_FALSE(ui().showing("暂无中奖信息"));
    const struct {
        const char* name;
        LoopbackReply reply;
        size_t rows;
    } cases[] = {
        {"ret 0 keeps the rows", LoopbackReply::json(Json{{"ret", 0}, {"dataList", Json::array()}}), 1},
        {"a failed transfer keeps the rows", LoopbackReply::closeConnection(), 1},
        {"ret 1 with two rows",
            LoopbackReply::json(
                Json{{"ret", "1"}, {"dataList", {prize("a", "t1", "p1"), prize("b", "t2", "p2")}}}),
            2},
        {"ret 1 without a list clears them", LoopbackReply::json(Json{{"ret", 1}}), 0},
        {"ret 1 with rows again", LoopbackReply::json(Json{{"ret", 1}, {"dataList", {prize("a", "t1", "p1")}}}),
            1},
        {"ret 1 with an empty list", LoopbackReply::json(Json{{"ret", 1}, {"dataList", Json::array()}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A handler is registered instead of JSON because one case closes the connection without
        // an answer. The reply is copied into it, so it does not depend on the loop variable.
        userCenter.on("myRewardResult", [reply = c.reply](const auto&) { return reply; });
        // Called directly to stand for the screen appearing again, which must start a new request
        // on the same screen object.
        screen->viewWillAppear(false);
        // Must hold at once. Otherwise the wait below would end before any request had been made,
        // and the cases that keep the rows would pass without testing anything.
        ASSERT_TRUE(screen->isLoadingRewards());
        // The answer is in once the screen's request has ended.
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLoadingRewards(); }));
        EXPECT_EQ(screen->m_arrData().size(), c.rows);
        EXPECT_EQ(rows(*screen).size(), c.rows);
        // No prize is said in the panel, not left as a bare panel.
        EXPECT_EQ(ui().showing("暂无中奖信息"), c.rows == 0);
    }
}

// There are no rows here either, but "ret" 0 does not say that the user has won nothing, so the
// text for no prizes must stay away. The test above covers the other side, where "ret" 1 with no
// rows does show it.
TEST_F(WinningsTest, AnAnswerThatFailedSaysNothingAboutPrizes)
{
    userCenter.on("myRewardResult", Json{{"ret", 0}});
    auto screen = std::make_shared<GotRewardViewController>();
    show(screen);
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLoadingRewards(); }));
    EXPECT_TRUE(screen->m_arrData().empty());
    EXPECT_FALSE(ui().showing("暂无中奖信息")) << "no answer is no news of no prize";
}

// Column widths are whole points and the remainder is left over: three columns of 100 use 300 of
// 320, three of 118 use 354 of 375.
TEST_F(WinningsTest, TheHeaderSplitsTheWidthIntoThreeWholeColumns)
{
    EXPECT_EQ(GotRewardViewController::columnWidth(320), 100);
    EXPECT_EQ(GotRewardViewController::columnWidth(375), 118);
    userCenter.on("myRewardResult", Json{{"ret", 1}, {"dataList", Json::array()}});
    auto screen = std::make_shared<GotRewardViewController>();
    show(screen);
    auto title = std::dynamic_pointer_cast<platform::Label>(ui().find("中奖时间"));
    ASSERT_TRUE(title);
    // The middle title begins one column in, so its x and its width are both 100, the column width
    // for 320.
    EXPECT_EQ(title->frame(), platform::Rect(100, 10, 100, 20));
    EXPECT_TRUE(ui().showing("活动名称"));
    EXPECT_TRUE(ui().showing("奖品名称"));
    EXPECT_EQ(screen->m_table()->frame().y(), 84);
}
