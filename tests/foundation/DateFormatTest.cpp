/*
 * Checks that dates are written and read in a chosen time zone, and that the clock can be held
 * still. The zone and the fixed clock are static state, so the fixture sets the zone before each
 * test and undoes both afterwards. The single-threaded tests measure against one known instant.
 */
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

using platform::DateFormat;
using platform::WallClock;

namespace {

class DateFormatTest : public testing::Test {
protected:
    void SetUp() override { DateFormat::setTimeZone("Asia/Shanghai"); }
    void TearDown() override
    {
        // googletest runs this even after a failed ASSERT, so a fixed clock does not leak into the
        // next test.
        DateFormat::setTimeZone("");
        WallClock::clear();
    }
};

// 2013-03-04 05:06:07 in Shanghai (UTC+8), a Monday.
constexpr double kInstant = 1362344767;

} // namespace

TEST_F(DateFormatTest, FormatsLocalTimeWithUnicodePatterns)
{
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2013-03-04 05:06:07"},
        {"yyyyMMddHHmmss", "20130304050607"},
        {"MM月dd日", "03月04日"},
        {"EEEE", "星期一"},
        {"hh:mm a", "05:06 上午"},
        {"yyyy-MM", "2013-03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormat::format(kInstant, c.pattern), c.expected) << c.pattern;
    EXPECT_EQ(DateFormat::format(kInstant, "EEE", "en_US_POSIX"), "Mon");
    EXPECT_EQ(DateFormat::format(kInstant + 0.999, "ss.SSS"), "07.999");
}

TEST_F(DateFormatTest, ParsesStrictlyInLocalTime)
{
    EXPECT_EQ(DateFormat::parse("2013-03-04 05:06:07", "yyyy-MM-dd HH:mm:ss"), kInstant);
    // Without a time in the pattern the result is local midnight: 1362344767 - 18367 = 1362326400,
    // which is 16:00 UTC the day before.
    EXPECT_EQ(DateFormat::parse("2013-03-04", "yyyy-MM-dd"), kInstant - (5 * 3600 + 6 * 60 + 7));
    // February 30 is the subtle one: a lenient parser would roll it over to March 2.
    const char* bad[] = {"2013-13-04", "2013-03-04x", "", "04/03/2013", "2013-02-30"};
    for (const char* text : bad)
        EXPECT_FALSE(DateFormat::parse(text, "yyyy-MM-dd")) << text;

    // Read in Shanghai, the text below would be eight hours earlier, so this shows that a new zone
    // reaches a pattern already used.
    DateFormat::setTimeZone("UTC");
    EXPECT_EQ(DateFormat::parse("2013-03-03 21:06:07", "yyyy-MM-dd HH:mm:ss"), kInstant);
    EXPECT_EQ(DateFormat::timeZone(), "UTC");
}

TEST_F(DateFormatTest, WallClockCanBeFixedForTests)
{
    WallClock::set(kInstant);
    EXPECT_TRUE(WallClock::isFixed());
    EXPECT_EQ(WallClock::now(), kInstant);
    WallClock::advance(60);
    EXPECT_EQ(DateFormat::format(WallClock::now(), "HH:mm"), "05:07");
    WallClock::clear();
    EXPECT_GT(WallClock::now(), kInstant); // the real clock again
}

// Threads that each build their first formatter of the host's zone at once (a
// service's workers reading their first dated request): each read is right,
// and the thread sanitizer sees no race in the zone's detection.
TEST_F(DateFormatTest, ThreadsBuildTheirFormattersOfTheHostZoneAtOnce)
{
    DateFormat::setTimeZone("");
    std::vector<std::optional<double>> parsed(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < parsed.size(); ++i)
        threads.emplace_back([&parsed, i] { parsed[i] = DateFormat::parse("2026-12-15", "yyyy-MM-dd"); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& value : parsed) {
        // ASSERT leaves the test before an empty value is dereferenced, and the first pass covers
        // parsed[0]. The host's zone can differ, so the values are compared with each other.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, *parsed[0]);
    }
}
