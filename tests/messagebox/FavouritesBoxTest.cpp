// The searchable favourites box: plain first pages of 25 on every appearance,
// the search key on a search, further pages of 20 without it.
#include "core/LoginerUtil.h"
#include "familyschool/FamilySchoolViewController2.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SearchBar.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;

using platform::Json;
using testsupport::ServiceCommand;

namespace {

// Builds one page whose ids count up from firstId, so the last id is firstId + count - 1: ten
// records from 100 end at 109, the id the next page request has to carry.
Json favouritesPage(int count, int firstId)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(
            {{"msg_id", std::to_string(firstId + i)}, {"content", "收藏" + std::to_string(firstId + i)},
                {"sendername", "周老师"}, {"timestamp", "06-01"}});
    return Json{{"result", 1}, {"desc", ""}, {"msglist", list}};
}

// The box is created with the fixture, before SetUp stores the defaults, so the values under test
// have to be read when the screen is shown. Tests steer the replies through the two counts.
class FavouritesBoxTest : public ScreenTest {
protected:
    void SetUp() override
    {
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        platform::WallClock::set(1781496000);
        LoginerUtil::setSecret("accessToken", std::string("fav-token"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("smstype", "2");
        defaults.setString("commandType", "fav_box");
        // The reply is chosen by the request itself: msgid "0" asks for a first page, any other id
        // for a further one. The counts are read through `this` at each request, so a test changes
        // the next reply by assigning firstCount or nextCount, without registering again.
        terminal.on("fav_box", [this](const ServiceCommand& command) {
            return testsupport::LoopbackReply::json(command.field("msgid") == "0"
                    ? favouritesPage(firstCount, 100)
                    : favouritesPage(nextCount, 900));
        });
    }
    void TearDown() override
    {
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
    }
    // `count` is the total of fav_box requests since the test began, not the number of new ones.
    // Waiting for the box to stop loading as well means the reply has been taken in before the
    // records are looked at.
    ServiceCommand lastRequest(size_t count)
    {
        EXPECT_TRUE(MainLoopWait::until(
            [&] { return terminal.commands("fav_box").size() >= count && !box->isLoading(); }));
        ui().runPending();
        return terminal.commands("fav_box").back();
    }

    int firstCount = 10;
    int nextCount = 3;
    std::shared_ptr<FamilySchoolViewController2> box = std::make_shared<FamilySchoolViewController2>();
};

TEST_F(FavouritesBoxTest, PagesAndSearchKeys)
{
    show(box);
    ServiceCommand first = lastRequest(1);
    EXPECT_EQ(terminal.commands("fav_box").size(), 1u) << "one first page per appearance";
    EXPECT_EQ(first.field("query_type"), "2");
    EXPECT_EQ(first.field("msgid"), "0");
    EXPECT_EQ(first.field("page_size"), "25");
    EXPECT_EQ(first.field("keystring"), "");
    EXPECT_EQ(first.field("month"), "202606");
    ASSERT_EQ(box->records().size(), 10u);
    EXPECT_TRUE(box->hasMorePages()) << "10 records expect more";

    box->loadNextPage();
    ServiceCommand next = lastRequest(2);
    // The first page held ids 100 to 109, so the request continues from 109.
    EXPECT_EQ(next.field("msgid"), "109");
    EXPECT_EQ(next.field("page_size"), "20");
    EXPECT_EQ(box->records().size(), 13u);
    // A short further page is not the last: paging goes on until a page comes back empty.
    EXPECT_TRUE(box->hasMorePages()) << "3 records on a further page";
    EXPECT_FALSE(ui().showsOverlayText(FamilySchoolViewController2::kNoMoreText));
    nextCount = 0;
    box->loadNextPage();
    // The further page brought 900 to 902. Its last id is sent, which shows that the position
    // follows the appended records and not the first page.
    EXPECT_EQ(lastRequest(3).field("msgid"), "902");
    EXPECT_EQ(box->records().size(), 13u);
    EXPECT_FALSE(box->hasMorePages());
    EXPECT_TRUE(ui().showsOverlayText(FamilySchoolViewController2::kNoMoreText));
    // With paging ended this call must send nothing, so there is no request to wait for; pending
    // work is run and the total stays at three.
    box->loadNextPage();
    ui().runPending();
    EXPECT_EQ(terminal.commands("fav_box").size(), 3u) << "nothing asked after the empty page";

    box->searchBar()->setText("abc");
    box->searchBarSearchButtonClicked(*box->searchBar());
    ServiceCommand searched = lastRequest(4);
    EXPECT_EQ(searched.field("keystring"), "abc");
    EXPECT_EQ(searched.field("msgid"), "0");
    EXPECT_EQ(searched.field("page_size"), "25");
    EXPECT_EQ(box->records().size(), 10u) << "a search replaces the appended list";

    // Coming back to the screen reads the plain first page while the bar keeps its text.
    box->viewWillAppear(false);
    ServiceCommand again = lastRequest(5);
    EXPECT_EQ(again.field("keystring"), "");
    EXPECT_EQ(box->searchBar()->text(), "abc");

    // Nine is the largest first page that ends paging, one below the ten that offered more above.
    firstCount = 9;
    box->viewWillAppear(false);
    lastRequest(6);
    EXPECT_FALSE(box->hasMorePages()) << "9 records expect no more";
}

TEST_F(FavouritesBoxTest, ARefusedPageKeepsTheListAndShowsTheReason)
{
    show(box);
    lastRequest(1);
    // Replaces the fixture's handler after the good first page is in, so the ten records it left
    // are what the refusal must not wipe.
    terminal.on("fav_box", Json{{"result", "0"}, {"desc", "收藏夹暂不可用"}});
    box->viewWillAppear(false);
    lastRequest(2);
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    EXPECT_EQ(ui().topAlert()->title(), "获取数据失败");
    EXPECT_EQ(ui().topAlert()->message(), "收藏夹暂不可用");
    EXPECT_EQ(box->records().size(), 10u);
}

TEST_F(FavouritesBoxTest, AnEmptyBoxEndsTheSpinnerAndSaysSo)
{
    firstCount = 0;
    show(box);
    lastRequest(1);
    ui().advance(1);
    EXPECT_TRUE(ui().overlays().empty()) << "no row is drawn to end the overlay";
    EXPECT_TRUE(ui().shows("暂无数据"));
    // Below the search bar, not under it.
    auto empty = ui().find("暂无数据");
    // Stops here when the text is not found, since the next line reads its frame.
    ASSERT_TRUE(empty);
    EXPECT_GE(empty->frame().y(), FamilySchoolViewController2::kSearchViewHeight);
}

} // namespace
