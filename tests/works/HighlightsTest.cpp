// The highlights: the event list's date filters, an event's moments and
// works, praise and comments going to the tapped row, the head lookup's
// address and dropped stale heads, the highlight upload, and a moment's
// detail with its masked author, praise line and comments.
#include "activity/JCSJDetailVC.h"
#include "activity/JingCaiCell.h"
#include "activity/JingCaiShunJian.h"
#include "activity/JingCaiShunJianCell.h"
#include "activity/JingCaiShunJianDetailVC.h"
#include "activity/ZuoPingDetailVC.h"
#include "clients/activity/MomentsInfo_sq.h"
#include "core/ServerConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextField.h"
#include "support/FakeCommunityServer.h"
#include "support/HostileReplies.h"
#include "widgets/BorderBtn.h"
#include "widgets/PlaceholderTextView.h"
#include "widgets/QuickInputBar.h"
#include "widgets/TSLocateView.h"
#include "works/WorksFixture.h"

#include <string>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

// Drives the highlight screens through simulated taps against two scripted servers and checks what
// is shown beside what was sent. A test first scripts its answers by command name, then opens a
// screen through a helper that waits for the first load, then acts and waits again before it
// counts commands. The terminal inherited from the fixture answers the lists, details, praise and
// uploads, while the community server answers the head lookups. Answers must be in place before
// the step that asks for them, and command counts run on through a test, so later checks build on
// the loads before them.
class HighlightsTest : public WorksFixture {
protected:
    // One row of a getevents answer, also used to build the event a detail screen opens on. The
    // title goes into both name fields, and every row has the same times, so a cell's time text
    // does not tell two events apart.
    static Json event(int id, const std::string& title)
    {
        return {{"event_id", id}, {"event_type", 2}, {"event_title", title}, {"event_name", title},
            {"event_img", ""}, {"event_addr", "阳光实验小学"}, {"event_substart", "2026-12-01 09:00:00"},
            {"event_subend", "2026-12-01 11:00:00"}, {"event_state", 1}, {"event_detail", ""}, {"event_bill", ""},
            {"event_ticnums", 0}};
    }

    // One row of a getmoments answer. The user id is sent as a string although it is given as a
    // number, and it is the number the head lookup later asks about. The user's name comes from
    // the moment's id, so moment 41 is by 用户41.
    static Json moment(int id, const std::string& title, int userId)
    {
        return {{"moment_id", id}, {"moment_img", ""}, {"moment_user", "用户" + std::to_string(id)},
            {"moment_content", title}, {"moment_video", ""}, {"moment_time", "2026-12-01 10:05:00"},
            {"moment_praises", 2}, {"moment_coms", 1}, {"moment_userid", std::to_string(userId)}};
    }

    // A table that has no refresh header yet counts as not refreshing, so a wait on this does not
    // dereference null.
    static bool refreshing(platform::TableView& table)
    {
        auto header = platform::PullRefreshView::of(table, platform::PullRefreshView::Kind::Header);
        return header && header->isRefreshing();
    }

    std::shared_ptr<JingCaiShunJian> openEvents(const Json& answer)
    {
        terminal.on("getevents", answer);
        auto screen = std::make_shared<JingCaiShunJian>();
        show(screen);
        // The wait ends on rows or on an alert, so a refused list does not run into the time
        // limit. Which of the two came is left to the caller to check.
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->actListArray().empty() || ui().topAlert(); }));
        ui().layout();
        return screen;
    }

    std::shared_ptr<JingCaiShunJianDetailVC> openHighlights(const Json& moments)
    {
        terminal.on("getacts", acts());
        terminal.on("getmoments", moments);
        auto screen = std::make_shared<JingCaiShunJianDetailVC>(ActInfo_sq::fromDict(event(21, "开幕式")));
        show(screen);
        // Three things must have happened: one getmoments sent, the event type chosen from the
        // getacts answer, and rows or an alert shown. Waiting for the rows alone could return
        // before the type is set, which the upload panel's checks read. An empty list without an
        // alert would not end this wait.
        EXPECT_TRUE(MainLoopWait::until([&] {
            return terminal.commands("getmoments").size() == 1 && screen->eventTypeId().has_value()
                && (!screen->jcsjArray().empty() || ui().topAlert());
        }));
        ui().layout();
        return screen;
    }

    // The cast gives null for a cell of another class. Fetch the cell again after a reload instead
    // of keeping an earlier one, since a table may put other cells in its rows.
    static std::shared_ptr<JingCaiShunJianCell> momentCell(JingCaiShunJianDetailVC& screen, int row)
    {
        return std::dynamic_pointer_cast<JingCaiShunJianCell>(
            screen.jingCaiTableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
    }

    // Built anew for each test and, as a member of the derived class, destroyed before the
    // fixture's own parts.
    testsupport::FakeCommunityServer community;
};

} // namespace

