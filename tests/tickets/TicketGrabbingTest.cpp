// The ticket-grabbing list against the fake terminal on the driven clock: the
// first load and the filters' keys, the countdowns per state, a reconfigured
// row, grabbing from a row, failed and long replies, and the venue page a row
// opens.
#include "activity/HuiChangDetailVC.h"
#include "activity/QiangPiaoCell.h"
#include "activity/QiangPiaoVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/FrameDamage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/Toast.h"
#include "support/HostileReplies.h"
#include "tickets/TicketFixture.h"
#include "widgets/TSLocateView.h"
#include "widgets/TSPickerView.h"

using namespace hs;
using platform::Json;

namespace {

// Drives a QiangPiaoVC the way a user would. open() registers an events reply, shows the screen
// and waits for its first load. Tests then tap buttons, post the answer a sheet would give, and
// wait with loaded() for the next request. The clock moves only through pass() or WallClock::set,
// so a countdown can be compared as an exact string, and what was sent is read from the terminal's
// recorded commands.
class TicketGrabbingTest : public TicketFixture {
protected:
    void SetUp() override
    {
        // The base has to prepare the terminal before replies can be registered on it. These
        // replies are defaults: registering the same command again replaces its reply, which
        // several tests do halfway through.
        TicketFixture::SetUp();
        terminal.on("getactcities",
            Json{{"result", 1}, {"desc", ""},
                {"msglist",
                    {{{"city_id", 1}, {"city_name", "杭州"}}, {{"city_id", 2}, {"city_name", "宁波"}}}}});
        terminal.on("robticket", Json{{"result", 1}, {"desc", "抢票成功"}});
    }

    // Opens the list with one reply for the events and waits until it is shown.
    std::shared_ptr<QiangPiaoVC> open(const Json& reply, size_t rows)
    {
        // The reply must be in place before show(), because showing the screen starts the first
        // load.
        terminal.on("getevents", reply);
        auto screen = std::make_shared<QiangPiaoVC>();
        show(screen);
        // Four conditions, because the cities and the events arrive as separate replies: the place
        // list is set, exactly one events request went out, the expected rows are in, and the
        // refresh header has come to rest. EXPECT is used since a fatal gtest assertion cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(MainLoopWait::until([&] {
            return screen->placeArray() && terminal.commands("getevents").size() == 1
                && screen->actListArray().size() == rows && !refreshing(*screen);
        }));
        ui().layout();
        return screen;
    }

    // A table without a refresh header counts as not refreshing, so the waits do not hang on it.
    static bool refreshing(QiangPiaoVC& screen)
    {
        auto header
            = platform::PullRefreshView::of(*screen.tableView(), platform::PullRefreshView::Kind::Header);
        return header && header->isRefreshing();
    }

    // Waits for the n-th events request and its reply.
    bool loaded(QiangPiaoVC& screen, size_t n)
    {
        // The count alone would already hold when the request has left, before its reply; the
        // resting header tells that the load has ended. n counts from the start or the last
        // terminal.clear(), so the first reload after open() is 2. The comparison is exact, so a
        // surplus request makes the wait fail.
        return MainLoopWait::until(
            [&] { return terminal.commands("getevents").size() == n && !refreshing(screen); });
    }

    // Null when the table gives no cell for the row or one of another type, so tests that go on to
    // use the cell's parts check it first where that can happen.
    static std::shared_ptr<QiangPiaoCell> cell(QiangPiaoVC& screen, int row)
    {
        return std::dynamic_pointer_cast<QiangPiaoCell>(
            screen.tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
    }

    // Folds visibility and text into one string, so that a table of cases can expect either. A
    // label that is hidden but still holds an old time reads as "hidden".
    static std::string countdown(const QiangPiaoCell& cell)
    {
        return cell.lastTimeLabel->isHidden() ? "hidden" : cell.lastTimeLabel->text();
    }

    // The image name for the normal state, or an empty string when none is set, so a missing image
    // shows up as a failed comparison and not as a null access.
    static std::string buttonImage(const QiangPiaoCell& cell)
    {
        auto image = cell.qiangPiaoBtn->imageForState(platform::ControlState::Normal);
        return image ? image->name() : "";
    }
};

} // namespace

