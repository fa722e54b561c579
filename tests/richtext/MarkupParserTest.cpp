// The inline-image markup: placeholders at their UTF-16 places, what is kept
// of text and tags, and markup built from messages that survives any text.
#include "widgets/MarkupParser.h"

#include "support/EveryText.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

struct MarkupCase {
    std::string markup;
    std::u16string text; // placeholders are "."
    std::vector<InlayImageSpec> images;
};

TEST(MarkupParser, PlaceholdersStandAtTheirUtf16PlacesAndOtherTagsVanish)
{
    const std::vector<MarkupCase> cases = {
        {"hello", u"hello", {}},
        {"<img src=\"[001]\"><img src=\"[002]\">ab", u"..ab", {{0, "[001]"}, {1, "[002]"}}},
        {"a<img src=\"[001]\" width=\"16\" height=\"16\">b<font color=\"red\">c</font><img src=\"[003]\">",
            u"a.bc.", {{1, "[001]"}, {4, "[003]"}}},
        // A character beyond the basic plane counts two units.
        {"微笑😀<img src=\"[001]\">!", u"微笑😀.!", {{4, "[001]"}}},
        {"<IMG src=\"[001]\">x", u"x", {}},
        {"<img src=[001]>x", u"x", {}},
        // A "<" that opens no tag takes the rest of its piece and the picture with it.
        {"x<y<img src=\"[001]\">z", u"xz", {}},
        {"a&lt;b &amp;&gt;<img src=\"[001]\">", u"a<b &>.", {{6, "[001]"}}},
        {"line\nbreak<br/>end", u"line\nbreakend", {}},
    };
    for (const auto& c : cases) {
        MarkupParser parser;
        const AttributedString result = parser.attrStringFromMarkup(c.markup);
        EXPECT_EQ(Utf16::toUtf16(result.string()), c.text) << c.markup;
        EXPECT_EQ(parser.images(), c.images) << c.markup;
        EXPECT_EQ(result.length(), c.text.size()) << c.markup;
        EXPECT_EQ(parser.string().string(), result.string());
    }
}

TEST(MarkupParser, PlaceholderReservesTheSameInvisibleBoxForEveryPicture)
{
    MarkupParser parser;
    const AttributedString result = parser.attrStringFromMarkup("ab<img src=\"[001]\" width=\"40\">");
    const TextAttributes text = result.attributesAt(0);
    ASSERT_TRUE(text.font);
    EXPECT_EQ(*text.font, Font("ArialMT", 20));
    EXPECT_FALSE(text.inlineBox);
    const TextAttributes dot = result.attributesAt(2);
    ASSERT_TRUE(dot.inlineBox);
    EXPECT_EQ(*dot.inlineBox, (InlineBox{16, 4, 20}));
    ASSERT_TRUE(dot.color);
    EXPECT_EQ(dot.color->alpha(), 0);
}

TEST(MarkupParser, ASecondParseAddsItsPicturesAfterTheFirst)
{
    MarkupParser parser;
    parser.attrStringFromMarkup("<img src=\"[001]\">");
    parser.attrStringFromMarkup("xy<img src=\"[002]\">");
    EXPECT_EQ(parser.images(), (std::vector<InlayImageSpec>{{0, "[001]"}, {2, "[002]"}}));
    EXPECT_EQ(parser.string().string(), "xy.");
}

TEST(MarkupParser, SpecsReadAndWriteTheirDictionaries)
{
    const InlayImageSpec placement
        = InlayImageSpec::fromDict(Json{{"location", "7"}, {"fileName", "[002]"}});
    EXPECT_EQ(placement, (InlayImageSpec{7, "[002]"}));
    EXPECT_EQ(placement.toDict(), (Json{{"location", 7}, {"fileName", "[002]"}}));
}

TEST(MarkupParser, MessagesKeepTheirOwnTextAndOnlyEmojiCodesBecomePictures)
{
    const std::vector<MarkupCase> cases = {
        // A literal "<" used to cut the text and lose the picture after it.
        {"x<y[微笑]z", u"x<y.z", {{3, "[001]"}}},
        {"a<b>c & d[撇嘴]", u"a<b>c & d.", {{9, "[002]"}}},
        // Tags in a message are text: they cannot name other bundle pictures.
        {"<img src=\"logo\">", u"<img src=\"logo\">", {}},
        {"[不是表情][微笑][微笑", u"[不是表情].[微笑", {{6, "[001]"}}},
        {"&lt;", u"&lt;", {}},
        // Line breaks at the end (after text or after a picture) stay.
        {"line\n", u"line\n", {}},
        {"a\r\n\n", u"a\r\n\n", {}},
        {"[微笑]\n", u".\n", {{0, "[001]"}}},
        {"\n", u"\n", {}},
    };
    for (const auto& c : cases) {
        MarkupParser parser;
        const AttributedString result = parser.attrStringFromMarkup(MarkupParser::markupFromText(c.markup));
        EXPECT_EQ(Utf16::toUtf16(result.string()), c.text) << c.markup;
        EXPECT_EQ(parser.images(), c.images) << c.markup;
    }
}

// The parser reads its pieces in one pass where "(.*?)(<[^>]+>|\\z)" found
// them: the same pieces for every short text of "<", ">", letters and line
// ends; a megabyte of "<" with no ">" is one piece.
TEST(MarkupParser, PiecesFoundInOnePassAreThoseOfTheLazyExpression)
{
    const Regex lazy("(.*?)(<[^>]+>|\\z)", Regex::CaseInsensitive | Regex::DotMatchesLineSeparators);
    forEveryText({"<", ">", "a", "img", "\n", "呵"}, 6, [&](const std::string& markup) {
        std::vector<std::string> expected, found;
        for (const auto& match : lazy.matches(markup))
            if (auto piece = Regex::groupText(markup, match); !piece.empty())
                expected.push_back(piece);
        for (const auto piece : MarkupParser::markupPieces(markup))
            found.emplace_back(piece);
        ASSERT_EQ(found, expected) << markup;
    });
    const std::string openers(1024 * 1024, '<');
    ASSERT_EQ(MarkupParser::markupPieces(openers).size(), 1u);
    // As the markup reads it, what follows an unclosed "<" is a tag's, and a tag
    // that is no picture shows nothing.
    EXPECT_EQ(MarkupParser().attrStringFromMarkup(openers).length(), 0u);
}

// A megabyte of openers with no close, or a bracket longer than any code, is
// text: found once, not looked up, whatever follows.
TEST(MarkupParser, OpenersWithoutACodeStayTextInAMegabyteMessage)
{
    for (const char* unit : {"[", "(", "[(", "[微笑"}) {
        SCOPED_TRACE(unit);
        std::string message;
        while (message.size() < 1024 * 1024)
            message += unit;
        EXPECT_EQ(MarkupParser::markupFromText(message), MarkupParser::escapeText(message));
        // Closed at last: no code (a last "[微笑]" would be one).
        if (std::string(unit) != "[微笑") {
            EXPECT_EQ(MarkupParser::markupFromText(message + "]"), MarkupParser::escapeText(message + "]"));
        }
    }
    EXPECT_EQ(MarkupParser::markupFromText("[[微笑]"), "[<img src=\"[001]\" width=\"16\" height=\"16\">");
}

} // namespace
