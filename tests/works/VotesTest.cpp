// The vote screen's filters and works, a work's detail and voting on it, and
// the search with its place: what each request sends, "全部" as "0", picker
// rows outside a list ignored, the labels of a detail for null and absent
// fields, and the count after a vote.
#include "activity/SearchVC.h"
#include "activity/ShowZuoPingContentVC.h"
#include "activity/TouPiaoVC.h"
#include "activity/TouPiaoZuoPingDetailVC.h"
#include "activity/ZuoPingCell.h"
#include "activity/ZuoPingDetailVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextField.h"
#include "support/HostileReplies.h"
#include "widgets/BorderBtn.h"
#include "widgets/TSPickerView.h"
#include "works/WorksFixture.h"

using namespace hs;
using platform::Json;

namespace {

// Drives the vote, detail, preview and search screens against a scripted terminal and checks both
// sides: the fields a request carries and what the screen then shows. A test sets a reply with
// terminal.on, shows a screen or taps it, waits on the main loop and reads the recorded commands.
// Picker choices can also be posted as notifications, without opening a sheet. Recorded commands
// add up until terminal.clear(), so counts and positions such as at(1) depend on the order of the
// steps. A reply must be set before the step that triggers its request.
class VotesTest : public WorksFixture {
protected:
    // The base set-up runs first because the replies are put on the terminal it prepares. Three
    // works are the default here; a test that needs others calls terminal.on again before the next
    // request.
    void SetUp() override
    {
        WorksFixture::SetUp();
        answerLists();
        terminal.on("getworks", reply(works(3)));
    }

    // A table without a header counts as not refreshing, so a wait on this cannot hang for lack of
    // one.
    static bool refreshing(ZuoPingListVC& screen)
    {
        auto header = platform::PullRefreshView::of(*screen.tableView(), platform::PullRefreshView::Kind::Header);
        return header && header->isRefreshing();
    }

    // Returns once the place and type lists have their three entries, one works request is
    // recorded and the header has stopped. Later counts can therefore start from 1. The wait uses
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<TouPiaoVC> openVotes()
    {
        auto screen = std::make_shared<TouPiaoVC>();
        show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] {
            return screen->placeArray().size() == 3 && screen->zuipingTypeArray().size() == 3
                && terminal.commands("getworks").size() == 1 && !refreshing(*screen);
        }));
        ui().layout();
        return screen;
    }

    // Here n is the total since the terminal was last cleared, not the number of new requests.
    // With openVotes having used up the first, the next choice waits for 2.
    bool worksAsked(ZuoPingListVC& screen, size_t n)
    {
        return MainLoopWait::until([&] { return terminal.commands("getworks").size() == n && !refreshing(screen); });
    }

    // Stands in for a picker's answer: the row travels as text, so a test can also post "-1" or
    // "x". The default centre is shared, so other screens that observe the name hear it too.
    static void answer(const char* name, const std::string& row)
    {
        platform::NotificationCenter::defaultCenter().post(name, row);
    }

    // The vote count in the list's entry and the one in the detail reply are set apart, so a test
    // can tell which of them a label came from. On return the request has been recorded, but the
    // detail may not have been taken in yet: callers expecting one wait for detailInfo(), which a
    // refused reply leaves empty.
    std::shared_ptr<TouPiaoZuoPingDetailVC> openDetail(const Json& detail, int votesInList = 3)
    {
        terminal.on("getworkdetail", detail);
        Json listed = work(31, "我最喜欢的书", votesInList);
        auto screen = std::make_shared<TouPiaoZuoPingDetailVC>(WorkInfo_sq::fromDict(listed));
        show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("getworkdetail").size() == 1; }));
        ui().runPending();
        return screen;
    }

    // Builds an accepted reply from a full set of fields, with the given ones laid over it. A
    // nullptr stays in the object as a JSON null, while the text "absent" removes the key, so null
    // and missing can be tested as separate cases.
    static Json detailReply(Json fields)
    {
        Json object = {{"work_id", 31}, {"work_title", "我最喜欢的书"}, {"act_name", "亲子阅读节"},
            {"work_city", "杭州"}, {"work_school", "阳光小学"}, {"work_class", "一(1)班"}, {"work_user", "李小明"},
            {"work_votes", 9}, {"work_rank", 1}, {"work_file", "http://127.0.0.1:9/w.png"}};
        for (auto& [key, value] : fields.items())
            if (value == "absent")
                object.erase(key);
            else
                object[key] = value;
        return {{"result", 1}, {"desc", ""}, {"msgobject", object}};
    }
};

} // namespace