// Checks the unfiltered request and then one filtered by place. "全部" is row 0 of the sheet and
// stands for city_id 0, so the cities of the reply start at row 1.
TEST_F(TicketGrabbingTest, OpeningAsksForAllDatesAndPlacesAndThePlaceSheetOffersAllFirst)
{
    auto screen = open(events({event(11, 3, at(-3600), at(7200))}), 1);
    ASSERT_EQ(terminal.commands("getactcities").size(), 1u);
    const auto first = terminal.commands("getevents").at(0);
    EXPECT_TRUE(first.envelopeOk()) << first.describeProblems();
    EXPECT_EQ(first.field("type"), "1");
    EXPECT_EQ(first.field("city_id"), "0");
    EXPECT_EQ(first.field("time"), "");
    EXPECT_EQ(first.field("page"), "1");
    EXPECT_EQ(first.field("page_size"), "25");
    EXPECT_EQ(ui().navigationTitle(), "抢票");

    ASSERT_TRUE(ui().tap(*screen->placeButton()));
    const auto& sheet = TSPickerView::getInstance();
    EXPECT_EQ(sheet->cities(), (std::vector<std::string>{"全部", "杭州", "宁波"}));
    EXPECT_EQ(sheet->titleLabel()->text(), "切换地点");
    // Row 2 of column 0 is 宁波: row 0 is "全部" and row 1 is 杭州. The next request must therefore
    // carry city_id 2, taken from the reply.
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(2, 0));
    ASSERT_TRUE(ui().tap("确定"));
    ASSERT_TRUE(loaded(*screen, 2));
    EXPECT_EQ(terminal.commands("getevents").at(1).field("city_id"), "2");
    EXPECT_EQ(screen->spaceLabel()->text(), "宁波");
    // Cities are asked for again with every load.
    EXPECT_EQ(terminal.commands("getactcities").size(), 2u);
}

// Posts the notifications the sheets would send, without turning their wheels. The cases build on
// each other: the empty answer comes last and must leave the label at "2015年06月", set by the case
// before it.
TEST_F(TicketGrabbingTest, TheDateSheetsAnswersSetTheFilterAndItsLabel)
{
    auto screen = open(events({event(11, 3, at(-3600), at(7200))}), 1);
    const struct {
        const char* answer;
        const char* time; // what the next request sends; nullptr: no request
        const char* label;
    } cases[] = {
        {"20150615", "20150615", "2015年06月15日"},
        {"全部", "", "全部"},
        {"201506", "201506", "2015年06月"},
        {"", nullptr, "2015年06月"},
    };
    // Starts at 1 for the load made by open() and grows only for answers that must send a request.
    // The check after each case therefore also shows that the empty answer sent nothing.
    size_t asked = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The sheet has to be opened from this screen before each answer, because the screen
        // ignores answers to a sheet it did not open.
        ASSERT_TRUE(ui().tap(*screen->dateButton()));
        EXPECT_EQ(TSLocateView::getInstance()->titleLabel()->text(), "切换日期");
        platform::NotificationCenter::defaultCenter().post(
            TSLocateView::kMonthChangedNotification, std::string(c.answer));
        if (c.time) {
            ASSERT_TRUE(loaded(*screen, ++asked));
            EXPECT_EQ(terminal.commands("getevents").back().field("time"), c.time);
            EXPECT_EQ(screen->timeValue(), c.time);
        }
        EXPECT_EQ(terminal.commands("getevents").size(), asked);
        EXPECT_EQ(screen->timeLabel()->text(), c.label);
    }
    // Answers of the shared sheets that this screen did not open are not taken.
    platform::NotificationCenter::defaultCenter().post(
        TSLocateView::kMonthChangedNotification, std::string("20160101"));
    platform::NotificationCenter::defaultCenter().post(
        TSPickerView::kPlaceChangedNotification, std::string("1"));
    // Lets work that is already queued run, so a request that was wrongly started would be counted
    // below.
    ui().runPending();
    EXPECT_EQ(terminal.commands("getevents").size(), asked);
    EXPECT_EQ(screen->cityId(), "0");
    // A place row beyond the list (a sheet answer after the list shrank) is ignored.
    ASSERT_TRUE(ui().tap(*screen->placeButton()));
    // The sheet offers three rows here, 0 to 2, so 7 lies outside. The screen opened the sheet
    // itself this time, so only the range can be the reason for ignoring the answer.
    platform::NotificationCenter::defaultCenter().post(
        TSPickerView::kPlaceChangedNotification, std::string("7"));
    EXPECT_EQ(screen->cityId(), "0");
    EXPECT_EQ(terminal.commands("getevents").size(), asked);
}