// The rows of the table share one screen and run in order, each starting from the dates the
// earlier ones left. The expected number of requests goes from 1 to 2, 2, 3, 4, 5 and 5.
TEST_F(HighlightsTest, TheEventListAsksAtOnceAndTheSameDateDoesNotReloadButAllAlwaysDoes)
{
    auto screen = openEvents(reply({event(21, "开幕式"), event(22, "闭幕式")}));
    EXPECT_EQ(ui().navigationTitle(), "精彩瞬间");
    // Before a date is chosen both time fields are still sent, but empty.
    EXPECT_EQ(terminal.commands("getevents")[0].ownFields(),
        (std::map<std::string, std::string>{{"type", "2"}, {"city_id", "0"}, {"time_start", ""}, {"time_end", ""},
            {"page", "1"}, {"page_size", "25"}}));
    EXPECT_TRUE(ui().overlays().empty());
    const struct {
        bool start;
        const char* answer;
        bool reloads;
        const char* label;
    } cases[] = {
        {true, "20261201", true, "2026年12月01日"},
        {true, "20261201", false, "2026年12月01日"}, // the same date again
        {false, "20261231", true, "2026年12月31日"},
        {false, "全部", true, "全部"},
        {false, "全部", true, "全部"}, // "全部" always reloads
        {true, "", false, "2026年12月01日"}, // a closed sheet
    };
    // Starts at one because opening the screen has already loaded the list once.
    size_t asked = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start ? "start " : "end ") + c.answer);
        // The notification carries only the chosen date, so the tap has to come first: it settles
        // whether the start or the end is being chosen.
        ASSERT_TRUE(ui().tap(c.start ? *screen->startButton() : *screen->endButton()));
        platform::NotificationCenter::defaultCenter().post(TSLocateView::kMonthChangedNotification, std::string(c.answer));
        if (c.reloads)
            ++asked;
        // For a row that must not reload this can be true at once, so it proves nothing there by
        // itself. The pending work is run afterwards and the count compared again, which catches a
        // request that was sent late.
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return terminal.commands("getevents").size() == asked && !refreshing(*screen->tableView()); }));
        ui().runPending();
        EXPECT_EQ(terminal.commands("getevents").size(), asked);
        // The start date is shown in spaceLabel and the end date in timeLabel. After the closed
        // sheet the start keeps its earlier text.
        EXPECT_EQ((c.start ? screen->spaceLabel() : screen->timeLabel())->text(), c.label);
        // The sheet is one shared instance, so it is put away before the next row taps a button.
        TSLocateView::getInstance()->hidden();
    }
    // The last request came from the second 全部, as the closed sheet sent none. 全部 goes out as an
    // empty end time, and the start date chosen four steps earlier is still sent with it.
    const auto last = terminal.commands("getevents").back();
    EXPECT_EQ(last.field("time_start"), "20261201");
    EXPECT_EQ(last.field("time_end"), "");
}

TEST_F(HighlightsTest, ARefusedListEmptiesTheRowsAndATapOpensTheEvent)
{
    auto screen = openEvents(reply({event(21, "开幕式")}));
    auto cell = std::dynamic_pointer_cast<JingCaiCell>(
        screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel->text(), "开幕式");
    EXPECT_EQ(cell->timeLabel->text(), "2026-12-01 09:00:00-2026-12-01 11:00:00");
    // Scripted before the tap, because the screen it opens asks for its moments by itself.
    terminal.on("getmoments", reply({moment(41, "合影", 3001)}));
    ASSERT_TRUE(ui().tap("开幕式"));
    ui().finishAnimations();
    auto detail = ui().topScreenAs<JingCaiShunJianDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->actInfo().m_strEventId, "21");
    // The check below takes whatever alert is on top for the list's refusal, so any left by the
    // detail screen must be answered first.
    while (ui().topAlert())
        ui().answerAlert(0);
    navigation->popViewController(false);
    ui().finishAnimations();

    terminal.on("getevents", reply(Json::array(), 0, "查询失败"));
    // Calls the refresh header's callback directly, in place of a pull on the table.
    screen->headerStartRereshing(*screen->tableView());
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    EXPECT_EQ(ui().topAlert()->message(), "查询失败");
    EXPECT_TRUE(screen->actListArray().empty());
    // The header has to stop after a refusal too, not only after rows arrive.
    EXPECT_TRUE(MainLoopWait::until([&] { return !refreshing(*screen->tableView()); }));
    EXPECT_TRUE(ui().overlays().empty());
}

