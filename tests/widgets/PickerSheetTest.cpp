// The month and list sheets as a person uses them: the rows and selections a
// configuration gives, the answers posted on confirm and cancel, leap years,
// "全部", and the shared month sheet's day column following each configuration.
#include "support/UiDriver.h"

#include "widgets/TSLocateView.h"
#include "widgets/TSPickerView.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;

namespace {

// The sheets answer by notification, not by return value. Each posting heard is stored as
// "name:text", so a test checks both under which name and with what text the answer came.
class PickerSheetTest : public ::testing::Test {
protected:
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    UiDriver driver{UiDriver::showInWindow(screen)};
    std::vector<std::string> answers;
    // Declared after `answers` and so destroyed before it, which matters because the observer
    // blocks write into that list through `this`.
    std::vector<ObserverToken> tokens;

    void SetUp() override
    {
        // The zone is set before the date is parsed, as the parsed moment depends on it. Fixing
        // the day in 2016 fixes the year rows: 2016 first, 2001 last.
        DateFormat::setTimeZone("Asia/Shanghai");
        WallClock::set(*DateFormat::parse("20160617 1200", "yyyyMMdd HHmm"));
        listen(TSLocateView::kMonthChangedNotification);
    }
    // Clock and zone are static settings, so both are put back for the tests that follow.
    void TearDown() override
    {
        WallClock::clear();
        DateFormat::setTimeZone("");
    }
    // The name is copied into the block, which outlives this call.
    void listen(const std::string& name)
    {
        tokens.push_back(NotificationCenter::defaultCenter().addObserver(
            name, [this, name](const Notification& n) { answers.push_back(name + ":" + n.objectText()); }));
    }
    std::shared_ptr<TSLocateView> monthSheet(const std::string& date, bool allRow = false)
    {
        auto sheet = std::make_shared<TSLocateView>();
        // Set before the configuration, which builds the rows: with the "全部" row present the years
        // move down by one.
        sheet->setIsShowAllBtn(allRow);
        // The last argument is the sheet's identity. While a sheet is shown, configuring it again
        // under the same identity is ignored.
        sheet->configDataWithTitle("切换日期", date, {}, "month");
        sheet->showInView(*screen->view(), 0);
        driver.layout();
        return sheet;
    }
    // Forgets earlier answers, taps, and gives the sheet half a second to slide away, so callers
    // may expect it to have left the view. "(none)" keeps a missing answer apart from an empty
    // one, which cancelling posts.
    std::string confirm()
    {
        answers.clear();
        EXPECT_TRUE(driver.tap("确定"));
        driver.advance(0.5);
        return answers.empty() ? "(none)" : answers.back();
    }
};

TEST_F(PickerSheetTest, ConfiguredDatesSelectTheirRowsAndConfirmUnchanged)
{
    struct Case {
        std::string date;
        bool allRow;
        int yearRow, monthRow, dayRow, columns;
        std::string answer;
    };
    // Years run downwards from 2016, so 2015 is row 1, or row 2 below "全部". Months and days count
    // from 0: "20151205" gives rows 11 and 4. An empty date selects "全部" even if that row was not
    // asked for, and six digits leave out the day column. A -1 marks a row that does not exist or
    // is not compared.
    const Case cases[] = {
        {"", false, 0, -1, -1, 3, "全部"},
        {"201503", false, 1, 2, -1, 2, "201503"},
        {"20151205", true, 2, 11, 4, 3, "20151205"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        auto sheet = monthSheet(c.date, c.allRow);
        PickerView& picker = *sheet->locatePicker();
        EXPECT_EQ(picker.numberOfComponents(), c.columns);
        EXPECT_EQ(picker.selectedRowInComponent(0), c.yearRow);
        if (c.monthRow >= 0) {
            EXPECT_EQ(picker.selectedRowInComponent(1), c.monthRow);
        } else {
            EXPECT_EQ(picker.numberOfRowsInComponent(1), 0); // "全部" leaves months and days empty
        }
        if (c.dayRow >= 0) {
            EXPECT_EQ(picker.selectedRowInComponent(2), c.dayRow);
        }
        // The sheet is 260 points high and sits on the bottom edge of the view.
        EXPECT_EQ(sheet->frame(), Rect(0, screen->view()->bounds().height() - 260, 320, 260));
        EXPECT_EQ(confirm(), "MonthChangedNotification:" + c.answer);
        EXPECT_EQ(sheet->superview(), nullptr);
    }
    // This list holds the year titles. "全部" leads it for an empty date and is absent for a month
    // when not asked for.
    EXPECT_EQ(monthSheet("")->provinces().front(), "全部");
    EXPECT_EQ(monthSheet("201503")->provinces().front(), "2016年");
    EXPECT_EQ(monthSheet("201503")->provinces().back(), "2001年");
}

TEST_F(PickerSheetTest, ChoosingAllEmptiesTheMonthsAndDaysAndAYearRefillsThem)
{
    auto sheet = monthSheet("20160210", true);
    PickerView& picker = *sheet->locatePicker();
    EXPECT_EQ(picker.numberOfRowsInComponent(2), 29); // February of a leap year
    // The arguments are row and then column, so this picks "全部" among the years.
    ASSERT_TRUE(picker.userSelectRow(0, 0));
    EXPECT_TRUE(sheet->isQuanBuItemSelected());
    EXPECT_EQ(picker.numberOfRowsInComponent(1), 0);
    EXPECT_EQ(picker.numberOfRowsInComponent(2), 0);
    // Row 0 is "全部" and row 1 is 2016, so row 2 is 2015. The 28 days show that February was still
    // the chosen month after the lists had been emptied.
    ASSERT_TRUE(picker.userSelectRow(2, 0)); // 2015
    EXPECT_EQ(picker.numberOfRowsInComponent(1), 12);
    EXPECT_EQ(picker.numberOfRowsInComponent(2), 28);
    ASSERT_TRUE(picker.userSelectRow(3, 1));
    EXPECT_EQ(picker.numberOfRowsInComponent(2), 30); // April
    ASSERT_TRUE(picker.userSelectRow(11, 1));
    EXPECT_EQ(picker.numberOfRowsInComponent(2), 31); // December
    // Row 8 is the ninth day, and the answer pads it to "09" so that the date keeps eight digits.
    ASSERT_TRUE(picker.userSelectRow(8, 2));
    EXPECT_EQ(confirm(), "MonthChangedNotification:20151209");
    // The bare number, without the "年" of the row title.
    EXPECT_EQ(sheet->year(), "2015");
    EXPECT_EQ(sheet->month(), "12");

    sheet = monthSheet("20151201");
    // Row 9 is day 10, where two digits need no padding.
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(9, 2));
    EXPECT_EQ(confirm(), "MonthChangedNotification:20151210");
}

TEST_F(PickerSheetTest, TheSharedSheetDropsTheDayColumnForAMonthOnlyDate)
{
    auto sheet = TSLocateView::getInstance();
    sheet->configDataWithTitle("选择日期", "20151205", {}, "activity");
    sheet->showInView(*screen->view(), 0);
    driver.layout();
    EXPECT_EQ(sheet->locatePicker()->numberOfComponents(), 3);
    // Confirming also takes the shared sheet off the screen, so the next configuration, under
    // another identity, starts from a hidden sheet.
    EXPECT_EQ(confirm(), "MonthChangedNotification:20151205");

    // Six digits after eight on the same object: the day column has to go, or the answer would
    // carry a day nobody chose.
    sheet->configDataWithTitle("开始月份", "201507", {}, "likes");
    sheet->showInView(*screen->view(), 0);
    driver.layout();
    EXPECT_FALSE(sheet->isShowDay());
    EXPECT_EQ(sheet->locatePicker()->numberOfComponents(), 2);
    EXPECT_EQ(confirm(), "MonthChangedNotification:201507");
}

TEST_F(PickerSheetTest, CancelAnswersEmptyAndAShownSheetOnlyReloads)
{
    auto sheet = monthSheet("201503");
    // The sheet is already up, so the offset of 40 is not applied.
    sheet->showInView(*screen->view(), 40);
    EXPECT_EQ(sheet->frame().y(), screen->view()->bounds().height() - 260); // not moved
    // The same identity configures nothing while shown.
    sheet->configDataWithTitle("切换日期", "201001", {}, "month");
    // Row 1 is still 2015. Had the call been taken, 2010 would have selected row 6, as it does at
    // the end of this test.
    EXPECT_EQ(sheet->locatePicker()->selectedRowInComponent(0), 1);

    ASSERT_TRUE(driver.tap("取消"));
    EXPECT_EQ(answers.back(), "MonthChangedNotification:");
    // The identity is cleared at once, before the hiding ends. That is what lets the next
    // configuration under "month" take effect.
    EXPECT_EQ(sheet->showIdForSelf(), "");
    // Shown again before the hiding ends: it stays.
    sheet->configDataWithTitle("切换日期", "201001", {}, "month");
    sheet->showInView(*screen->view(), 0);
    // Long enough for the interrupted hiding to finish. Its end must not remove the sheet that has
    // been shown again.
    driver.advance(1);
    EXPECT_NE(sheet->superview(), nullptr);
    EXPECT_EQ(sheet->locatePicker()->selectedRowInComponent(0), 6);
}

TEST_F(PickerSheetTest, TheListSheetAnswersTheRowUnderItsNotificationName)
{
    // Both names are heard, so an answer posted under the wrong one would show up in the list.
    listen(TSPickerView::kPlaceChangedNotification);
    listen("HuoDongChangedNotification");
    auto sheet = std::make_shared<TSPickerView>();
    const std::vector<std::string> places{"北京", "上海", "广州"};
    sheet->configDataWithTitle("切换地点", places, "上海", {}, "a");
    EXPECT_EQ(sheet->locatePicker()->selectedRowInComponent(0), 1);
    sheet->showInView(*screen->view(), 0);
    driver.layout();
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(0, 0));
    // The answer is the row number, not the place name; the receiver has to look it up in the list
    // it supplied.
    EXPECT_EQ(confirm(), "PlaceChangedNotification:0");
    EXPECT_EQ(sheet->selectIndex(), 0);

    // "深圳" is not among the places, so the selection falls back to row 0.
    sheet->configDataWithTitle("切换活动", places, "深圳", {}, "b");
    // The name is set after the configuration because configuring puts the default back, as the
    // third configuration below shows. Set before, it would be lost.
    sheet->setNotificationName("HuoDongChangedNotification");
    EXPECT_EQ(sheet->locatePicker()->selectedRowInComponent(0), 0);
    sheet->showInView(*screen->view(), 0);
    driver.layout();
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(2, 0));
    EXPECT_EQ(confirm(), "HuoDongChangedNotification:2");

    sheet->configDataWithTitle("切换地点", places, "北京", {}, "c");
    EXPECT_EQ(sheet->notificationName(), "PlaceChangedNotification");
    sheet->showInView(*screen->view(), 0);
    driver.layout();
    // Earlier confirmations are still in the list. Once it is empty, the tap shows that this sheet
    // posts nothing on cancel, unlike the month sheet with its empty answer.
    answers.clear();
    ASSERT_TRUE(driver.tap("取消"));
    EXPECT_TRUE(answers.empty());
}

} // namespace