TEST_F(VotesTest, TheFirstLoadSendsAllFiltersAsZeroAndEveryListStartsWithAll)
{
    auto screen = openVotes();
    EXPECT_EQ(ui().navigationTitle(), "投票");
    const auto first = terminal.commands("getworks").at(0);
    EXPECT_TRUE(first.envelopeOk()) << first.describeProblems();
    // The whole map is compared, so a field added to the request fails here just as a missing or
    // changed one does.
    EXPECT_EQ(first.ownFields(),
        (std::map<std::string, std::string>{{"type", "1"}, {"event_id", "0"}, {"work_type", "0"}, {"city", "0"},
            {"page", "1"}, {"page_size", "1000"}}));
    EXPECT_EQ(screen->huoDongLabel()->text(), "全部");
    EXPECT_EQ(screen->zuopingTypeLabel()->text(), "全部");
    // Three works: two rows, the second with one tile.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);

    // The place is a bordered choice field showing the screen's own label.
    ASSERT_TRUE(std::dynamic_pointer_cast<BorderBtn>(screen->placeBtn()));
    EXPECT_EQ(screen->placeBtn()->layer().borderWidth, 0.5);
    // The label must sit inside the button: the same label later shows the chosen city, and it has
    // to appear in the field the user taps.
    EXPECT_EQ(screen->dishiLabel()->superview(), screen->placeBtn().get());
    ASSERT_TRUE(ui().tap(*screen->placeBtn()));
    const auto& sheet = TSPickerView::getInstance();
    EXPECT_EQ(sheet->cities(), (std::vector<std::string>{"全部", "杭州", "宁波"}));
    EXPECT_EQ(sheet->titleLabel()->text(), "切换地点");
    // Row 0 is "全部", so row 2 is "宁波", whose id "2" goes out as the city. The label and the
    // request are both checked because one could change without the other.
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(2, 0));
    ASSERT_TRUE(ui().tap("确定"));
    ASSERT_TRUE(worksAsked(*screen, 2));
    EXPECT_EQ(terminal.commands("getworks").back().field("city"), "2");
    EXPECT_EQ(screen->dishiLabel()->text(), "宁波");
}

// Shows that a posted row is looked up in its list and not sent as it is: row 1 of the events
// sends "7" and row 2 of the types sends "3". The lists have three entries, so "3" is the first
// row past the end.
TEST_F(VotesTest, EachChoiceSendsItsIdAndRowsOutsideAListAreNoChoice)
{
    auto screen = openVotes();
    const struct {
        const char* notification;
        const char* row;
        const char* field; // what the next works request carries; nullptr: none is sent
        const char* value;
    } cases[] = {
        {"HuoDongChangedNotification", "1", "event_id", "7"},
        {"ZuoPingTypeChangedNotification", "2", "work_type", "3"},
        {"PlaceChangedNotification", "1", "city", "1"},
        {"HuoDongChangedNotification", "0", "event_id", "0"}, // "全部"
        {"PlaceChangedNotification", "1", "city", "1"}, // the same choice again still loads
        {"PlaceChangedNotification", "3", nullptr, nullptr},
        {"ZuoPingTypeChangedNotification", "-1", nullptr, nullptr},
        {"HuoDongChangedNotification", "x", nullptr, nullptr},
    };
    // Starts at 1 for the request made by openVotes, and goes up just for the cases that name a
    // field.
    size_t asked = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.notification) + " " + c.row);
        answer(c.notification, c.row);
        if (c.field) {
            ASSERT_TRUE(worksAsked(*screen, ++asked));
            EXPECT_EQ(terminal.commands("getworks").back().field(c.field), c.value);
        }
        // Running what is still pending before the count is compared gives an unwanted request the
        // chance to show up. Without it, a case that expects none could pass too early.
        ui().runPending();
        EXPECT_EQ(terminal.commands("getworks").size(), asked);
    }
    // The three ignored rows came last, so these are the ids of the last valid choices: the event
    // went from "7" back to "0", the type stayed at "3" and the place at "1".
    EXPECT_EQ(screen->eventTypeId(), "0");
    EXPECT_EQ(screen->zuopingTypeId(), "3");
    EXPECT_EQ(screen->cityId(), "1");
}

