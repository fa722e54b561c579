// Calendar arithmetic, the device's names, reachability reports and the
// keyboard's frame-change notifications.
#include "support/UiDriver.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks date arithmetic, device names, reachability reports and keyboard notifications against
// fixed expected values. Dates are written as text, parsed into instants, split or shifted by the
// calendar and compared as components or as text again. The fixtures change settings shared by the
// whole process, such as the time zone, the run loop's clock and the reachability override, and
// set them again after each test. The reachability tests change the override first and then run
// the loop, advance the clock or ask for a check, because a report follows from a check and not
// from the override itself.
struct CalendarFixture : testing::Test {
    // A fixed zone makes the expected dates independent of the machine. Shanghai has no clock
    // changes in the years used here, so each day has 24 hours.
    void SetUp() override { DateFormat::setTimeZone("Asia/Shanghai"); }
    void TearDown() override { DateFormat::setTimeZone(""); }
    // The parsed result is dereferenced unchecked, so the text must fit the pattern exactly.
    static double at(const char* text) { return *DateFormat::parse(text, "yyyy-MM-dd HH:mm:ss"); }
};

constexpr unsigned kYearsToSeconds = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
    | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;

} // namespace

TEST_F(CalendarFixture, DifferencesSplitIntoYearsDownToSeconds)
{
    struct Case {
        const char* from;
        const char* to;
        DateComponents want;
    };
    // The larger units are taken first and the rest is handed down. From 2014-06-15 08:30:00, two
    // years and two months lead to 2016-08-15, five days to 2016-08-20, and 1:15:30 is left to
    // reach 09:45:30.
    const Case cases[] = {
        // Two days and three hours: the countdown shows 03:00:00 and 2 days.
        {"2016-05-01 09:00:00", "2016-05-03 12:00:00", {0, 0, 2, 3, 0, 0}},
        // Across a leap February: 29 days, not 28.
        {"2016-02-01 00:00:00", "2016-03-01 00:00:00", {0, 1, 0, 0, 0, 0}},
        {"2016-02-28 23:59:59", "2016-03-01 00:00:01", {0, 0, 1, 0, 0, 2}},
        {"2015-02-28 23:59:59", "2015-03-01 00:00:01", {0, 0, 0, 0, 0, 2}},
        // A month from Jan 31 ends on the last day of February.
        {"2016-01-31 10:00:00", "2016-02-29 10:00:00", {0, 1, 0, 0, 0, 0}},
        {"2016-01-31 10:00:00", "2016-02-28 10:00:00", {0, 0, 28, 0, 0, 0}},
        {"2014-06-15 08:30:00", "2016-08-20 09:45:30", {2, 2, 5, 1, 15, 30}},
        // A deadline that has passed: every component turns negative.
        {"2016-05-03 12:00:00", "2016-05-01 09:00:00", {0, 0, -2, -3, 0, 0}},
        {"2016-05-01 12:00:00", "2016-05-01 12:00:00", {}},
    };
    for (const auto& c : cases) {
        // Names the pair of dates in a failure message, as all rows share one check.
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(Calendar::components(kYearsToSeconds, at(c.from), at(c.to)), c.want);
    }
}

TEST_F(CalendarFixture, UnitsNotAskedForPassTheirShareDown)
{
    // Days only: 1 year and 2 days is 368 days in a leap year span.
    auto d = Calendar::components(CalendarUnit::Day, at("2016-01-01 00:00:00"), at("2017-01-03 00:00:00"));
    // 2016 has 366 days, which leads to 2017-01-01, and two more days make 368.
    EXPECT_EQ(d.day, 368);
    EXPECT_EQ(d.year, 0);
    auto hms = Calendar::components(CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second,
        at("2016-05-01 09:00:00"), at("2016-05-03 12:01:02"));
    // Two days are 48 hours; with the three hours left that gives 51, then 1 minute and 2 seconds.
    // The day field stays 0 because days were not asked for.
    EXPECT_EQ(hms, (DateComponents{0, 0, 0, 51, 1, 2}));
}

TEST_F(CalendarFixture, ComponentsOfAnInstantAndAdding)
{
    auto c = Calendar::components(CalendarUnit::All, at("2016-05-01 09:08:07"));
    // Split from a single instant, the fields are calendar values and not differences: May is 5.
    // The seventh is the day of the week, where Sunday counts as 1.
    EXPECT_EQ(c, (DateComponents{2016, 5, 1, 9, 8, 7, 1})); // a Sunday
    auto next = Calendar::dateByAddingComponents(DateComponents{0, 1, 0, 0, 0, 0}, at("2016-01-31 10:00:00"));
    ASSERT_TRUE(next);
    // There is no February 31, so the day is pulled back to the last one of the month, the 29th in
    // 2016.
    EXPECT_EQ(DateFormat::format(*next, "yyyy-MM-dd HH:mm:ss"), "2016-02-29 10:00:00");
    auto back
        = Calendar::dateByAddingComponents(DateComponents{0, 0, -1, -1, 0, 0}, at("2016-03-01 00:30:00"));
    ASSERT_TRUE(back);
    // One day back from March 1 00:30 is February 29 00:30, and one hour less crosses midnight
    // into the 28th.
    EXPECT_EQ(DateFormat::format(*back, "yyyy-MM-dd HH:mm:ss"), "2016-02-28 23:30:00");
}

