// The text of a file's first bytes: its encoding told from a byte-order mark
// or from whether it is UTF-8, and a character cut off where the bytes stop
// left out while the file goes on.
#include "platform/foundation/FileText.h"

#include <gtest/gtest.h>

using platform::FileText;

TEST(FileText, TheEncodingIsToldByTheMarkOrByWhetherTheBytesAreUtf8)
{
    using Encoding = FileText::Encoding;
    const struct {
        std::string bytes;
        Encoding encoding;
    } cases[] = {
        {"", Encoding::Utf8},
        {"plain", Encoding::Utf8},
        {"\xE6\xB1\x89\xE5\xAD\x97", Encoding::Utf8}, // 汉字
        {"a\xE6\xB1", Encoding::Utf8}, // 汉 cut off: still UTF-8 as far as it goes
        {"\xEF\xBB\xBFmark", Encoding::Utf8},
        {std::string("\xFF\xFE" "a\0", 4), Encoding::Utf16LittleEndian},
        {std::string("\xFE\xFF\0a", 4), Encoding::Utf16BigEndian},
        {"\xBA\xBA\xD7\xD6", Encoding::Gb18030}, // 汉字 as Chinese Windows writes it
        {"\xED\xA0\x80", Encoding::Gb18030}, // a surrogate written as UTF-8 is no UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(FileText::encodingOf(c.bytes), c.encoding);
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
