// The text of a file's first bytes: its encoding told from a byte-order mark,
// from whether it is UTF-8, from its NULs or by detection, and a character cut
// off where the bytes stop left out while the file goes on.
#include "platform/foundation/FileText.h"

#include <gtest/gtest.h>

using platform::FileText;

TEST(FileText, TheEncodingIsToldByTheMarkTheNulsOrTheDetection)
{
    using Encoding = FileText::Encoding;
    const struct {
        std::string bytes;
        Encoding encoding;
    } cases[] = {
        {"", {"UTF-8"}}, {"plain", {"UTF-8"}}, {"\xE6\xB1\x89\xE5\xAD\x97", {"UTF-8"}}, // 汉字
        {"a\xE6\xB1", {"UTF-8"}}, // 汉 cut off: still UTF-8 as far as it goes
        {"\xEF\xBB\xBFmark", {"UTF-8", 3}},
        {std::string("\xFF\xFE"
                     "a\0",
             4),
            {"UTF-16LE", 2}},
        {std::string("\xFE\xFF\0a", 4), {"UTF-16BE", 2}},
        {std::string("\xFF\xFE\0\0a\0\0\0", 8), {"UTF-32LE", 4}}, // not UTF-16 beginning with a NUL
        {std::string("\0\0\xFE\xFF\0\0\0a", 8), {"UTF-32BE", 4}},
        // English in UTF-16 without a mark is UTF-8 too, with NULs between its letters.
        {std::string("l\0i\0n\0e\0\n\0", 10), {"UTF-16LE"}},
        {std::string("\0l\0i\0n\0e\0\n", 10), {"UTF-16BE"}},
        // NULs on both sides, or a stray one, make no UTF-16.
        {std::string(64, '\0'), {"UTF-8"}}, {std::string("a line with one NUL") + '\0' + " in it", {"UTF-8"}},
        {"\xBA\xBA\xD7\xD6", {"GB18030"}}, // 汉字 as Chinese Windows writes it: too short to detect
        {"R\xE9union \x85 f\xEAte de l'\xE9"
         "cole",
            {"windows-1252"}}, // GB18030 too, but sure to be western
        {"R\xE9union des parents, f\xEAte de l'\xE9"
         "cole",
            {"windows-1252"}}, // Latin-1 read as Windows does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const Encoding found = FileText::encodingOf(c.bytes);
        EXPECT_EQ(found.name, c.encoding.name);
        EXPECT_EQ(found.markBytes, c.encoding.markBytes);
    }
}

// While the file goes on past the bytes, a character they hold only part of
// is left out; at the file's end it reads as U+FFFD.
TEST(FileText, ACharacterCutOffIsLeftOutWhileTheFileGoesOn)
{
    const struct {
        std::string bytes;
        std::u16string goesOn, ends;
    } cases[] = {
        {"a\xE6\xB1", u"a", u"a\uFFFD"}, // the first two bytes of 汉
        {"\xEF\xBB\xBF\xE6\xB1\x89", u"汉", u"汉"}, // the mark is no character of the text
        {std::string("\xFF\xFE" "a\0" "=", 5), u"a", u"a\uFFFD"}, // half a unit
        {std::string("\xFF\xFE" "a\0" "\x3D\xD8", 6), u"a", u"a\uFFFD"}, // the first half of a pair (U+1F600)
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), u"😀", u"😀"},
        {"\xBA\xBA\x94\x39\xFC", u"汉", u"汉\uFFFD"}, // three of GB18030's four bytes of U+1F600
        {"\xBA\xBA\x94\x39\xFC\x36", u"汉😀", u"汉😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(FileText::decode(c.bytes, true), c.goesOn);
        const std::u16string ends = FileText::decode(c.bytes, false);
        // How many substitutes a cut-off sequence reads as is ICU's: at least one, and nothing after it.
        EXPECT_EQ(ends.substr(0, c.ends.size()), c.ends);
        EXPECT_EQ(ends.find_first_not_of(u'\uFFFD', c.ends.size()), std::u16string::npos);
    }
}
