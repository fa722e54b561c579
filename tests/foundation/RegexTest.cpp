/*
 * Checks the regex wrapper from three sides: where matches and groups lie, counted in UTF-16 units
 * over UTF-8 text; what the options change; and how a pattern that does not compile behaves. A
 * match holds ranges, not words, so the tests pass the same text again to groupText to read a
 * group. The last test holds that path against Utf16::substring over texts chosen to put the two
 * out of step.
 */
#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Regex;
using platform::Utf16;
using platform::Utf16Range;

TEST(Regex, MatchesReportUtf16RangesAndGroups)
{
    Regex emoji("\\[([^\\[\\]]+)\\]");
    std::string text = "😀[微笑]中[大哭]";
    auto matches = emoji.matches(text);
    ASSERT_EQ(matches.size(), 2u);
    // The emoji is a surrogate pair, units 0 and 1, so the first "[" stands at 2 and the match is
    // 4 units long. 中 is unit 6, which puts the second match at 7.
    EXPECT_EQ(matches[0].range(), (Utf16Range{2, 4}));
    EXPECT_EQ(matches[0].ranges[1], (Utf16Range{3, 2}));
    EXPECT_EQ(matches[1].range(), (Utf16Range{7, 4}));
    EXPECT_EQ(Regex::groupText(text, matches[1], 1), "大哭");
    EXPECT_EQ(Regex::groupText(text, matches[1], 0), "[大哭]");
    // The pattern has only groups 0 and 1; a number past them gives an empty text, not an error.
    EXPECT_EQ(Regex::groupText(text, matches[1], 7), "");

    // A search limited to a range sees only what lies inside it.
    auto inRange = emoji.matches(text, Utf16Range{3, 8});
    // Units 3 to 10 begin just after the first "[", so only the second match is whole. Its range
    // still counts from the start of the text, not from the start of the limit.
    ASSERT_EQ(inRange.size(), 1u);
    EXPECT_EQ(inRange[0].range(), (Utf16Range{7, 4}));
}

TEST(Regex, OptionalGroupsAndOptions)
{
    Regex phone("(\\+86)?(1\\d{10})");
    auto match = phone.firstMatch("call 13800000000 now");
    ASSERT_TRUE(match);
    // A group that took no part keeps its place in ranges with npos as its location, so the number
    // stays group 2.
    EXPECT_EQ(match->ranges[1].location, Utf16::npos);
    EXPECT_EQ(match->ranges[2], (Utf16Range{5, 11}));

    EXPECT_TRUE(Regex("^abc$", Regex::CaseInsensitive).fullMatch("ABC"));
    EXPECT_FALSE(Regex("^abc$").search("ABC"));
    EXPECT_EQ(Regex("^x", Regex::AnchorsMatchLines).numberOfMatches("x\nx\ny"), 2u);
    EXPECT_TRUE(Regex("a.b", Regex::DotMatchesLineSeparators).search("a\nb"));
    EXPECT_FALSE(Regex("a.b").search("a\nb"));
    // Eleven characters, but the last is a letter, so \d{10} is one digit short.
    EXPECT_FALSE(Regex("^1\\d{10}$").fullMatch("1380000000a"));
}

TEST(Regex, ReplaceAndInvalidPatterns)
{
    EXPECT_EQ(Regex("(\\d+)").replace("a1b22", "<$1>"), "a<1>b<22>");
    EXPECT_EQ(Regex("\\s+").replace(" 中 文 ", ""), "中文");

    Regex broken("([a-");
    EXPECT_FALSE(broken.valid());
    EXPECT_FALSE(broken.error().empty());
    EXPECT_TRUE(broken.matches("abc").empty());
    EXPECT_FALSE(broken.search("abc"));
    EXPECT_EQ(broken.replace("abc", "x"), "abc");
}

// Groups read through the byte ranges of the matches give the text the UTF-16
// ranges name, whatever lies before them: wide characters, surrogate pairs,
// broken bytes, groups before their match (look-behind) and nested groups.
TEST(Regex, GroupTextsAgreeWithTheirUtf16Ranges)
{
    struct GroupCase {
        const char* pattern;
        std::string text;
    };
    const std::vector<GroupCase> cases = {
        {"\\[([^\\[\\]]+)\\]", "😀[微笑]中[大哭]a[b]😀😀[色]"},
        {"(?<=(src=\"))([^\"]+)", "<img src=\"[001]\">文<img src=\"[002]\"><img src=\"😀\">"},
        {"((\\d)(\\d))", "1２34😀56中78"},
        {"(x)|(y)", "xyyx中y"},
        {"(.)", std::string("a\xff\xfe") + "中😀"},
        {"(b*)", "abba"},
    };
    for (const auto& c : cases) {
        const Regex regex(c.pattern);
        ASSERT_TRUE(regex.valid()) << c.pattern;
        const auto matches = regex.matches(c.text);
        ASSERT_FALSE(matches.empty()) << c.pattern;
        for (const auto& match : matches)
            for (std::size_t group = 0; group < match.ranges.size(); ++group) {
                const std::string expected = match.ranges[group].location == Utf16::npos
                    ? ""
                    : Utf16::substring(c.text, match.ranges[group]);
                EXPECT_EQ(Regex::groupText(c.text, match, group), expected)
                    << c.pattern << " group " << group;
            }
    }
    // A match made by hand reads its group from the UTF-16 range.
    platform::RegexMatch byHand;
    byHand.ranges = {{2, 1}};
    EXPECT_EQ(Regex::groupText("😀中文", byHand), "中");
}