// An empty list replaces the three works shown and raises an alert. A refused reply shows its own
// description instead, and the one work it carries is still taken into the list.
TEST_F(VotesTest, NoWorksBringTheAlertAndARefusedListItsDescription)
{
    auto screen = openVotes();
    terminal.on("getworks", reply(Json::array()));
    answer("PlaceChangedNotification", "0");
    ASSERT_TRUE(worksAsked(*screen, 2));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    EXPECT_EQ(ui().topAlert()->message(), "暂无数据！");
    ui().answerAlert(0);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);

    terminal.on("getworks", reply(works(1), 0, "活动已结束"));
    answer("PlaceChangedNotification", "0");
    ASSERT_TRUE(worksAsked(*screen, 3));
    EXPECT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("活动已结束"); }));
    EXPECT_EQ(screen->works().size(), 1u);
}

// The tap finds the tile by its title, and the id in the detail request shows that the matching
// work was opened. Going back asks for the works again, which makes two requests in all.
TEST_F(VotesTest, ATapOpensTheWorkWithItsVoteAndComingBackReloads)
{
    auto screen = openVotes();
    terminal.on("getworkdetail", detailReply({}));
    ASSERT_TRUE(ui().tap("作品3"));
    ui().finishAnimations();
    auto detail = ui().topScreenAs<TouPiaoZuoPingDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->info().m_strWorkId, "3");
    EXPECT_EQ(ui().navigationTitle(), "投票作品详情");
    EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("getworkdetail").size() == 1; }));
    EXPECT_EQ(terminal.commands("getworkdetail")[0].field("work_id"), "3");
    navigation->popViewController(true);
    ui().finishAnimations();
    EXPECT_TRUE(worksAsked(*screen, 2));
}

// Null and missing differ for the school: null shows "--", a missing key shows an empty text. The
// counts show an empty text for null, not "0" or "--".
TEST_F(VotesTest, TheDetailKeepsDesignedTextsForNullsAndEmptiesAbsentFields)
{
    const struct {
        const char* name;
        Json fields;
        ZuoPingDetailBase::Field field;
        const char* shown;
    } cases[] = {
        {"a title", {}, ZuoPingDetailBase::kTitle, "我最喜欢的书"},
        {"a null school", {{"work_school", nullptr}}, ZuoPingDetailBase::kSchool, "--"},
        {"no school", {{"work_school", "absent"}}, ZuoPingDetailBase::kSchool, ""},
        {"a null author", {{"work_user", nullptr}}, ZuoPingDetailBase::kAuthor, "--"},
        {"a null count", {{"work_votes", nullptr}}, ZuoPingDetailBase::kVotes, ""},
        {"a null rank", {{"work_rank", nullptr}}, ZuoPingDetailBase::kRank, ""},
        {"a rank", {}, ZuoPingDetailBase::kRank, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // openDetail waits for exactly one recorded detail request, so the requests of the
        // previous case have to go first.
        terminal.clear();
        auto screen = openDetail(detailReply(c.fields));
        ASSERT_TRUE(MainLoopWait::until([&] { return screen->detailInfo().has_value(); }));
        EXPECT_EQ(screen->label(c.field)->text(), c.shown);
        // After an accepted detail no overlay may be left. The refused case below is the opposite:
        // its loading text is still up.
        EXPECT_TRUE(ui().overlays().empty());
        EXPECT_EQ(platform::RemoteImage::url(*screen->iconIV()), "http://127.0.0.1:9/w.png");
    }
    // A refused detail leaves the spinner and the designed texts.
    terminal.clear();
    auto refused = openDetail(Json{{"result", 0}, {"desc", "作品不存在"}});
    EXPECT_FALSE(refused->detailInfo());
    EXPECT_TRUE(ui().showsOverlayText("正在加载..."));
    EXPECT_EQ(refused->label(ZuoPingDetailBase::kTitle)->text(), "--");
}

// The detail says 40 and the list said 3, so the source of the new count is visible: an accepted
// vote shows 3 + 1 = 4, not 41. A second accepted vote shows 4 again, and a refused one leaves the
// label alone.
TEST_F(VotesTest, AVoteShowsTheListsCountPlusOneAndEveryAnswerItsDescription)
{
    auto screen = openDetail(detailReply({{"work_votes", 40}}), 3);
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->detailInfo().has_value(); }));
    EXPECT_EQ(screen->piaoShuLabel()->text(), "40");
    const struct {
        Json answer;
        const char* votes;
    } cases[] = {
        {Json{{"result", 1}, {"desc", "投票成功"}}, "4"},
        {Json{{"result", 1}, {"desc", "再次投票成功"}}, "4"}, // the base stays the list's count
        {Json{{"result", 0}, {"desc", "您已经投过票了"}}, "4"},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        terminal.on("postvote", c.answer);
        // Puts the label back before each vote. Otherwise the "4" from the case before would let
        // an accepted vote pass without touching the label, and the refused vote could not be seen
        // to leave "40".
        screen->piaoShuLabel()->setText("40");
        ASSERT_TRUE(ui().tap(*screen->voteButton()));
        ++sent;
        ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("postvote").size() == sent; }));
        const std::string desc = c.answer["desc"];
        // The label is read after the description is on screen, when the answer has been handled;
        // the recorded request alone proves just that the vote was sent.
        ASSERT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText(desc); }));
        EXPECT_EQ(terminal.commands("postvote").back().field("work_id"), "31");
        EXPECT_EQ(screen->piaoShuLabel()->text(), c.answer["result"] == 1 ? c.votes : "40");
    }
}

