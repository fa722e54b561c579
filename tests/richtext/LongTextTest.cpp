// Long texts from other people: the shapes a hostile message takes (a run
// without blanks, emoticon codes back to back, web addresses back to back,
// blanks) are laid out in pieces by the text engine and must come out as one
// layout would make them: lines that cover the text in order, fit the width,
// each the line one layout from its start makes, and a height that grows with
// the text. What the views show is cut at ShownText::kMaxLength on a character
// boundary, with an ellipsis. Speed is measured in bench/RichTextBench.cpp.
#include "richtext/RowLabel.h"

#include "discussion/DiscussionText.h"
#include "widgets/GlintTextView.h"
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"
#include "widgets/ShownText.h"

#include "platform/foundation/Utf16.h"
#include "platform/render/Framesetter.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

constexpr std::size_t kWholeText = std::numeric_limits<std::size_t>::max();

struct LongShape {
    const char* name;
    std::string unit;
};

const std::vector<LongShape>& longShapes()
{
    static const std::vector<LongShape> shapes = {
        {"no blanks", "abcdefghijklmnopqrstuvwxyz0123456789"},
        {"emoticon codes", "[微笑][色][大哭]"},
        {"addresses", "http://www.qln.cn/notice?id=12"},
        // Words between runs of blanks: a run at a wrap hangs whole past the line's
        // end, so blanks alone would make one line.
        {"blanks", "ab      "},
    };
    return shapes;
}

// About `units` UTF-16 units of one shape between an "x" and a "y".
std::string longText(const LongShape& shape, std::size_t units)
{
    std::string text = "x";
    while (Utf16::length(text) < units)
        text += shape.unit;
    return text + "y";
}

std::shared_ptr<InlayLabel> wholeLabel(const std::string& message, double width)
{
    return rowLabel(message, {0, 0}, width, kWholeText);
}

// Several windows of the engine's pieces long: the lines are those of one layout.
TEST(LongText, InlayLabelWrapsEveryShapeIntoTheLinesOfOneLayout)
{
    constexpr double kWidth = 240;
    for (const auto& shape : longShapes()) {
        SCOPED_TRACE(shape.name);
        auto label = wholeLabel(longText(shape, 6000), kWidth);
        const auto& lines = label->lines();
        ASSERT_GT(lines.size(), 20u) << "wraps, not one line";
        size_t next = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const TextLayoutLine& line = lines[i];
            ASSERT_EQ(line.range.location, next) << "line " << i;
            next += line.range.length;
            EXPECT_LE(line.width - line.trailingWhitespaceWidth, kWidth + 1e-6) << "line " << i;
            if (i > 0) {
                EXPECT_GT(line.origin.y, lines[i - 1].origin.y);
            }
        }
        // Each line is the first line one layout of the text from its start makes
        // (a window of a few hundred characters is laid out whole): no piece of the
        // engine ended a line where one layout would not.
        const AttributedText engine = TextLayout::engineText(label->attributedText(), TextAttributes{});
        for (size_t i = 0; i < lines.size(); ++i) {
            const TextSpan from{lines[i].range.location, 300};
            const TextFrame alone = Framesetter(engine.substring(from)).createFrame({}, {0, 0, kWidth, 1e6});
            if (alone.lines().size() < 3)
                continue;
            EXPECT_EQ(alone.lines()[0].stringRange().length, lines[i].range.length) << "line " << i;
        }
        EXPECT_EQ(next, label->attributedText().length());
        EXPECT_GE(label->frame().height(), lines.back().origin.y);
    }
}

