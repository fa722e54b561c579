// The message search against the fake terminal: nothing before the first
// search, the keyword rules, pages of 10 then 20, the month, and the opener's
// own list left alone until the search goes back.
#include "core/LoginerUtil.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/SearchViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "widgets/TSLocateView.h"

#include <gtest/gtest.h>
#include "platform/ui/Keyboard.h"
#include "platform/ui/SystemKeysView.h"

#include <nlohmann/json.hpp>

using namespace hs;

using platform::Json;
using testsupport::ServiceCommand;

namespace {

// Runs the search screen against scripted replies and checks both the commands it sends and the
// rows it keeps. The fixture pins the clock and time zone, so the month sent is known, and answers
// the inbox command by its keyword: a search gets ids from 500 or 600, the ordinary list gets ids
// from 100. Ids therefore tell which request filled a list. The box and category pass through the
// user defaults, which must be set before the screen opens. Requests are counted per box, and
// replies arrive through the main loop, so the tests wait for them.
constexpr double kSearchNow = 1781496000; // 2026-06-15

// Builds a successful reply whose ids run upwards from firstId: searchPage(10, 500) holds 500 to
// 509. A count of 0 is still a success, with an empty list, which is how the "no data" notice is
// reached.
Json searchPage(int count, int firstId)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(
            {{"msg_id", std::to_string(firstId + i)}, {"content", "结果" + std::to_string(firstId + i)},
                {"timestamp", "2026-06-02 09:00"}, {"sendername", "赵老师"}, {"receiver", "家长"}});
    return Json{{"result", "1"}, {"desc", ""}, {"msglist", list}};
}

class MessageSearchTest : public ScreenTest {
protected:
    void SetUp() override
    {
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        platform::WallClock::set(kSearchNow);
        LoginerUtil::setSecret("accessToken", std::string("search-token"));
        // The handler runs for each request and reads searchCount at that moment, so a test can
        // change the size of the next page between two requests. It ignores the page_size asked
        // for; the tests check that field on the recorded command instead.
        terminal.on("receive_box", [this](const ServiceCommand& command) {
            const bool searching = !command.field("keystring").empty();
            return testsupport::LoopbackReply::json(searching
                    ? searchPage(searchCount, command.field("msgid") == "0" ? 500 : 600)
                    : searchPage(2, 100));
        });
    }
    void TearDown() override
    {
        // The clock and the time zone are process-wide settings and would otherwise carry over
        // into later tests.
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
    }

    // Counts ordinary list loads as well as searches, as both use the same command.
    size_t requests() const { return terminal.commands("receive_box").size(); }

    std::shared_ptr<SearchViewController> openSearch(const std::string& smstype, const std::string& box)
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("smstype", smstype);
        defaults.setString("commandType", box);
        auto search = std::make_shared<SearchViewController>();
        show(search);
        return search;
    }
    // requestsAfter is the total expected since the test began, not an increase. A failed ASSERT
    // leaves only this helper, and the caller goes on. The wait ends once the request is recorded,
    // so callers wait separately for the rows.
    void search(SearchViewController& screen, const std::string& keyword, size_t requestsAfter)
    {
        screen.searchBar()->setText(keyword);
        screen.doSearch();
        ASSERT_TRUE(MainLoopWait::until([&] { return requests() >= requestsAfter; }));
        ui().runPending();
    }

    int searchCount = 10;
};

TEST_F(MessageSearchTest, NothingIsAskedBeforeTheFirstSearchAndAnEmptyKeywordIsRefused)
{
    auto screen = openSearch("3", "receive_box");
    ui().runPending();
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(screen->tablist().empty());
    EXPECT_TRUE(screen->searchBar()->isFirstResponderInside()) << "the field is not focused";
    // Focused as it loaded, before it was in the window: the keys came with it.
    EXPECT_TRUE(platform::Keyboard::sharedKeyboard().isVisible());
    EXPECT_TRUE(ui().findType<platform::SystemKeysView>()) << "no keys show until the field is tapped";
    // The month shown comes from the pinned clock, not from a choice by the user.
    EXPECT_EQ(screen->monthLabel()->text(), "2026 - 06月");

    screen->doSearch();
    EXPECT_TRUE(ui().showsOverlayText("输入不可为空"));
    ui().runPending();
    EXPECT_EQ(requests(), 0u);
    // The keyboard's own search key keeps the field focused to type the
    // keyword; the header's button puts the keyboard away first.
    EXPECT_TRUE(screen->searchBar()->isFirstResponderInside());
    // Both refusals show the same text, so time moves on between them; otherwise the first notice
    // could satisfy the second check.
    ui().advance(2);
    ASSERT_TRUE(ui().tapId("searchButton"));
    EXPECT_TRUE(ui().showsOverlayText("输入不可为空"));
    EXPECT_FALSE(screen->searchBar()->isFirstResponderInside());
    ui().runPending();
    EXPECT_EQ(requests(), 0u);
}