TEST(Device, ModelAndSystemVersion)
{
    auto& device = Device::currentDevice();
    EXPECT_FALSE(device.model().empty());
    // Allows printable ASCII, from the space up to the tilde; control characters and bytes of 0x7f
    // and above fail.
    for (char ch : device.model())
        EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << device.model();
    EXPECT_EQ(device.systemName(), "Linux");
    EXPECT_GE(device.systemVersionNumber(), 7.0);
    device.setModelOverride("Test Phone");
    device.setSystemVersionOverride("5.1.1");
    EXPECT_EQ(device.model(), "Test Phone");
    // The number holds major and minor version, so the last part of 5.1.1 is dropped.
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 5.1);
    // The device object is shared, so both overrides are removed before other tests can read them.
    device.setModelOverride(std::nullopt);
    device.setSystemVersionOverride(std::nullopt);
    EXPECT_NE(device.model(), "Test Phone");
}

namespace {
struct ReachabilityFixture : testing::Test {
    // With the manual clock, periodic checks run when the test advances time, not when real time
    // passes.
    void SetUp() override { RunLoop::main().useManualClock(true); }
    void TearDown() override
    {
        Reachability::setOverride(std::nullopt);
        // Pending work is thrown away before the real clock returns, so leftovers of this test
        // cannot run in a later one.
        RunLoop::main().discardPending();
        RunLoop::main().useManualClock(false);
    }
};
} // namespace

TEST_F(ReachabilityFixture, UnknownUntilTheFirstReportThenEveryChange)
{
    Reachability::setOverride(Reachability::Status::NotReachable);
    HttpClient client("http://news.example.com:8080/cms/");
    std::vector<ReachabilityMonitor::Status> reports;
    client.setReachabilityStatusChangeBlock([&](ReachabilityMonitor::Status s) { reports.push_back(s); });
    // The override is already in place, yet the status is still unknown: the first report is
    // delivered by the run loop, not by the call that sets the block.
    EXPECT_EQ(client.networkReachabilityStatus(), ReachabilityMonitor::Status::Unknown);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(client.networkReachabilityStatus(), ReachabilityMonitor::Status::NotReachable);
    ASSERT_EQ(reports.size(), 1u);

    // No change, no report; a change is found at the next check on the clock.
    RunLoop::main().advance(ReachabilityMonitor::kCheckInterval);
    EXPECT_EQ(reports.size(), 1u);
    Reachability::setOverride(Reachability::Status::ReachableViaWiFi);
    RunLoop::main().advance(ReachabilityMonitor::kCheckInterval);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], ReachabilityMonitor::Status::ReachableViaWiFi);
    Reachability::setOverride(Reachability::Status::NotReachable);
    // Checks at once, so the third report comes without the clock moving.
    ReachabilityMonitor::checkAllNow();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(client.networkReachabilityStatus(), ReachabilityMonitor::Status::NotReachable);
}

TEST_F(ReachabilityFixture, LoopbackHostsAreReachableAndAStoppedMonitorIsQuiet)
{
    auto loopback = ReachabilityMonitor::make("127.0.0.1");
    loopback->startMonitoring();
    RunLoop::main().runUntilIdle();
    // No override is in force at this point; the loopback address by itself is enough to count as
    // reachable.
    EXPECT_TRUE(loopback->isReachable());

    Reachability::setOverride(Reachability::Status::ReachableViaWiFi);
    auto monitor = ReachabilityMonitor::make();
    int calls = 0;
    monitor->setChangeHandler([&](ReachabilityMonitor::Status) { ++calls; });
    monitor->startMonitoring();
    // The first report is due but not yet delivered. Stopping must withdraw it, or the loop run
    // below would raise the count.
    monitor->stopMonitoring(); // before the first report
    RunLoop::main().runUntilIdle();
    RunLoop::main().advance(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(monitor->status(), ReachabilityMonitor::Status::Unknown);
}

TEST(KeyboardFrame, WillChangeFrameBracketsShowAndHide)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto field = std::make_shared<TextField>(Rect(10, 100, 200, 30));
    screen->view()->addSubview(field);
    std::vector<std::string> names;
    std::vector<Rect> ends;
    auto token = NotificationCenter::defaultCenter().addObserver("", [&](const Notification& n) {
        // rfind from position 0 can match only at the start, so this is a prefix test. It keeps
        // other notifications out of the two lists.
        if (n.name.rfind("Keyboard", 0) == 0) {
            names.push_back(n.name);
            // Both lists grow together, so the frame at an index belongs to the name at that
            // index.
            ends.push_back(Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameEndKey));
        }
    });
    field->becomeFirstResponder();
    // Lets the show animation finish, so that its two Did notifications come before the hide
    // begins.
    ui.advance(Keyboard::kAnimationDuration);
    field->resignFirstResponder();
    ui.advance(Keyboard::kAnimationDuration);
    const std::vector<std::string> want{"KeyboardWillChangeFrameNotification", "KeyboardWillShowNotification",
        "KeyboardDidShowNotification", "KeyboardDidChangeFrameNotification",
        "KeyboardWillChangeFrameNotification", "KeyboardWillHideNotification", "KeyboardDidHideNotification",
        "KeyboardDidChangeFrameNotification"};
    EXPECT_EQ(names, want);
    ASSERT_EQ(ends.size(), want.size());
    EXPECT_EQ(ends[0], ends[1]); // the same frames as the show
    EXPECT_DOUBLE_EQ(ends[0].height(), Keyboard::kHeight);
    // Index 4 is the first notification of the hide. Its end frame starts at the window's bottom
    // edge, which puts the keyboard wholly below the window.
    EXPECT_DOUBLE_EQ(ends[4].y(), window->bounds().height()); // going down
    Keyboard::sharedKeyboard().reset();
}