// Twice the text takes twice the height (give or take a few lines), in each view.
TEST(LongText, HeightsGrowInStepWithTheText)
{
    for (const auto& shape : longShapes()) {
        SCOPED_TRACE(shape.name);
        const std::string shorter = longText(shape, 3000), longer = longText(shape, 6000);
        const double ratio = double(Utf16::length(longer)) / double(Utf16::length(shorter));
        const double lines = 3 * 30; // three lines, more than any line of these texts each

        const double labelShort = wholeLabel(shorter, 240)->frame().height();
        const double labelLong = wholeLabel(longer, 240)->frame().height();
        EXPECT_GT(labelShort, 20 * 14);
        EXPECT_NEAR(labelLong, ratio * labelShort, lines);

        const double postShort = DiscussionText::height(shorter, 260, kWholeText);
        const double postLong = DiscussionText::height(longer, 260, kWholeText);
        EXPECT_GT(postShort, 20 * 14);
        EXPECT_NEAR(postLong, ratio * postShort, lines);

        GlintTextView view(Rect(0, 0, 240, 100));
        view.setMaxShownLength(kWholeText);
        view.setText(shorter);
        const size_t linesShort = view.lines().size();
        const double viewShort = view.contentHeight();
        view.setText(longer);
        size_t next = 0;
        for (const auto& line : view.lines()) {
            ASSERT_EQ(line.range.location, next);
            next += line.range.length;
        }
        EXPECT_EQ(next, Utf16::length(view.textAnalyzed()));
        EXPECT_GT(linesShort, 20u);
        EXPECT_NEAR(double(view.lines().size()), ratio * double(linesShort), 3);
        EXPECT_NEAR(view.contentHeight(), ratio * viewShort, lines);
    }
}

TEST(ShownText, CutsALongTextWhereACharacterEndsAndMarksTheCut)
{
    struct CutCase {
        std::string text;
        std::string shown;
    };
    // Cut to 10 UTF-16 units, the ellipsis one of them.
    const std::vector<CutCase> cases = {
        {"short", "short"},
        {"abcdefghij", "abcdefghij"},
        {"abcdefghijk", "abcdefghi…"},
        {"abcdefgh😀x", "abcdefgh…"}, // the pair is not halved
        {"abcdefghe\u0301x", "abcdefgh…"}, // the accent stays with its letter
        {"abcdefg👍🏽x", "abcdefg…"}, // the skin tone stays with its hand
        {"一二三四五六七八九十十一", "一二三四五六七八九…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownText::cut(c.text, 10), c.shown) << c.text;
        const AttributedString cut = ShownText::cut(AttributedString(c.text), 10);
        EXPECT_EQ(cut.string(), c.shown) << c.text;
    }
    // Attributes stay where they were; the ellipsis takes the last character's colour.
    AttributedString coloured("abcdefghijklmn");
    TextAttributes red;
    red.color = Color::redColor();
    coloured.addAttributes({8, 6}, red);
    const AttributedString cut = ShownText::cut(coloured, 10);
    EXPECT_EQ(cut.attributesAt(7).color, std::nullopt);
    EXPECT_EQ(cut.attributesAt(8).color, Color::redColor());
    EXPECT_EQ(cut.attributesAt(9).color, Color::redColor());
    EXPECT_EQ(ShownText::cut(cut, 10).string(), cut.string()) << "cut once only";
}

// A message of a megabyte (what a chat frame may carry) is shown cut, and laid out.
TEST(ShownText, TheViewsShowAMegabyteMessageCut)
{
    std::string message;
    while (message.size() < 1024 * 1024)
        message += "http://www.qln.cn/notice?id=12[微笑]";
    const std::string shown = ShownText::cut(message);
    EXPECT_EQ(Utf16::length(shown), ShownText::kMaxLength);
    EXPECT_EQ(shown.substr(shown.size() - std::string(ShownText::kEllipsis).size()), ShownText::kEllipsis);

    GlintTextView view(Rect(0, 0, 240, 100));
    view.setText(message);
    EXPECT_EQ(view.text(), shown);
    ASSERT_FALSE(view.lines().empty());
    EXPECT_EQ(view.lines().back().range.location + view.lines().back().range.length,
        Utf16::length(view.textAnalyzed()));

    InlayLabel label(Rect(0, 0, 240, 100));
    label.setText(message);
    EXPECT_EQ(label.text(), shown);
    MarkupParser parser;
    const AttributedString parsed = parser.attrStringFromMarkup(MarkupParser::markupFromText(message));
    label.setAttString(parsed, parser.images());
    EXPECT_EQ(label.attributedText().length(), ShownText::kMaxLength);
    // Only the pictures of the part shown remain.
    ASSERT_FALSE(label.images().empty());
    EXPECT_LT(size_t(label.images().back().location), ShownText::kMaxLength);

    // A post is cut before its codes become pictures: as high as its shown part.
    EXPECT_EQ(DiscussionText::height(message, 260), DiscussionText::height(shown, 260));
}

} // namespace