// Two rules meet in the table. State 3 counts down to the end and shows nothing when that is more
// than a day off; state 2 counts down to the start and puts whole days in front. For example 3903
// s = 3600 + 5 * 60 + 3 gives "01:05:03", and 2 * 86400 + 3 * 3600 s gives "2天03:00:00", one
// second later "2天02:59:59".
TEST_F(TicketGrabbingTest, EachStateShowsItsButtonAndCountdown)
{
    const struct {
        const char* name;
        int state;
        double start, end; // seconds from now
        const char* shown;
        const char* afterASecond;
        bool grabs;
    } cases[] = {
        {"grabbing ends within the day", 3, -3600, 3903, "01:05:03", "01:05:02", true},
        {"grabbing ends in two days", 3, -3600, 2 * 86400 + 60, "hidden", "hidden", true},
        {"starting in two days and three hours", 2, 2 * 86400 + 3 * 3600, 3 * 86400, "2天03:00:00",
            "2天02:59:59", false},
        {"starting within the second", 2, 1, 86400, "00:00:01", "00:00:00", false},
        {"no grabbing needed", 1, -3600, 3600, "hidden", "hidden", false},
        {"sold out", 4, -3600, 3600, "hidden", "hidden", false},
        {"grabbing over", 5, -7200, -3600, "hidden", "hidden", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same moment, since the case before moved the clock. This has
        // to come before at() is called below, which turns the offsets into times. Clearing the
        // terminal restarts the request counts, as open() waits for exactly one events request.
        platform::WallClock::set(kTicketMorning);
        terminal.clear();
        auto screen = open(events({event(11, c.state, at(c.start), at(c.end))}), 1);
        auto row = cell(*screen, 0);
        ASSERT_TRUE(row);
        EXPECT_EQ(countdown(*row), c.shown);
        pass(ui(), 1);
        EXPECT_EQ(countdown(*row), c.afterASecond);
        EXPECT_EQ(buttonImage(*row), c.grabs ? "qiangpiao_r.png" : "qiangpiao_c.png");
        EXPECT_EQ(row->qiangPiaoBtn->isEnabled(), c.grabs);
        // Only a row that grabs is tapped. The wait for the overlay text also keeps the reply from
        // arriving during the next case.
        if (c.grabs) {
            ASSERT_TRUE(ui().tap(*row->qiangPiaoBtn));
            EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("robticket").size() == 1; }));
            EXPECT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("抢票成功"); }));
        }
    }
}

// Covers the ends of a countdown: a start that has passed, and a state 3 event whose end is an
// empty string or JSON null. The latter two have nothing to count to, so their labels stay hidden.
TEST_F(TicketGrabbingTest, ACountdownStopsAtZeroAndAGrabWithoutEndShowsNone)
{
    Json noEnd = event(12, 3, at(-60), "");
    Json nullEnd = event(13, 3, at(-60), "");
    nullEnd["event_subend"] = nullptr;
    auto screen = open(events({event(11, 2, at(2), at(86400)), noEnd, nullEnd}), 3);
    auto starting = cell(*screen, 0);
    // The start was 2 s away and 5 s pass, so the plain difference would be -3 s. The label must
    // hold at zero.
    pass(ui(), 5);
    EXPECT_EQ(countdown(*starting), "00:00:00"); // never negative parts
    EXPECT_EQ(countdown(*cell(*screen, 1)), "hidden");
    EXPECT_EQ(countdown(*cell(*screen, 2)), "hidden");
    // The date line shows the day the grabbing starts.
    EXPECT_EQ(starting->timeLabel->text(), at(2).substr(0, 10));
    EXPECT_EQ(starting->statusLabel->text(), "即将开始");
}

// A running countdown changes only its label each second: the window on
// screen draws that part again, not the whole list.
TEST_F(TicketGrabbingTest, ACountdownsSecondChangesOnlyItsLabel)
{
    auto screen = open(events({event(11, 3, at(-3600), at(3903)), event(12, 1, at(-3600), at(3600))}), 2);
    auto row = cell(*screen, 0);
    ASSERT_TRUE(row);
    ui().layout();
    // The frame before the tick must be captured after a layout; otherwise the layout's own
    // changes would count as drawn by the countdown.
    const platform::FrameDamage::Frame before = platform::FrameDamage::capture(*window);
    pass(ui(), 1);
    ASSERT_EQ(countdown(*row), "01:05:02");
    ui().layout();
    // No value means that the whole window has to be drawn again, so it is checked before the
    // rectangle is used.
    const auto part
        = platform::FrameDamage::changed(before, platform::FrameDamage::capture(*window), *window);
    ASSERT_TRUE(part.has_value()) << "the whole window is drawn again";
    // The damage is in window coordinates, so the label's bounds are converted to the same space
    // before the two are compared.
    const platform::Rect label = row->lastTimeLabel->convertRectToView(row->lastTimeLabel->bounds(), nullptr);
    // The label and a point of its edge.
    EXPECT_EQ(part->intersection(label.insetBy(-1, -1)), *part)
        << part->toString() << " reaches past the label at " << label.toString();
    EXPECT_FALSE(part->isEmpty());
}