TEST_F(HighlightsTest, PraiseAndCommentsGoToTheTappedRowsMoment)
{
    // Ties the remote number 3001 to the community user 88.
    community.on("api/userinfo.getuseridsbyremoteids",
        Json{{"result", 1}, {"info", Json::array({{{"userid", 88}, {"number", "3001"}}})}});
    auto screen = openHighlights(reply({moment(41, "开幕式合影", 3001), moment(42, "亲子共读", 3002)}));
    ASSERT_EQ(screen->jcsjArray().size(), 2u);
    auto second = momentCell(*screen, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->index(), 1);
    EXPECT_EQ(second->contentLabel->text(), "亲子共读");
    EXPECT_EQ(second->timeLabel->text(), "12月01日 10:05");

    terminal.on("postworkpraise", Json{{"result", 1}, {"desc", "点赞成功"}});
    // The second row lies below the fold: its button's action, as a tap would send it.
    second->dianZanBtnDown();
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("postworkpraise").size() == 1; }));
    EXPECT_EQ(terminal.commands("postworkpraise")[0].field("moment_id"), "42");
    EXPECT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("点赞成功"); }));
    // A praise that was taken reloads the moments, so the count goes from the opening load's 1 to
    // 2.
    EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("getmoments").size() == 2; }));

    terminal.on("getshowdetail", Json{{"result", 1}, {"desc", ""}, {"msgobject", {{"moment_title", "开幕式合影"}}}});
    terminal.on("getmomentcoms", reply(Json::array()));
    terminal.on("getmomentpraises", reply(Json::array()));
    // Lets the reloaded rows settle before the tap, which takes its button from the cell now in
    // row 0.
    ui().runPending();
    ui().layout();
    ASSERT_TRUE(ui().tap(*momentCell(*screen, 0)->pingLunButton));
    ui().finishAnimations();
    auto detail = ui().topScreenAs<JCSJDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->momentsInfo().m_strmomentId, "41");
    // Coming in by the comment button, rather than by the row, tells the detail to start with its
    // comments.
    EXPECT_TRUE(detail->isDefaultShowComment());
    EXPECT_EQ(ui().navigationTitle(), "精彩瞬间详情");
}

TEST_F(HighlightsTest, APraiseWhileItRunsIsIgnoredAndAnotherMomentsGoesBesideIt)
{
    auto screen = openHighlights(reply({moment(41, "开幕式合影", 3001), moment(42, "亲子共读", 3002)}));
    // The first moment's praise stays unanswered.
    terminal.on("postworkpraise", [](const testsupport::ServiceCommand& command) {
        // Silence keeps the praise of 41 running for the rest of the test, while 42 is answered as
        // usual.
        if (command.field("moment_id") == "41")
            return testsupport::LoopbackReply::silence();
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", "点赞成功"}});
    });
    // The first press must have reached the service before the second is made; only then is the
    // second one a press on a running praise.
    screen->dianBtnDown(0);
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("postworkpraise").size() == 1; }));
    screen->dianBtnDown(0);
    screen->dianBtnDown(1);
    EXPECT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("点赞成功"); }))
        << "the other moment's praise is answered";
    std::vector<std::string> praised;
    for (const auto& command : terminal.commands("postworkpraise"))
        praised.push_back(command.field("moment_id"));
    // The toast can only come from 42, as 41 gets no answer. A repeated press that was not ignored
    // would add another 41 to this list.
    EXPECT_EQ(praised, (std::vector<std::string>{"41", "42"})) << "the second press on a running praise is ignored";
}

