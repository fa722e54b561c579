// Pictures of the message boxes, written to the build's screenshots folder to
// be checked by eye: an inbox, an outbox in its selection mode, the search, the
// office box and the searchable favourites.
#include "core/LoginerUtil.h"
#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/FamilySchoolViewController2.h"
#include "familyschool/OfficeMessageViewController.h"
#include "familyschool/SearchViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "support/BuildPaths.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using namespace hs;

using platform::Json;

namespace {

// Opens five message box screens on canned server replies and writes a picture of each. The reply
// built here holds four messages and answers every box the screens ask for. For each screen the
// test first writes the defaults that describe the box, then creates and shows the screen, runs
// the main loop until the four messages are in, and takes the picture. The defaults are shared by
// the whole process, so they must be rewritten before the next screen is made.
Json shotPage()
{
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"王老师", "本周五下午两点召开家长会，请各位家长准时到校，地点在三楼会议室。"},
        {"李老师", "明天的数学作业：练习册第12页到第14页，请家长签字。"},
        {"张校长", "运动会定于下周三举行，请学生穿校服、带水杯。"},
        {"赵老师", "请假条已收到。"},
    };
    Json list = Json::array();
    int id = 400;
    // The id is raised while the first field is built, and the fields of a braced list are
    // evaluated left to right, so the timestamp sees the next value. The first row has msg_id 400
    // and day 06-11, the last 403 and 06-14. Swapping the fields would shift the dates.
    for (const auto& [sender, content] : rows)
        list.push_back({{"msg_id", std::to_string(id++)}, {"content", content},
            {"timestamp", "06-1" + std::to_string(id % 10) + " 08:30"}, {"sendername", sender},
            {"receiver", "三年级二班 李明家长,王芳家长,陈晨家长"}});
    return Json{{"result", "1"}, {"desc", ""}, {"msglist", list}};
}

class BoxScreenshotsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        // With the clock and the time zone fixed, dates drawn from them come out the same on every
        // run and machine.
        platform::WallClock::set(1781496000);
        LoginerUtil::setSecret("accessToken", std::string("shot-token"));
        // One page serves all three boxes, so the pictures differ by screen and not by content.
        for (const char* box : {"receive_box", "send_box", "fav_box"})
            terminal.on(box, shotPage());
    }
    void TearDown() override
    {
        // Clock and zone are set for the whole process; without this, tests run later would
        // inherit them.
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
    }
    // Writes the four defaults that stand for the choice of a box. All four are replaced on each
    // call, so nothing is left over from the screen before.
    void hand(
        const std::string& type, const std::string& smstype, const std::string& box, const std::string& label)
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("type", type);
        defaults.setString("smstype", smstype);
        defaults.setString("commandType", box);
        defaults.setString("smstitle", label);
    }
    void shoot(const std::string& name)
    {
        ui().finishAnimations();
        const std::filesystem::path folder = testsupport::screenshotDirectory();
        const std::string path = (folder / name).string();
        // Layout comes last before drawing, so that changes made by the finished animations are in
        // the picture.
        ui().layout();
        ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, path, 2)) << path;
        // Reading the file back shows it holds an image that can be decoded; its size is not
        // checked here.
        EXPECT_NE(platform::Image::fromFile(path), nullptr);
    }
};

TEST_F(BoxScreenshotsTest, InboxOutboxSearchOfficeAndFavourites)
{
    hand("3", "3", "receive_box", "通知公告");
    auto inbox = std::make_shared<FamilySchoolViewController>();
    inbox->setTitle("通知公告");
    show(inbox);
    // Four is the number of rows in the canned page. The loading flag is awaited too, so the
    // picture isn't taken while the screen still counts itself as loading.
    ASSERT_TRUE(MainLoopWait::until([&] { return inbox->tablist().size() == 4 && !inbox->loading(); }));
    shoot("boxes-inbox.png");

    hand("1", "6", "send_box", "已发作业");
    auto outbox = std::make_shared<FamilySchoolViewController>();
    outbox->setTitle("已发作业");
    show(outbox);
    ASSERT_TRUE(MainLoopWait::until([&] { return outbox->tablist().size() == 4 && !outbox->loading(); }));
    // The table must have laid out its rows before one of its cells can be asked for.
    ui().layout();
    auto cell = std::dynamic_pointer_cast<FamilySchoolTableViewBaseCell>(
        outbox->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, 1}));
    ASSERT_NE(cell, nullptr);
    UiDriver driver = ui();
    // The long press turns the selection mode on, which is checked before the row's select button
    // is tapped. The picture then shows the mode with one row touched.
    UiMotion(driver).longPress(*cell, 1.0);
    ASSERT_TRUE(outbox->isSelecting());
    ASSERT_TRUE(ui().tap(*cell->selectButton()));
    shoot("boxes-outbox-selecting.png");

    hand("3", "3", "receive_box", "通知公告");
    auto search = std::make_shared<SearchViewController>();
    search->setTitle("通知公告");
    show(search);
    search->searchBar()->setText("家长");
    search->doSearch();
    // The canned reply is the same for any search word, so four rows show that the answer arrived
    // and not that the word matched.
    ASSERT_TRUE(MainLoopWait::until([&] { return search->tablist().size() == 4; }));
    ui().runPending();
    shoot("boxes-search.png");

    // The office screen reads the same receive_box reply as the inbox, under another type pair.
    // The label stored here and the title set below differ.
    hand("1", "1", "receive_box", "收件箱");
    auto office = std::make_shared<OfficeMessageViewController>();
    office->setTitle("办公短信");
    show(office);
    ASSERT_TRUE(MainLoopWait::until([&] { return office->tablist().size() == 4 && !office->loading(); }));
    shoot("boxes-office.png");

    hand("3", "2", "fav_box", "收藏夹");
    auto favourites = std::make_shared<FamilySchoolViewController2>();
    favourites->setTitle("收藏夹");
    show(favourites);
    ASSERT_TRUE(
        MainLoopWait::until([&] { return favourites->records().size() == 4 && !favourites->isLoading(); }));
    // Runs work still queued on the main loop after the records are in, so that the picture
    // includes it.
    ui().runPending();
    shoot("boxes-favourites.png");
}

} // namespace