// The preview page opens in all three cases; what differs is whether its address can be loaded. A
// null file and a detail that never arrived both give an address that isLoadableAddress turns
// down.
TEST_F(VotesTest, ThePreviewShowsTheWorkFileOrAnEmptyPage)
{
    const struct {
        const char* name;
        Json detail;
        bool waitForDetail;
        bool loads;
    } cases[] = {
        {"a film", detailReply({{"work_file", "http://127.0.0.1:9/w.mov"}}), true, true},
        {"a null file", detailReply({{"work_file", nullptr}}), true, false},
        {"before the detail", Json{{"result", 0}, {"desc", ""}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.clear();
        auto detail = std::make_shared<ZuoPingDetailVC>(WorkInfo_sq::fromDict(work(31, "书")));
        terminal.on("getworkdetail", c.detail);
        show(detail);
        EXPECT_EQ(ui().navigationTitle(), "作品详情");
        ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getworkdetail").size() == 1; }));
        ui().runPending();
        // A refused detail never fills detailInfo(), so waiting for it in the last case would run
        // into the timeout.
        if (c.waitForDetail) {
            ASSERT_TRUE(MainLoopWait::until([&] { return detail->detailInfo().has_value(); }));
        }
        if (c.loads) {
            EXPECT_EQ(detail->image()->name(), "defaultVideo.png"); // no picture arrives for a film
        }
        detail->doPreView();
        ui().finishAnimations();
        auto page = ui().topScreenAs<ShowZuoPingContentVC>();
        ASSERT_TRUE(page);
        EXPECT_EQ(ui().navigationTitle(), "详情");
        EXPECT_EQ(ShowZuoPingContentVC::isLoadableAddress(page->urlStr()), c.loads);
    }
    // One text for each reason to refuse: nothing at all, a scheme with no host, a different
    // scheme, a space inside, and a local file.
    for (const char* bad : {"", "http://", "ftp://host/a", "http://host/a b", "file:///etc/passwd"})
        EXPECT_FALSE(ShowZuoPingContentVC::isLoadableAddress(bad)) << bad;
}

// The reply holds 30 works although 25 were asked for, so the limit has to be applied by the
// screen itself. At two tiles a row, 25 works need 13 rows, the last with one tile.
TEST_F(VotesTest, TheSearchSendsThePlaceAndTextsAsTheyAreAndShowsTheFirst25)
{
    terminal.on("searchworks", reply(works(30)));
    auto votes = openVotes();
    ASSERT_TRUE(ui().tap("搜索"));
    ui().finishAnimations();
    auto search = ui().topScreenAs<SearchVC>();
    ASSERT_TRUE(search);
    ASSERT_TRUE(MainLoopWait::until([&] { return search->placeArray().has_value(); }));
    EXPECT_TRUE(terminal.commands("searchworks").empty()); // nothing until asked

    ASSERT_TRUE(ui().tap(*search->searchButton()));
    ASSERT_TRUE(MainLoopWait::until([&] { return search->works().size() == 25; }));
    EXPECT_EQ(terminal.commands("searchworks").at(0).ownFields(),
        (std::map<std::string, std::string>{{"city_id", "0"}, {"work_school", ""}, {"work_class", ""},
            {"work_user", ""}, {"work_title", ""}, {"page", "1"}, {"page_size", "25"}}));
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 13);

    // A place neither searches nor clears; the vote screen beneath takes it too.
    ASSERT_TRUE(ui().tap(*search->placeButton()));
    // The sheet is looked up among the views on screen because the search has one of its own, not
    // the shared instance the vote screen uses.
    auto sheet = ui().findType<TSPickerView>();
    ASSERT_TRUE(sheet);
    EXPECT_NE(sheet, TSPickerView::getInstance());
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(1, 0));
    ASSERT_TRUE(ui().tap("确定"));
    ui().runPending();
    EXPECT_EQ(search->dishiLabel()->text(), "杭州");
    EXPECT_EQ(terminal.commands("searchworks").size(), 1u);
    EXPECT_EQ(search->works().size(), 25u);
    EXPECT_EQ(votes->cityId(), "1");

    // The space at the end is deliberate: it must reach the request untrimmed.
    search->xuexiaoTF()->setText("阳光 ");
    search->zuopingTF()->setText("书");
    terminal.on("searchworks", reply(Json::array()));
    ASSERT_TRUE(ui().tap(*search->searchButton()));
    // An accepted but empty result clears the 25 works, which is what this wait relies on; a
    // refused search further down keeps its two.
    ASSERT_TRUE(MainLoopWait::until([&] { return search->works().empty(); }));
    // Position 1 is right because choosing a place sent nothing: the first request came from the
    // empty form, the second from this tap.
    const auto second = terminal.commands("searchworks").at(1);
    EXPECT_EQ(second.field("city_id"), "1");
    EXPECT_EQ(second.field("work_school"), "阳光 ");
    EXPECT_EQ(second.field("work_title"), "书");
    EXPECT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("暂无数据"); }));

    // A refused search keeps the results it had.
    terminal.on("searchworks", reply(works(2)));
    ASSERT_TRUE(ui().tap(*search->searchButton()));
    ASSERT_TRUE(MainLoopWait::until([&] { return search->works().size() == 2; }));
    terminal.on("searchworks", reply(Json::array(), 0, "查询失败"));
    ASSERT_TRUE(ui().tap(*search->searchButton()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("查询失败"); }));
    EXPECT_EQ(search->works().size(), 2u);
}