TEST_F(HighlightsTest, TheHeadLookupGivesTheAvatarAddressAndAReusedCellDropsTheEarlierHead)
{
    EXPECT_EQ(JingCaiShunJianCell::headAddress("88"),
        ServerConfig::entry(ServerConfig::kCommunityFileBaseURL) + "/avatar/88/big");
    std::atomic<int> lookups{0};
    // Each number gets its own user id, 3001 gives 88 and anything else 99, so the final address
    // shows which lookup it came from.
    community.on("api/userinfo.getuseridsbyremoteids", [&](const testsupport::CommunityCall& call) {
        ++lookups;
        const std::string number = call.field("numbers");
        return testsupport::LoopbackReply::json(
            {{"result", 1}, {"info", Json::array({{{"userid", number == "3001" ? 88 : 99}, {"number", number}}})}});
    });
    auto cell = std::make_shared<JingCaiShunJianCell>();
    cell->configCell(MomentsInfo_sq::fromDict(moment(41, "合影", 3001)), 0);
    // Reused for another moment before the first lookup answers.
    cell->configCell(MomentsInfo_sq::fromDict(moment(42, "共读", 3002)), 1);
    ASSERT_TRUE(MainLoopWait::until(
        [&] { return platform::RemoteImage::url(*cell->iconIV).find("/avatar/") != std::string::npos; }));
    // The first lookup's head would end in /avatar/88/big. The cell now belongs to moment 42 of
    // user 3002, so only the address of 99 may be set.
    EXPECT_EQ(platform::RemoteImage::url(*cell->iconIV), JingCaiShunJianCell::headAddress("99"));
    EXPECT_EQ(cell->momentId(), "42");
}

TEST_F(HighlightsTest, TheWorksTabShowsTilesAndHidesTheUpload)
{
    auto screen = openHighlights(reply({moment(41, "合影", 3001)}));
    EXPECT_TRUE(ui().shows("上传"));
    // The works are asked for when their tab is tapped, so the answer is set just before that.
    terminal.on("getworks", reply(works(5)));
    ASSERT_TRUE(ui().tap(*screen->zuoPingBtn()));
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->zuopingArray().size() == 5; }));
    // The works come in one page of up to 1000, unlike the event list with its pages of 25.
    EXPECT_EQ(terminal.commands("getworks")[0].ownFields(),
        (std::map<std::string, std::string>{{"type", "2"}, {"event_id", "21"}, {"work_type", "0"}, {"page", "1"},
            {"page_size", "1000"}}));
    EXPECT_EQ(screen->selectIndex(), 1);
    // Two tiles share a row: 5 works fill two rows and leave one tile in the third.
    EXPECT_EQ(screen->zuoPingTableView()->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(ui().shows("上传"));
    ui().layout();
    // The detail is refused here on purpose of the check below: the work's id comes from the
    // tapped tile and does not depend on this answer.
    terminal.on("getworkdetail", Json{{"result", 0}, {"desc", ""}});
    ASSERT_TRUE(ui().tap("作品4"));
    ui().finishAnimations();
    auto work = ui().topScreenAs<ZuoPingDetailVC>();
    ASSERT_TRUE(work);
    EXPECT_EQ(work->info().m_strWorkId, "4");
    EXPECT_EQ(ui().navigationTitle(), "作品详情");
    navigation->popViewController(false);
    ui().finishAnimations();
    // Going back to the moments brings the upload button again, so it follows the selected tab and
    // is not removed for good.
    ASSERT_TRUE(ui().tap(*screen->jingcaiBtn()));
    EXPECT_TRUE(ui().shows("上传"));
}

TEST_F(HighlightsTest, TheHighlightUploadSendsThePostshowtimeAndClosesThePanel)
{
    auto screen = openHighlights(reply({moment(41, "合影", 3001)}));
    EXPECT_EQ(screen->huoBtn()->textLabel()->text(), "开幕式");
    // This id comes from the chooser's entry in the getacts answer. It is not the id 21 of the
    // event the screen was opened on, and the upload below sends this 7 as its event_id.
    EXPECT_EQ(screen->eventTypeId(), "7");
    ASSERT_TRUE(ui().tap("上传"));
    ASSERT_TRUE(ui().isOnScreen(*screen->uploadView()));
    // Sending without a file stops at the toast, before any request is made.
    ASSERT_TRUE(ui().tap(*screen->sendButton()));
    EXPECT_TRUE(ui().showsOverlayText("请选择文件"));
    EXPECT_TRUE(terminal.commands("postshowtime").empty());

    ASSERT_TRUE(ui().tap(*screen->fileNameBtn()));
    ui().finishAnimations();
    auto picker = ui().topScreenAs<platform::ImagePickerController>();
    ASSERT_TRUE(picker);
    platform::PickedMedia media;
    media.originalImage = platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 120));
    // Hands the picture over through the picker's callback, as choosing one would.
    screen->didFinishPickingMedia(*picker, media);
    ui().finishAnimations();
    EXPECT_EQ(screen->fileNameBtn()->textLabel()->text(), "public.jpg");
    screen->zuopingDescription()->setText("孩子们的合影");
    terminal.on("postshowtime", Json{{"result", 1}, {"desc", "上传成功"}});
    ASSERT_TRUE(ui().tap(*screen->sendButton()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("上传成功，等待审核！"); }));
    const auto sent = terminal.commands("postshowtime").at(0);
    EXPECT_TRUE(sent.envelopeOk()) << sent.describeProblems();
    EXPECT_EQ(sent.field("event_id"), "7");
    EXPECT_EQ(sent.field("work_name"), "孩子们的合影");
    ASSERT_EQ(sent.request.parts.size(), 1u);
    // The name sent is fixed apart from the one on the button: the panel shows public.jpg while
    // the part is called upload.jpg.
    EXPECT_EQ(sent.request.parts[0].fileName, "upload.jpg");
    EXPECT_EQ(sent.request.parts[0].contentType, "image/jpeg");
    // The panel is taken out of the view tree once the service has accepted the upload, not merely
    // hidden.
    EXPECT_FALSE(screen->uploadView()->superview());
}