// Cells are reused when the list reloads, so a cell that was counting down for one event is
// configured for another. A countdown left running would write the old event's time into the new
// row.
TEST_F(TicketGrabbingTest, AReloadedRowDropsItsEarlierCountdown)
{
    auto screen = open(events({event(11, 3, at(-3600), at(3903))}), 1);
    auto first = cell(*screen, 0);
    ASSERT_EQ(countdown(*first), "01:05:03");

    const struct {
        const char* name;
        Json next;
        const char* afterTwoSeconds;
    } cases[] = {
        {"to a sold-out event", event(12, 4, at(-3600), at(3600)), "hidden"},
        {"to another countdown", event(13, 2, at(600), at(7200)), "00:09:56"},
    };
    size_t asked = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is exchanged before the date answer starts the reload. "全部" leaves the filter
        // open, so only the event differs between the loads.
        terminal.on("getevents", events({c.next}));
        ASSERT_TRUE(ui().tap(*screen->dateButton()));
        platform::NotificationCenter::defaultCenter().post(
            TSLocateView::kMonthChangedNotification, std::string("全部"));
        ASSERT_TRUE(loaded(*screen, ++asked));
        ui().layout();
        auto row = cell(*screen, 0);
        ASSERT_TRUE(row);
        pass(ui(), 2);
        EXPECT_EQ(countdown(*row), c.afterTwoSeconds);
        EXPECT_EQ(row->titleLabel->text(), c.next["event_title"].get<std::string>());
    }
    // Without this the test could pass with a fresh cell for each load and say nothing about
    // leftovers.
    EXPECT_GT(cell(*screen, 0)->reuseCount(), 0); // the same cell, configured again
}

// The refusal comes first because a won ticket disables the row. That the same button can be
// tapped again for the second case shows that an ordinary refusal leaves the row able to grab. A
// refusal is told in an alert, a success in a toast.
TEST_F(TicketGrabbingTest, GrabbingFromARowShowsTheReplyAndKeepsTheList)
{
    auto screen = open(events({event(11, 3, at(-3600), at(7200)), event(12, 4, at(-3600), at(7200))}), 2);
    const struct {
        Json reply;
        const char* toast;
        const char* alert;
    } cases[] = {
        {Json{{"result", 0}, {"desc", "票已抢光"}}, nullptr, "票已抢光"},
        {Json{{"result", 1}, {"desc", "抢票成功"}}, "抢票成功", nullptr},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        terminal.on("robticket", c.reply);
        ASSERT_TRUE(ui().tap(*cell(*screen, 0)->qiangPiaoBtn));
        ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("robticket").size() == sent + 1; }));
        ++sent;
        EXPECT_EQ(terminal.commands("robticket").back().field("event_id"), "11");
        if (c.toast) {
            ASSERT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText(c.toast); }));
        }
        if (c.alert) {
            ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
            EXPECT_EQ(ui().topAlert()->message(), c.alert);
            // The alert must be answered before the next case taps the row beneath it.
            ASSERT_TRUE(ui().answerAlert("确认"));
        }
    }
    // The row of the ticket won shows it and rests; the sold-out row's button
    // does not react either, and a grab reloads nothing.
    EXPECT_EQ(cell(*screen, 0)->statusLabel->text(), "已抢到");
    EXPECT_FALSE(cell(*screen, 0)->qiangPiaoBtn->isEnabled());
    // The result of this tap is not checked, as the button is disabled; what counts is that no
    // further robticket request follows.
    ui().tap(*cell(*screen, 0)->qiangPiaoBtn);
    ui().runPending();
    EXPECT_FALSE(cell(*screen, 1)->qiangPiaoBtn->isEnabled());
    EXPECT_EQ(terminal.commands("robticket").size(), sent);
    EXPECT_EQ(terminal.commands("getevents").size(), 1u);
}

