/*
 * Checks the conversions between millisecond timestamps, dates in seconds and texts, with the time
 * zone fixed to Shanghai so that the expected texts do not depend on the machine. The zone and the
 * wall clock are process-wide, so the fixture puts both back after each test.
 */
#include "core/TimeHelper.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"

#include <gtest/gtest.h>

using namespace hs;

using platform::DateFormat;
using platform::Json;
using platform::WallClock;

namespace {

class TimeHelperTest : public testing::Test {
protected:
    void SetUp() override { DateFormat::setTimeZone("Asia/Shanghai"); }
    void TearDown() override
    {
        DateFormat::setTimeZone("");
        WallClock::clear();
    }
};

TEST_F(TimeHelperTest, TimestampsBecomeDatesWithFractionsKept)
{
    EXPECT_DOUBLE_EQ(TimeHelper::convertTimestampToNSDate(Json("1406013696500")), 1406013696.5);
    EXPECT_DOUBLE_EQ(TimeHelper::convertTimestampToNSDate(Json(1999)), 1.999);
    // A null value gives 0, the start of 1970, and not an error.
    EXPECT_DOUBLE_EQ(TimeHelper::convertTimestampToNSDate(Json()), 0);
}

TEST_F(TimeHelperTest, TimestampTextsUseCalendarYearAnd24HourClock)
{
    struct Case {
        Json stamp;
        const char* text;
    } cases[] = {
        {Json(0), "1970-01-01 08:00:00"},
        {Json("1406013696000"), "2014-07-22 15:21:36"},
        // Week-based years would read 2015 and 2020 here.
        {Json("1419782400000"), "2014-12-29 00:00:00"},
        {Json(1609430400000LL), "2021-01-01 00:00:00"},
        {Json(1609426800000LL), "2020-12-31 23:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeHelper::convertTimestampToString(c.stamp), c.text) << c.stamp.dump();
}

TEST_F(TimeHelperTest, DatesBecomeWholeSecondMillisecondTexts)
{
    // The fraction is cut off and "000" is appended as text: 1.999 becomes "1" and then "1000",
    // and 0 becomes "0000".
    EXPECT_EQ(TimeHelper::convertDateToTimestamp(1.999), "1000");
    EXPECT_EQ(TimeHelper::convertDateToTimestamp(0), "0000");
    EXPECT_EQ(TimeHelper::convertDateToTimestamp(1406013696.75), "1406013696000");
}

TEST_F(TimeHelperTest, DateTimeTextsAreReadAsUtc)
{
    // The same text stands for 1406013696 when read in Shanghai time; read as UTC it lies 8 hours,
    // or 28800 seconds, later.
    EXPECT_EQ(TimeHelper::convertTimeStrToNSDate("2014-07-22 15:21:36"), 1406042496.0);
    EXPECT_EQ(TimeHelper::convertTimeStrToNSDate("2014-12-29 00:00:00"), 1419811200.0);
    // A date without a time gives no value, and neither does an empty text.
    EXPECT_FALSE(TimeHelper::convertTimeStrToNSDate("2014-07-22"));
    EXPECT_FALSE(TimeHelper::convertTimeStrToNSDate(""));
}

TEST_F(TimeHelperTest, CurrentDateIsShiftedByTheZoneOffset)
{
    WallClock::set(1406013696);
    EXPECT_DOUBLE_EQ(TimeHelper::getCurrentDate(), 1406013696 + 8 * 3600);
    // A negative offset that is not a whole hour shows that the shift keeps its sign and its half
    // hour.
    DateFormat::setTimeZone("America/St_Johns"); // -02:30 in July
    EXPECT_DOUBLE_EQ(TimeHelper::getCurrentDate(), 1406013696 - 2.5 * 3600);
}

TEST_F(TimeHelperTest, DateAndShortDateParts)
{
    struct Case {
        Json text;
        std::optional<std::string> date;
        std::optional<std::string> shortDate;
    } cases[] = {
        {Json("2014-07-22 15:21:36"), "2014-07-22", "07月22日 15:21"},
        {Json("2014-7-2 5:01:00"), "2014-7-2", "7月2日 5:01"},
        {Json("2014-07-22"), "2014-07-22", std::nullopt},
        {Json(""), std::nullopt, std::nullopt},
        {Json(nullptr), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeHelper::convertDateStrToDate(c.text), c.date) << c.text.dump();
        EXPECT_EQ(TimeHelper::convertDateStrToShotDateStr(c.text), c.shortDate) << c.text.dump();
    }
}

} // namespace