// The class field must hold the focus before the touch, or the last focus check would pass with
// the keyboard never open. No request may follow, which shows the touch landed on the form and not
// on the search button.
TEST_F(VotesTest, ATouchOnTheSearchFormBetweenItsFieldsClosesTheKeyboard)
{
    auto search = std::make_shared<SearchVC>();
    show(search);
    ASSERT_TRUE(MainLoopWait::until([&] { return search->placeArray().has_value(); }));
    ui().layout();
    ASSERT_TRUE(ui().tap(*search->banjiTF()));
    ASSERT_TRUE(search->banjiTF()->isFirstResponder());
    tapUnder(*search->xuexiaoTF(), 2); // between the school's row and the class's
    EXPECT_FALSE(search->banjiTF()->isFirstResponder());
    EXPECT_TRUE(terminal.commands("searchworks").empty());
}

// With a height of 480 and a keyboard of 216, 264 stays visible, and the offset is 264 minus the
// field's bottom: 200 gives 64, 300 gives -36 and 264 gives 0. The result is not cut off at zero,
// so a field well above the keyboard gives a positive number.
TEST_F(VotesTest, TheEditedFieldIsKeptAboveTheKeyboard)
{
    const struct {
        int bottom;
        int offset;
    } cases[] = {{200, 64}, {300, -36}, {264, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FormKeyboardLift::offset(480, 216, c.bottom), c.offset) << c.bottom;
}

// Every reply of the vote screen in every hostile shape: the screen settles
// and its filters and tiles keep working.
TEST_F(VotesTest, EveryHostileReplyLeavesTheVoteScreenUsable)
{
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "getacts", acts())
        .command(terminal, "getworktypes", types())
        .command(terminal, "getactcities", cities())
        .command(terminal, "getworks", reply(works(3)));
    sweep.run([&](const std::string&) {
        terminal.clear();
        auto screen = std::make_shared<TouPiaoVC>();
        show(screen);
        // Screens of earlier runs may still be going and ask too: at least this one's first load.
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return !terminal.commands("getworks").empty() && !refreshing(*screen); }));
        ui().runPending();
        // A loop and not a single answer, since more than one alert may be waiting.
        while (ui().topAlert())
            ui().answerAlert(0);
        answer("PlaceChangedNotification", "1");
        answer("HuoDongChangedNotification", "5");
        ui().runPending();
        // Tags -1 and 99 lie outside the three works of a good reply, and 0 does too once a
        // spoiled reply leaves the list empty. A touch must cope with all of them.
        for (int tag : {-1, 99, 0})
            screen->zuoPingViewDidTouchDown(tag);
        ui().finishAnimations();
        while (ui().topAlert())
            ui().answerAlert(0);
    });
}