TEST_F(HighlightsTest, ATouchOnTheUploadPanelBetweenItsControlsClosesTheKeyboard)
{
    auto screen = openHighlights(reply({moment(41, "合影", 3001)}));
    ASSERT_TRUE(ui().tap("上传"));
    ASSERT_TRUE(ui().tap(*screen->zuopingDescription()));
    // Without this the check after the touch would also pass if the field had never taken the
    // keyboard.
    ASSERT_TRUE(screen->zuopingDescription()->isFirstResponder());
    tapUnder(*screen->huoBtn(), 4); // between the activity chooser and the description
    EXPECT_FALSE(screen->zuopingDescription()->isFirstResponder());
    EXPECT_TRUE(ui().isOnScreen(*screen->uploadView())) << "the panel stays";
    EXPECT_TRUE(terminal.commands("postshowtime").empty());
}

// With the keys up for the description the panel rises whole: its 发送 and 取消
// under the text stay above the keys.
TEST_F(HighlightsTest, ThePanelsButtonsStayAboveTheKeysWhileTheDescriptionIsTyped)
{
    auto screen = openHighlights(reply({moment(41, "合影", 3001)}));
    ASSERT_TRUE(ui().tap("上传"));
    ASSERT_TRUE(ui().tap(*screen->zuopingDescription()));
    ui().finishAnimations();
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    ASSERT_TRUE(keyboard.isVisible());
    const double keysTop = ui().window().bounds().height() - keyboard.frame().height();
    for (const std::string title : {"发送", "取消"}) {
        // The title is found on a view inside the button, so the walk goes up to the button
        // itself. Measuring the text alone would miss a button whose lower edge lies under the
        // keys.
        const platform::View* button = ui().find(title).get();
        while (button && !dynamic_cast<const platform::Button*>(button))
            button = button->superview();
        ASSERT_TRUE(button) << title;
        // Converting to a null view gives window coordinates, the same ones the top of the keys is
        // worked out in.
        const platform::Rect shown = button->convertRectToView(button->bounds(), nullptr);
        EXPECT_LE(shown.maxY(), keysTop) << title;
        EXPECT_GE(shown.y(), 20) << title << " stays below the status bar";
    }
    EXPECT_TRUE(screen->zuopingDescription()->isFirstResponder());
    saveScreenshot("highlights-upload-panel-keys.png");
}

TEST_F(HighlightsTest, TheMomentDetailMasksTheAuthorAndBuildsThePraiseLine)
{
    // One star stands for one hidden character, not for one byte of its encoding. A name of a
    // single character is shown as it is, since hiding it would leave nothing, and an empty name
    // stays empty.
    const struct {
        const char* name;
        const char* masked;
    } authors[] = {{"张三", "*三"}, {"欧阳小明", "**小明"}, {"李", "李"}, {"", ""}};
    for (const auto& c : authors)
        EXPECT_EQ(JCSJDetailVC::maskedAuthor(c.name), c.masked) << c.name;
    // Names are listed while they fit. 张三、李四、王五 is 8 characters with its separators and fits,
    // while 李小明家长、王芳芳 is 9 and does not, so only the first name stays. The number after 等 is one
    // less than the length of the list: 4 names give 3, and 3 give 2. When not even the first name
    // fits, the whole list is counted instead.
    const struct {
        std::vector<std::string> names;
        const char* line;
    } lines[] = {
        {{"李小明家长"}, "李小明家长觉得很赞"}, // one: never "等0人"
        {{"张三", "李四"}, "张三、李四觉得很赞"}, // all named: no count below the names
        {{"张三", "李四", "王五"}, "张三、李四、王五觉得很赞"},
        {{"张三", "李四", "王五", "赵六"}, "张三、李四、王五、等3人觉得很赞"},
        {{"李小明家长", "王芳芳", "赵六"}, "李小明家长、等2人觉得很赞"},
        {{"一二三四五六七八九"}, "1人觉得很赞"}, // no name fits: all of them counted
        {{"一二三四五六七八九", "张三"}, "2人觉得很赞"},
        {{}, ""}, // nobody praised: no line
    };
    for (const auto& c : lines)
        EXPECT_EQ(JCSJDetailVC::praiseLine(c.names), c.line) << c.names.size();
}