TEST_F(MessageSearchTest, ASearchAsksTenThenPagesOfTwentyInTheMonth)
{
    auto screen = openSearch("3", "receive_box");
    search(*screen, "运动会", 1);
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->tablist().size() == 10; }));
    ServiceCommand first = terminal.commands("receive_box").back();
    EXPECT_EQ(first.field("keystring"), "运动会");
    EXPECT_EQ(first.field("msgid"), "0");
    EXPECT_EQ(first.field("page_size"), "10");
    EXPECT_EQ(first.field("month"), "202606");
    EXPECT_EQ(first.field("query_type"), "3");
    // Rows count from 0, so the ten results are rows 0 to 9 and row 10 is the extra one that
    // offers more. It has to be scrolled into view before it can be found and tapped.
    screen->tableView()->scrollToRowAtIndexPath(
        platform::IndexPath{0, 10}, platform::TableViewScrollPosition::Bottom, false);
    ui().layout();
    EXPECT_TRUE(ui().shows("点击加载更多"));
    EXPECT_GT(screen->tablist()[9].totalheight, 0) << "rows shown measured without the opener";

    // A short second page: 10 + 4 = 14 rows shows that it is appended rather than replacing the
    // first.
    searchCount = 4;
    ASSERT_TRUE(ui().tap("点击加载更多"));
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->tablist().size() == 14; }));
    ServiceCommand further = terminal.commands("receive_box").back();
    // The next page is asked for by the id of the last row held: ten rows from 500 end at 509.
    EXPECT_EQ(further.field("msgid"), "509");
    EXPECT_EQ(further.field("page_size"), "20");
    EXPECT_EQ(further.field("keystring"), "运动会");

    // A new month keeps the results until the next search, which starts over.
    ASSERT_TRUE(ui().tapId("monthButton"));
    const auto& sheet = TSLocateView::getInstance();
    // Picker rows count from 0, so row 4 of the month column is the fifth month.
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(4, 1)); // May
    sheet->locate();
    ui().runPending();
    EXPECT_EQ(screen->tablist().size(), 14u);
    EXPECT_EQ(requests(), 2u);
    // The reply to the new search is empty, so an emptied list proves that the 14 old rows were
    // dropped and not added to.
    searchCount = 0;
    search(*screen, "运动会", 3);
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->tablist().empty(); }));
    EXPECT_EQ(terminal.commands("receive_box").back().field("month"), "202605");
    EXPECT_EQ(terminal.commands("receive_box").back().field("msgid"), "0");
    EXPECT_TRUE(ui().showsOverlayText("没有相关数据"));
}

TEST_F(MessageSearchTest, TheCategoryOfATeachersRepliesIsSearchedAsTwoInTheInboxOnly)
{
    struct CategoryCase {
        std::string box;
        std::string sent;
    };
    // The inbox sends category 7 as 2, while the outbox sends the 7 unchanged.
    for (const CategoryCase& c : {CategoryCase{"receive_box", "2"}, CategoryCase{"send_box", "7"}}) {
        SCOPED_TRACE(c.box);
        terminal.on(c.box, searchPage(1, 900));
        auto screen = openSearch("7", c.box);
        // Counted after the screen opens, so only a command sent by this search can end the wait.
        const size_t before = terminal.commands(c.box).size();
        screen->searchBar()->setText("请假");
        screen->doSearch();
        ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands(c.box).size() > before; }));
        EXPECT_EQ(terminal.commands(c.box).back().field("query_type"), c.sent);
    }
}

TEST_F(MessageSearchTest, TheOpenersListStaysItsOwnAndReloadsWhenTheSearchGoesBack)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("type", "3");
    defaults.setString("smstype", "3");
    defaults.setString("commandType", "receive_box");
    defaults.setString("smstitle", "通知公告");
    auto box = std::make_shared<FamilySchoolViewController>();
    box->setTitle("通知公告");
    show(box);
    // This load is the first request, which makes the search below the second and the reload on
    // going back the third.
    ASSERT_TRUE(MainLoopWait::until([&] { return box->tablist().size() == 2 && !box->loading(); }));

    ASSERT_TRUE(ui().tapId("searchButton"));
    ui().finishAnimations();
    auto screen = ui().topScreenAs<SearchViewController>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "通知公告");
    search(*screen, "春游", 2);
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->tablist().size() == 10; }));
    EXPECT_EQ(box->tablist().size(), 2u) << "the search's results stay on the search";
    // Id 100 belongs to the ordinary reply; a search result would start at 500.
    EXPECT_EQ(box->tablist().front().msg_id, "100");

    screen->onBack();
    ui().finishAnimations();
    // Exactly three requests: going back reloads the opener's list once. The empty keyword and
    // msgid "0" below show that it is a fresh first page and not a continuation of the search.
    ASSERT_TRUE(MainLoopWait::until([&] { return requests() == 3 && !box->loading(); }));
    EXPECT_EQ(navigation->topViewController(), box);
    EXPECT_EQ(terminal.commands("receive_box").back().field("keystring"), "");
    EXPECT_EQ(terminal.commands("receive_box").back().field("msgid"), "0");
}

} // namespace