// The held tickets come from their own request, getusertickets, and are matched to the rows by
// event id: only event 12 is in both replies. Both events are in state 3, so the state alone would
// let both rows grab.
TEST_F(TicketGrabbingTest, EventsTheUserHoldsATicketOfShowItWhenTheListLoads)
{
    terminal.on("getusertickets", events({event(12, 3, at(-3600), at(7200))}));
    auto screen = open(events({event(11, 3, at(-3600), at(7200)), event(12, 3, at(-3600), at(7200))}), 2);
    // open() does not wait for the held tickets, so the row's status is waited for here.
    ASSERT_TRUE(MainLoopWait::until([&] { return cell(*screen, 1)->statusLabel->text() == "已抢到"; }));
    EXPECT_FALSE(cell(*screen, 1)->qiangPiaoBtn->isEnabled());
    EXPECT_TRUE(cell(*screen, 0)->qiangPiaoBtn->isEnabled()) << "another event's row still grabs";
    // A second grab of a ticket held already is refused by the service: the row follows too.
    terminal.on("robticket", Json{{"result", 0}, {"desc", "您已抢到本场的票"}});
    ASSERT_TRUE(ui().tap(*cell(*screen, 0)->qiangPiaoBtn));
    ASSERT_TRUE(MainLoopWait::until([&] { return cell(*screen, 0)->statusLabel->text() == "已抢到"; }));
}

// Two limits on the rows: a reply longer than the requested page is cut to 25, and a refused reply
// empties the list.
TEST_F(TicketGrabbingTest, ARefusedOrLongEventsReply)
{
    Json many = Json::array();
    for (int i = 0; i < 30; ++i)
        many.push_back(event(100 + i, 5, at(-7200), at(-3600)));
    auto screen = open(events(many), 25);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 25);

    // The refusal still carries all 30 events. The table must drop to 0 rows all the same, so the
    // result decides and not the presence of a list.
    terminal.on("getevents", events(many, 0, "查询失败"));
    ASSERT_TRUE(ui().tap(*screen->dateButton()));
    platform::NotificationCenter::defaultCenter().post(
        TSLocateView::kMonthChangedNotification, std::string("全部"));
    ASSERT_TRUE(loaded(*screen, 2));
    ASSERT_TRUE(ui().topAlert());
    EXPECT_EQ(ui().topAlert()->message(), "查询失败");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(refreshing(*screen));
}

// The second row is tapped so that a mix-up of rows would show in the event id. It is sold out,
// which stops its grab button but not the opening of the venue page.
TEST_F(TicketGrabbingTest, ATapOnARowOpensItsVenue)
{
    auto screen = open(events({event(11, 3, at(-3600), at(7200)), event(12, 4, at(-3600), at(7200))}), 2);
    ASSERT_TRUE(ui().tap("场次12"));
    // The push has to be finished before the top screen is the venue page.
    ui().finishAnimations();
    auto venue = ui().topScreenAs<HuiChangDetailVC>();
    ASSERT_TRUE(venue);
    EXPECT_EQ(venue->actInfo().m_strEventId, "12");
    EXPECT_FALSE(venue->isFromMine());
    EXPECT_EQ(ui().navigationTitle(), "会场详情");
}

// Every reply of the list in every hostile shape: the list settles, its first
// row's button and countdown keep working, and the clock runs on.
TEST_F(TicketGrabbingTest, EveryHostileReplyLeavesTheListUsable)
{
    // Takes a good reply for each of the three commands; run() then calls the function below once
    // for each variation.
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "getactcities",
             Json{{"result", 1}, {"desc", ""}, {"msglist", {{{"city_id", 1}, {"city_name", "杭州"}}}}})
        .command(terminal, "getevents", events({event(11, 3, at(-3600), at(7200))}))
        .command(terminal, "robticket", Json{{"result", 1}, {"desc", "抢票成功"}});
    sweep.run([&](const std::string&) {
        // The request count starts again for each round, since the wait below expects exactly one.
        // open() is not used because it demands a fixed number of rows, and a damaged reply may
        // leave any number.
        terminal.clear();
        auto screen = std::make_shared<QiangPiaoVC>();
        show(screen);
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return terminal.commands("getevents").size() == 1 && !refreshing(*screen); }));
        ui().layout();
        if (!screen->actListArray().empty()) {
            auto row = cell(*screen, 0);
            // A damaged event may leave no row or one that cannot grab, and both are accepted. A
            // grab that does start has to end and must send exactly one request.
            if (row && row->qiangPiaoBtn->isEnabled() && ui().tap(*row->qiangPiaoBtn)) {
                EXPECT_TRUE(MainLoopWait::until([&] { return !screen->grabbing(); }));
                EXPECT_EQ(terminal.commands("robticket").size(), 1u);
            }
        }
        // Alerts are answered by button index because their texts depend on the reply, and in a
        // loop because closing one can bring up another. None may remain for the next round.
        while (ui().topAlert())
            ui().answerAlert(0);
        // Lets a countdown made from damaged times tick a few times before the round ends.
        pass(ui(), 3);
    });
}
