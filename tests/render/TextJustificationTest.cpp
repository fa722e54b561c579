// Justified text: which lines fill the width, and where the room they take goes.
// Each case is laid out twice at one width, flush left and justified (the lines
// break alike), and the two are compared cluster by cluster.
#include "platform/render/Framesetter.h"
#include "platform/render/TextClusters.h"
#include "platform/render/TextUtf.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

const TextFont kBodyFont = TextFont::systemFont(16);

TextFrame justifiedFrame(const std::string& s, double width, ParagraphStyle::Alignment alignment)
{
    TextStyle style;
    style.font = kBodyFont;
    style.paragraph = ParagraphStyle{alignment, ParagraphStyle::LineBreak::WordWrap, 0};
    return Framesetter(AttributedText(s, style)).createFrame({}, {0, 0, width, 10000});
}

double shownWidth(const TextLine& line)
{
    return line.typographicBounds().width - line.trailingWhitespaceWidth();
}

double naturalWidth(const std::string& s)
{
    return shownWidth(justifiedFrame(s, 10000, ParagraphStyle::Alignment::Left).lines().at(0));
}

// How much wider each cluster of a justified line is than flush left.
struct LineStretch {
    double blanks = 0; // the most any blank widened
    double others = 0; // the most any other cluster widened
    double least = 0; // the least any cluster that widened at all widened
};

LineStretch stretchOf(const TextLine& left, const TextLine& justified, const std::u16string& text)
{
    const std::vector<TextCluster> plain = textLineClusters(left);
    const std::vector<TextCluster> wide = textLineClusters(justified);
    EXPECT_EQ(plain.size(), wide.size());
    LineStretch stretch;
    stretch.least = 1e9;
    for (std::size_t i = 0; i < std::min(plain.size(), wide.size()); ++i) {
        const double more = wide[i].width - plain[i].width;
        const bool blank = text[wide[i].characters.location] == u' ';
        (blank ? stretch.blanks : stretch.others) = std::max(blank ? stretch.blanks : stretch.others, more);
        if (more > 1e-3)
            stretch.least = std::min(stretch.least, more);
    }
    return stretch;
}

} // namespace

// A Chinese line that holds one blank shares its room alike among the blank and
// the gaps between its characters, as text engines and browsers share it: the
// blank does not open up by all of it.
TEST(TextJustification, ABlankInAChineseLineTakesOnlyItsShare)
{
    const std::string first = "本月起,全市中小学开展读书月活动。 每";
    const std::string text = first + "个班级建立图书角,学生每天阅读半小时,周末和家长一起分享读书心得。";
    // Room for the first line and half a character more: the next character does not fit.
    const double width = std::floor(naturalWidth(first) + 8);
    const TextFrame left = justifiedFrame(text, width, ParagraphStyle::Alignment::Left);
    const TextFrame justified = justifiedFrame(text, width, ParagraphStyle::Alignment::Justified);
    ASSERT_GE(justified.lines().size(), 3u);
    ASSERT_EQ(justified.lines().size(), left.lines().size());
    EXPECT_EQ(justified.lines()[0].stringRange(), left.lines()[0].stringRange());
    const double room = width - shownWidth(left.lines()[0]);
    ASSERT_GT(room, 4) << "the case needs room to share";

    const std::u16string units = TextUtf::toUtf16(text);
    const LineStretch stretch = stretchOf(left.lines()[0], justified.lines()[0], units);
    EXPECT_NEAR(shownWidth(justified.lines()[0]), width, 0.01) << "the wrapped line fills the width";
    EXPECT_LT(stretch.blanks, room / 10) << "the blank took " << stretch.blanks << " of " << room;
    EXPECT_GT(stretch.others, 0) << "the gaps between characters took the rest";
    EXPECT_NEAR(stretch.blanks, stretch.least, 0.01) << "every opening takes the same share";
    EXPECT_NEAR(stretch.others, stretch.least, 0.01);
}

// Which lines keep their own width and which fill the width, by what ends them.
TEST(TextJustification, OnlyLinesThatWrapIntoTheNextFillTheWidth)
{
    struct Case {
        const char* what;
        std::string text;
        double width;
        std::vector<bool> fills; // by line
    };
    const std::vector<Case> cases = {
        {"a paragraph's last line", "明天上午九点在学校礼堂召开全体家长会请各位家长准时参加", 100,
            {true, true, true, true, false}},
        {"a line ended by a forced break, and the paragraph's last",
            "家长会通知\u2028明天上午九点在学校礼堂召开全体家长会", 100, {false, true, true, false}},
        {"lines ended by a line feed", "家长会\n明天九点\n礼堂", 100, {false, false, false}},
        {"Latin words share the room among their blanks", "the quick brown fox jumps over the lazy dog", 100,
            {true, true, true, false}},
        {"one long word has nowhere to open up", "abcdefghijklmnopqrstuvwxyzabcdefghij", 100,
            {false, false, false}},
        {"a line of one word and the blank at its wrap", "information technology", 100, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFrame left = justifiedFrame(c.text, c.width, ParagraphStyle::Alignment::Left);
        const TextFrame justified = justifiedFrame(c.text, c.width, ParagraphStyle::Alignment::Justified);
        ASSERT_EQ(justified.lines().size(), c.fills.size());
        ASSERT_EQ(left.lines().size(), c.fills.size());
        for (std::size_t i = 0; i < c.fills.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const double natural = shownWidth(left.lines()[i]);
            EXPECT_NEAR(shownWidth(justified.lines()[i]), c.fills[i] ? c.width : natural, 0.01);
            EXPECT_NEAR(justified.lineOrigins()[i].x, 0, 0.01) << "every line starts at the left";
        }
    }
}

// A paragraph that reads from the right fills its wrapped lines the same way;
// its last line keeps its width and stands at the right.
TEST(TextJustification, ARightToLeftParagraphEndsAtTheRight)
{
    const std::string text = "שלום לכל ההורים אספת ההורים תתקיים ביום חמישי בערב באולם";
    const double width = 120;
    const TextFrame left = justifiedFrame(text, width, ParagraphStyle::Alignment::Left);
    const TextFrame justified = justifiedFrame(text, width, ParagraphStyle::Alignment::Justified);
    ASSERT_GE(justified.lines().size(), 3u);
    ASSERT_EQ(justified.lines().size(), left.lines().size());
    const std::size_t last = justified.lines().size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_NEAR(shownWidth(justified.lines()[i]), width, 0.01);
        EXPECT_NEAR(justified.lineOrigins()[i].x, 0, 0.01);
    }
    const double natural = shownWidth(left.lines()[last]);
    EXPECT_NEAR(shownWidth(justified.lines()[last]), natural, 0.01);
    EXPECT_NEAR(justified.lineOrigins()[last].x + natural, width, 0.5);
}
