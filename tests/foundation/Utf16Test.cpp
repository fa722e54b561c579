#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

using platform::Utf16;
using platform::Utf16Range;

namespace {
// "a" (1 unit, 1 byte), "中" (1 unit, 3 bytes), "😀" (2 units, 4 bytes), "b".
const std::string kMixed = "a中😀b";
} // namespace

TEST(Utf16, LengthsCountCodeUnits)
{
    struct Case {
        std::string text;
        size_t length;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"中文", 2}, {"😀", 2}, {kMixed, 5},
        {"👨‍👩‍👧", 8}, // joined family: three pairs and two joiners
        {"x\xFFy", 3}, // a broken byte counts as one replacement character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16::length(c.text), c.length) << c.text;
}

TEST(Utf16, IndexesMapToByteOffsetsWithoutSplittingPairs)
{
    struct Case {
        size_t index;
        size_t byte;
    } cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 8}, {5, 9}, {99, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf16::byteOffset(kMixed, c.index), c.byte) << c.index;
    EXPECT_EQ(Utf16::utf16Index(kMixed, 4), 2u);
    EXPECT_EQ(Utf16::utf16Index(kMixed, 6), 2u); // inside the emoji
    EXPECT_EQ(Utf16::utf16Index(kMixed, 8), 4u);
}

TEST(Utf16, SubstringsAndCuts)
{
    struct Case {
        Utf16Range range;
        const char* expected;
    } ranges[] = {
        {{1, 1}, "中"},
        {{2, 2}, "😀"},
        {{1, 3}, "中😀"},
        {{3, 2}, "😀b"}, // a start inside the pair takes the pair
        {{2, 1}, ""},
        {{4, 100}, "b"},
        {{9, 1}, ""},
        {{Utf16::npos, 0}, ""},
        {{0, Utf16::npos}, "a中😀b"},
    };
    for (const auto& c : ranges)
        EXPECT_EQ(Utf16::substring(kMixed, c.range), c.expected) << c.range.location << "+" << c.range.length;

    struct CutCase {
        size_t limit;
        const char* expected;
    } cuts[] = {{0, ""}, {2, "a中"}, {3, "a中"}, {4, "a中😀"}, {5, "a中😀b"}, {50, "a中😀b"}};
    for (const auto& c : cuts)
        EXPECT_EQ(Utf16::cut(kMixed, c.limit), c.expected) << c.limit;
    EXPECT_EQ(Utf16::substringFrom(kMixed, 2), "😀b");
    EXPECT_EQ(Utf16::substringTo(kMixed, 2), "a中");
}

TEST(Utf16, ConversionsRoundTrip)
{
    std::u16string units = Utf16::toUtf16(kMixed);
    EXPECT_EQ(units.size(), 5u);
    EXPECT_EQ(Utf16::fromUtf16(units), kMixed);
    EXPECT_EQ(Utf16::fromUtf16(units.substr(0, 3)), "a中\xEF\xBF\xBD"); // half a pair is no character
}