TEST_F(HighlightsTest, ACommentStaysInTheBarUntilTheServiceTookIt)
{
    terminal.on("getshowdetail",
        Json{{"result", 1}, {"desc", ""},
            {"msgobject", {{"moment_title", "开幕式合影"}, {"moment_user", "张三"}, {"moment_act", "亲子阅读节"}}}});
    // The avatar is null, as for a user without one, and the comment must still be listed.
    terminal.on("getmomentcoms",
        reply({{{"replyid", 1}, {"replyusername", "李四"}, {"replycontent", "真棒"}, {"replytime", "2026-12-01"},
            {"user_avatar", nullptr}, {"reply_userid", 3002}}}));
    terminal.on("getmomentpraises", reply({{{"praise_name", "张三"}}, {{"praise_name", "李四"}}}));
    auto detail = std::make_shared<JCSJDetailVC>(MomentsInfo_sq::fromDict(moment(41, "合影", 3001)));
    show(detail);
    // The comments and the praise line come from separate answers, so both are waited for before
    // the labels are read.
    ASSERT_TRUE(MainLoopWait::until([&] { return detail->commentArray().size() == 1 && !detail->dianZanNameLabel()->text().empty(); }));
    ui().runPending();
    EXPECT_EQ(detail->authorLabel()->text(), "*三");
    EXPECT_EQ(detail->dianZanNameLabel()->text(), "张三、李四觉得很赞");
    EXPECT_EQ(detail->huodongNameLabel()->text(), "亲子阅读节");

    // The same screen changes its title and shows the input bar; no other screen is opened.
    ASSERT_TRUE(ui().tap(*detail->commentUpButton()));
    ui().finishAnimations();
    EXPECT_EQ(ui().navigationTitle(), "精彩瞬间评论");
    ASSERT_TRUE(ui().isOnScreen(*detail->inputBar()));
    auto field = detail->inputBar()->textField();
    // An empty comment: the toast, nothing sent.
    ASSERT_TRUE(ui().tap(*detail->inputBar()->sendBtn()));
    EXPECT_TRUE(ui().showsOverlayText("评论内容不能为空"));
    // A refused comment keeps the text; a taken one clears it and reloads.
    terminal.on("postworkcom", Json{{"result", 0}, {"desc", "评论过于频繁"}});
    field->setText("孩子们好开心");
    ASSERT_TRUE(ui().tap(*detail->inputBar()->sendBtn()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    EXPECT_EQ(ui().topAlert()->message(), "评论过于频繁");
    ui().answerAlert(0);
    // The text is still there once the alert is closed, so the same comment can be sent again
    // without typing it anew.
    EXPECT_EQ(field->text(), "孩子们好开心");
    EXPECT_EQ(terminal.commands("postworkcom").at(0).field("content"), "孩子们好开心");
    terminal.on("postworkcom", Json{{"result", 1}, {"desc", "评论成功"}});
    // Counted just before sending, so that exactly one further load can be put down to the
    // accepted comment.
    const size_t loads = terminal.commands("getmomentcoms").size();
    ASSERT_TRUE(ui().tap(*detail->inputBar()->sendBtn()));
    field->setText("孩子们好开心！老师"); // typed on while it went: that stays
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("评论成功"); }));
    // Only the text that was sent is taken off the front: 孩子们好开心！老师 less 孩子们好开心 leaves ！老师.
    // Clearing the whole field on success would lose what was typed in the meantime.
    EXPECT_EQ(field->text(), "！老师");
    EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("getmomentcoms").size() == loads + 1; }));
}
