#include "platform/render/Framesetter.h"
#include "platform/render/TextMeasurer.h"
#include "platform/render/TextPieceCache.h"
#include "platform/render/TextLayoutState.h"
#include "platform/render/TextPieces.h"
#include "platform/render/Typesetter.h"

#include "platform/render/ImageContext.h"

#include "support/Repeated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace platform;

namespace {

const TextFont kFont = TextFont::systemFont(14);
const std::string kChinese = "家校通知：明天上午九点在学校礼堂召开全体家长会，请各位家长准时参加。";

AttributedText withFont(const std::string& s, const TextFont& font = kFont)
{
    TextStyle a;
    a.font = font;
    return AttributedText(s, a);
}

int lineCount(const std::string& s, double width)
{
    return int(Framesetter(withFont(s)).createFrame({}, {0, 0, width, 10000}).lines().size());
}

} // namespace

TEST(TextMeasurer, SizeGrowsWithTextAndFont)
{
    const TextSize one = TextMeasurer::sizeOf("a", kFont);
    const TextSize word = TextMeasurer::sizeOf("abcdef", kFont);
    const TextSize big = TextMeasurer::sizeOf("abcdef", kFont.withSize(28));
    EXPECT_GT(one.width, 0);
    EXPECT_GT(word.width, one.width * 3);
    EXPECT_EQ(word.height, one.height);
    EXPECT_GT(big.width, word.width * 1.8);
    EXPECT_GT(big.height, word.height * 1.8);
    // Whole points, as screens size views with them.
    EXPECT_EQ(word.width, std::ceil(word.width));
    EXPECT_EQ(TextMeasurer::sizeOf("", kFont), (TextSize{0, 0}));
    EXPECT_TRUE(TextFont::named("HelveticaNeue-Bold", 14).isBold());
    EXPECT_FALSE(TextFont::named("HelveticaNeue", 14).isBold());
}

TEST(TextMeasurer, NarrowerWidthGivesMoreLines)
{
    const TextSize wide = TextMeasurer::sizeOf(kChinese, kFont, {1000, TextSize::kUnbounded});
    const TextSize narrow = TextMeasurer::sizeOf(kChinese, kFont, {120, TextSize::kUnbounded});
    const TextSize narrower = TextMeasurer::sizeOf(kChinese, kFont, {60, TextSize::kUnbounded});
    EXPECT_LE(narrow.width, 120);
    EXPECT_LE(narrower.width, 60);
    EXPECT_GT(narrow.height, wide.height * 3);
    EXPECT_GT(narrower.height, narrow.height * 1.7);

    // A Chinese text without blanks wraps between its characters, every line full but the last.
    EXPECT_EQ(lineCount(kChinese, 1000), 1);
    const int lines = lineCount(kChinese, 100);
    EXPECT_GE(lines, 4);
    Framesetter setter(withFont(kChinese));
    TextFrame frame = setter.createFrame({}, {0, 0, 100, 10000});
    for (std::size_t i = 0; i + 1 < frame.lines().size(); ++i) {
        const double used = frame.lines()[i].typographicBounds().width;
        EXPECT_LE(used, 100.001);
        EXPECT_GT(used, 100 - 15); // no room was left for one more character
    }
    EXPECT_EQ(frame.visibleStringRange(), (TextSpan{0, AttributedText(kChinese).length()}));
}

TEST(TextMeasurer, HeightAndLineLimits)
{
    const double line = TextMeasurer::sizeOf("x", kFont).height;
    const TextSize all = TextMeasurer::sizeOf(kChinese, kFont, {100, TextSize::kUnbounded});
    const TextSize two = TextMeasurer::sizeOf(
        kChinese, kFont, {100, TextSize::kUnbounded}, ParagraphStyle::LineBreak::WordWrap, 2);
    const TextSize cut = TextMeasurer::sizeOf(kChinese, kFont, {100, line * 3.5});
    const TextSize tiny = TextMeasurer::sizeOf(kChinese, kFont, {100, 3});
    EXPECT_NEAR(two.height, 2 * line, 2);
    EXPECT_NEAR(cut.height, 3 * line, 3);
    EXPECT_LT(cut.height, all.height);
    EXPECT_NEAR(tiny.height, line, 1); // one line at least
    // Truncating to one line keeps to the width.
    const TextSize tail = TextMeasurer::sizeOf(
        kChinese, kFont, {100, TextSize::kUnbounded}, ParagraphStyle::LineBreak::TruncateTail, 1);
    EXPECT_LE(tail.width, 100);
    EXPECT_NEAR(tail.height, line, 1);
}

TEST(TextFont, MetricsMatchLayout)
{
    const TextFont::Metrics m = kFont.metrics();
    EXPECT_GT(m.ascender, 0);
    EXPECT_LT(m.descender, 0);
    EXPECT_NEAR(m.lineHeight, m.ascender - m.descender + m.leading, 1e-9);
    EXPECT_GT(m.ascender - m.descender, 14 * 0.9);
    Typesetter setter(withFont("Hg"));
    const TextLine line = setter.createLine({0, 2});
    EXPECT_NEAR(line.typographicBounds().ascent, m.ascender, 0.5);
    EXPECT_NEAR(line.typographicBounds().descent, -m.descender, 0.5);
}

TEST(Typesetter, SuggestsBreaksThatCoverTheText)
{
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"hello world", 1000, {"hello world"}}, {"hello world", 50, {"hello ", "world"}},
        {"ab\ncd", 1000, {"ab\n", "cd"}}, {"abc", 0.5, {"a", "b", "c"}}, // at least one character a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Typesetter setter(withFont(c.text));
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < setter.text().length();) {
            std::size_t count = setter.suggestLineBreak(start, c.width);
            ASSERT_GT(count, 0u);
            lines.push_back(setter.text().substring({start, count}).string());
            start += count;
        }
        EXPECT_EQ(lines, c.lines);
    }
    // A long word that fits nowhere is broken inside.
    Typesetter setter(withFont("abcdefghijklmnop"));
    EXPECT_LT(setter.suggestLineBreak(0, 30), 16u);
}

namespace {

// The lines of `text` at `width`: as a frame lays the whole text out, and as a
// view that asks the typesetter for one line after the other.
std::pair<std::vector<std::string>, std::vector<std::string>> frameAndTypesetterLines(
    const std::string& text, double width)
{
    const AttributedText attributed = withFont(text);
    std::vector<std::string> framed;
    const TextFrame frame = Framesetter(attributed).createFrame({}, {0, 0, width, 10000});
    for (const TextLine& line : frame.lines())
        framed.push_back(attributed.substring(line.stringRange()).string());
    std::vector<std::string> suggested;
    const Typesetter setter(attributed);
    for (std::size_t start = 0; start < attributed.length();) {
        const std::size_t count = setter.suggestLineBreak(start, width);
        suggested.push_back(attributed.substring({start, count}).string());
        start += count;
    }
    return {framed, suggested};
}

} // namespace

// Blanks before a line end hang past the line's edge where they would wrap the
// line, as blanks where a line wraps do: at the width of its letters a line
// keeps its words, however many blanks follow them. Where the line does not
// wrap they keep their width: a caret after them moves as they are typed.
TEST(Typesetter, BlanksBeforeALineEndHangWhereTheyWouldWrapTheLine)
{
    const double width = TextMeasurer::sizeOf("See you tomorrow", kFont).width;
    const std::string blanks60(60, ' ');
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"See you tomorrow \nok", {"See you tomorrow \n", "ok"}},
        {"See you tomorrow" + blanks60 + "\nok", {"See you tomorrow" + blanks60 + "\n", "ok"}},
        {"See you tomorrow \t\u2028ok ", {"See you tomorrow \t\u2028", "ok "}},
        {"See you tomorrow  ", {"See you tomorrow  "}},
        {"ok\nSee you tomorrow \r\nx", {"ok\n", "See you tomorrow \r\n", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [framed, suggested] = frameAndTypesetterLines(c.text, width);
        EXPECT_EQ(framed, c.lines);
        EXPECT_EQ(suggested, c.lines);
    }
    const Typesetter setter(withFont("ab  \ncd"));
    ASSERT_EQ(setter.suggestLineBreak(0, 1000), 5u);
    const TextLine line = setter.createLine({0, 5});
    const std::vector<double> carets = line.caretOffsets();
    ASSERT_GE(carets.size(), 5u);
    EXPECT_GT(carets[3], carets[2]);
    EXPECT_GT(carets[4], carets[3]);
}

// One typesetter answers line after line from one layout; each answer is the
// one a layout of the rest of the text alone gives, also for a start inside a
// line and after a change of width.
TEST(Typesetter, BreaksFromOneLayoutAreThoseOfEachRestLaidOutAlone)
{
    AttributedText text = withFont(kChinese + " See you at nine 😀, bring the form.\n" + kChinese + kChinese);
    RunDelegate picture;
    picture.ascent = 14;
    picture.descent = 4;
    picture.width = 18;
    TextStyle box;
    box.runDelegate = picture;
    for (std::size_t at : {5u, 40u, 41u, 90u})
        text.setAttributes(box, {at, 1});
    const Typesetter setter(text);
    for (double width : {60.0, 150.0, 240.0, 60.0}) {
        SCOPED_TRACE(width);
        std::size_t lines = 0;
        for (std::size_t start = 0; start < text.length(); ++lines) {
            const std::size_t count = setter.suggestLineBreak(start, width);
            EXPECT_EQ(count, Typesetter(text).suggestLineBreak(start, width)) << start;
            // A start the layout has no line for (as when a caller takes characters back).
            if (start + 2 < text.length()) {
                EXPECT_EQ(setter.suggestLineBreak(start + 1, width),
                    Typesetter(text).suggestLineBreak(start + 1, width));
            }
            start += count;
        }
        EXPECT_GT(lines, 2u);
    }
    EXPECT_EQ(setter.suggestLineBreak(text.length(), 100), 0u);
}

TEST(Typesetter, GlyphRunsFollowAttributesAndDelegates)
{
    // Latin and Chinese in one colour make one run.
    AttributedText text = withFont("ab中cd");
    TextStyle blue;
    blue.color = TextColor::blueColor();
    text.addAttributes(blue, {1, 2});
    // An inline picture in place of the last character.
    TextStyle box;
    box.runDelegate = RunDelegate{16, 4, 20, nullptr};
    text.addAttributes(box, {4, 1});

    Typesetter setter(text);
    TextLine line = setter.createLine({0, text.length()});
    const auto& runs = line.glyphRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].stringRange, (TextSpan{0, 1}));
    EXPECT_EQ(runs[1].stringRange, (TextSpan{1, 2}));
    EXPECT_EQ(runs[1].attributes.color, TextColor::blueColor());
    EXPECT_EQ(runs[3].stringRange, (TextSpan{4, 1}));
    // Runs sit side by side.
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i].x, runs[i - 1].x + runs[i - 1].width, 1e-6);
    EXPECT_NEAR(runs[3].width, 20, 1e-3);
    EXPECT_EQ(runs[3].ascent, 16);
    EXPECT_EQ(runs[3].descent, 4);
    EXPECT_NEAR(line.typographicBounds().width, runs[3].x + 20, 1e-3);
    EXPECT_GE(line.typographicBounds().ascent, 16 - 1e-3);

    // Caret offsets and positions agree.
    double previous = -1;
    for (std::size_t i = 0; i < text.length(); ++i) {
        const double x = line.offsetForStringIndex(i);
        EXPECT_GT(x, previous);
        EXPECT_EQ(line.stringIndexForPosition(x + 0.1), i);
        previous = x;
    }
    EXPECT_NEAR(line.offsetForStringIndex(4), runs[3].x, 1e-3);
    EXPECT_EQ(line.stringIndexForPosition(runs[3].x + 15), 5u);
}

// All of a line's carets at once match the carets asked for one by one, over
// wrapped lines of mixed scripts, clusters, surrogate pairs, inline boxes and
// line ends; so do those of each line laid out alone, as a view that places its
// lines draws them (its layout leaves out the line end that closes the line).
// Chat bubbles 176 points wide hold pictures (boxes on blanks) and line ends of
// every kind.
TEST(Typesetter, CaretOffsetsOfALineMatchTheCaretsOneByOne)
{
    const auto boxed = [](const std::string& s, std::vector<std::size_t> pictures) {
        AttributedText text = withFont(s);
        TextStyle box;
        box.runDelegate = RunDelegate{16, 4, 20, nullptr};
        for (std::size_t at : pictures)
            text.addAttributes(box, {at, 1});
        return text;
    };
    const struct {
        AttributedText text;
        double width;
    } cases[] = {
        {withFont(kChinese), 120},
        {withFont("The quick brown fox jumps over the lazy dog, twice over."), 120},
        {withFont("e\u0301te\u0301 😀👍🏽 家 ffi fl\nsecond line\n\nafter a blank line"), 120},
        {boxed("看[图]片 abc", {1, 2, 3}), 120},
        {withFont("\n明天九点开家长会"), 176},
        {withFont("老师好\n明天九点开家长会"), 176},
        {withFont("老师好\r\n明天九点\n开家长会"), 176},
        {withFont("老师好\u2029明天九点\r开家长会\r\n"), 176},
        {boxed("好的   谢谢", {2, 3, 4}), 176},
        {boxed("  收到，谢谢老师 ", {0, 1, 9}), 176},
    };
    const auto expectCaretsOneByOne = [](const TextLine& line, const std::string& text) {
        const TextSpan range = line.stringRange();
        const std::vector<double> carets = line.caretOffsets();
        ASSERT_EQ(carets.size(), range.length + 1);
        for (std::size_t i = 0; i <= range.length; ++i)
            EXPECT_NEAR(carets[i], line.offsetForStringIndex(range.location + i), 1e-3)
                << text << " at " << range.location + i << " of line " << range.location << "+"
                << range.length;
    };
    for (const auto& c : cases) {
        const TextFrame frame = Framesetter(c.text).createFrame({}, {0, 0, c.width, 10000});
        ASSERT_FALSE(frame.lines().empty());
        for (const TextLine& line : frame.lines()) {
            expectCaretsOneByOne(line, c.text.string());
            const TextLine alone = Typesetter(c.text).createLine(line.stringRange());
            ASSERT_EQ(alone.stringRange(), line.stringRange());
            expectCaretsOneByOne(alone, c.text.string());
            EXPECT_EQ(alone.caretOffsets().back(), alone.typographicBounds().width);
        }
    }
}

TEST(Typesetter, PenOffsetLeavesOutTrailingBlanks)
{
    Typesetter setter(withFont("ab   "));
    TextLine line = setter.createLine({0, 5});
    EXPECT_GT(line.trailingWhitespaceWidth(), 0);
    const double used = line.typographicBounds().width - line.trailingWhitespaceWidth();
    EXPECT_NEAR(line.penOffsetForFlush(0, 100), 0, 1e-9);
    EXPECT_NEAR(line.penOffsetForFlush(1, 100), 100 - used, 1e-6);
    EXPECT_NEAR(line.penOffsetForFlush(0.5, 100), (100 - used) / 2, 1e-6);
    EXPECT_EQ(line.penOffsetForFlush(1, 1), 0);
}

TEST(Framesetter, FramesAndSuggestedSizesAgree)
{
    AttributedText text = withFont(kChinese);
    Framesetter setter(text);
    const TextSize size = setter.suggestFrameSize({}, {150, TextSize::kUnbounded});
    TextFrame frame = setter.createFrame({}, {10, 20, 150, size.height});
    ASSERT_GE(frame.lines().size(), 3u);
    EXPECT_EQ(frame.visibleStringRange().length, text.length());
    EXPECT_NEAR(frame.usedHeight(), size.height, 1e-6);
    const double step = frame.lineOrigins()[1].y - frame.lineOrigins()[0].y;
    EXPECT_NEAR(step, kFont.metrics().lineHeight, 0.5);
    EXPECT_NEAR(frame.lineOrigins()[0].y, kFont.metrics().ascender, 0.5);

    // A shorter frame keeps only the lines that fit, and says which characters they hold.
    TextSpan fit;
    const TextSize two = setter.suggestFrameSize({}, {150, step * 2.5}, &fit);
    TextFrame cut = setter.createFrame({}, {0, 0, 150, step * 2.5});
    EXPECT_EQ(cut.lines().size(), 2u);
    EXPECT_EQ(cut.visibleStringRange(), fit);
    EXPECT_EQ(fit.end(), cut.lines()[1].stringRange().end());
    EXPECT_NEAR(two.height, cut.usedHeight(), 1e-6);

    // Extra line spacing moves the lines apart.
    TextStyle spaced;
    spaced.paragraph
        = ParagraphStyle{ParagraphStyle::Alignment::Natural, ParagraphStyle::LineBreak::WordWrap, 3};
    text.addAttributes(spaced, {0, text.length()});
    TextFrame loose = Framesetter(text).createFrame({}, {0, 0, 150, 10000});
    EXPECT_NEAR(loose.lineOrigins()[1].y - loose.lineOrigins()[0].y, step + 3, 1e-3);
}

TEST(Framesetter, AlignmentPlacesLineOrigins)
{
    struct Case {
        ParagraphStyle::Alignment alignment;
        double factor;
    };
    for (const Case c : {Case{ParagraphStyle::Alignment::Left, 0},
             Case{ParagraphStyle::Alignment::Center, 0.5}, Case{ParagraphStyle::Alignment::Right, 1}}) {
        AttributedText text = withFont("abc");
        TextStyle p;
        p.paragraph = ParagraphStyle{c.alignment, ParagraphStyle::LineBreak::WordWrap, 0};
        text.addAttributes(p, {0, 3});
        TextFrame frame = Framesetter(text).createFrame({}, {0, 0, 200, 100});
        ASSERT_EQ(frame.lines().size(), 1u);
        const double used = frame.lines()[0].typographicBounds().width;
        EXPECT_NEAR(frame.lineOrigins()[0].x, (200 - used) * c.factor, 0.01);
    }
}

TEST(Typesetter, CharacterWrappingNeverStartsALineWithAClosingMark)
{
    const std::string body = "请确认手机号码正确并已开通家校服务";
    // Just wide enough for the text without its full stop.
    const double width = std::ceil(Framesetter(withFont(body)).createFrame({}, {0, 0, 10000, 10000})
                                       .lines()
                                       .front()
                                       .typographicBounds()
                                       .width)
        + 0.5;
    for (const char* mark : {"。", "，", "！", ")"}) {
        SCOPED_TRACE(mark);
        TextStyle a;
        a.font = kFont;
        a.paragraph = ParagraphStyle{};
        a.paragraph->lineBreakMode = ParagraphStyle::LineBreak::CharWrap;
        const AttributedText text(body + mark, a);
        const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 10000});
        ASSERT_EQ(frame.lines().size(), 2u);
        EXPECT_GT(frame.lines().back().stringRange().length, 1u) << "the mark starts the second line alone";
    }
}

// Line breaking as a reader expects it, at every width a label may get: an
// opening mark ("“", "「", "（") never ends a line (it goes with what it opens),
// a closing mark never starts one, and the last line of a wrapped paragraph
// never holds one character alone ("…请重启程序试" / "试").
TEST(Framesetter, MarksStayWithTheirTextAndNoCharacterIsLeftAlone)
{
    const char* const texts[] = {
        "抽奖规则：每位用户每天可抽奖一次，点击“开始抽奖”按钮即可参加，奖品以“中奖记录”中显示的为准。",
        "网络连接失败，请检查网络设置后请重启程序试试",
        "请阅读「使用说明」（第三版）后再操作，如有疑问请联系老师。",
    };
    const auto isOpening = [](const std::u16string& c) { return c == u"“" || c == u"「" || c == u"（"; };
    const auto isClosing = [](const std::u16string& c) {
        return c == u"”" || c == u"」" || c == u"）" || c == u"，" || c == u"。" || c == u"：";
    };
    for (const std::string s : texts) {
        const AttributedText text = withFont(s);
        const std::u16string units = text.utf16();
        for (double width = 60; width <= 300; width += 1) {
            const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 10000});
            const auto& lines = frame.lines();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TextSpan r = lines[i].stringRange();
                SCOPED_TRACE(s + " at " + std::to_string(width) + ", line " + std::to_string(i));
                ASSERT_GT(r.length, 0u);
                if (i + 1 < lines.size()) {
                    EXPECT_FALSE(isOpening(units.substr(r.end() - 1, 1))) << "an opening mark ends the line";
                }
                if (i > 0) {
                    EXPECT_FALSE(isClosing(units.substr(r.location, 1))) << "a closing mark starts the line";
                }
                if (i > 0 && i + 1 == lines.size()) {
                    EXPECT_GT(r.length, 1u) << "one character alone on the last line";
                }
            }
        }
    }
}

// A run with no break in it, longer than the line (a peer's "[[[[…" or
// "(#(#…"), is cut where it reaches the edge: each line holds what fits, the
// next character would not. Moving a cut to keep an opening mark with what
// follows only made the next character the cut's neighbour.
TEST(Framesetter, ARunWithoutBreaksIsCutWhereItReachesTheEdge)
{
    const double width = 100;
    for (const char* unit : {"[", "(#", "abc"}) {
        SCOPED_TRACE(unit);
        std::string body;
        while (body.size() < 3000) // past a window of the engine, too
            body += unit;
        const AttributedText text = withFont(body);
        const std::u16string units = text.utf16();
        const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 100000});
        const auto& lines = frame.lines();
        ASSERT_GT(lines.size(), 10u);
        // The line before the last may give a character to a lone last line.
        for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
            const TextSpan r = lines[i].stringRange();
            const std::u16string next = units.substr(r.end(), 1);
            const double nextWidth = Framesetter(withFont(std::string(next.begin(), next.end())))
                                         .createFrame({}, {0, 0, 1000, 100})
                                         .lines()
                                         .front()
                                         .typographicBounds()
                                         .width;
            EXPECT_GT(lines[i].typographicBounds().width + nextWidth, width) << "line " << i;
        }
    }
}

// Such a run is shaped once and each of its lines laid out alone: pango is
// handed no more than the rest of the run that fits a line to break, and the
// layouts made grow with the lines, not with the characters (pango searched
// for each cut by shaping the run again, character after character). A cut
// never parts a cluster ("a" and its combining accent, an emoji's two units);
// lines before the run end where it starts, and the text after it goes on
// its last line as before.
TEST(Framesetter, ARunWithoutBreaksIsShapedOnceAndCutByItsClusters)
{
    struct Case {
        const char* before;
        const char* unit;
        std::size_t unitLength; // UTF-16 units of one cluster
        const char* after;
    };
    const Case cases[] = {
        {"", "[", 1, ""},
        {"", "(#", 1, ""},
        {"", "abc", 1, ""},
        {"", "a\u0301", 2, ""},
        {"", "\U0001D400", 2, ""},
        {"请看 ", "abc", 1, " 好的，谢谢。"},
        {"see this: ", "(#", 1, " and more words here"},
    };
    const double width = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + c.unit + c.after);
        std::string run;
        while (run.size() < 6000)
            run += c.unit;
        const AttributedText text = withFont(c.before + run + c.after);
        const std::size_t runStart = withFont(c.before).length();
        const std::size_t runEnd = runStart + withFont(run).length();
        const TextLayoutState::Tally before = TextLayoutState::tally();
        const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 1e6});
        const TextLayoutState::Tally after = TextLayoutState::tally();
        const auto& lines = frame.lines();
        ASSERT_GT(lines.size(), 10u);
        EXPECT_LE(after.layouts - before.layouts, lines.size() + 12);
        EXPECT_LT(after.unitsWrapped - before.unitsWrapped, 200u) << "pango searched the run for breaks";
        bool startsAtRun = runStart == 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TextSpan r = lines[i].stringRange();
            startsAtRun = startsAtRun || r.location == runStart;
            if (r.location > runStart && r.location < runEnd) {
                EXPECT_EQ((r.location - runStart) % c.unitLength, 0u) << "a cluster parted at line " << i;
            }
            if (r.end() <= runEnd) {
                EXPECT_LE(lines[i].typographicBounds().width, width + 1e-6) << "line " << i;
            }
        }
        EXPECT_TRUE(startsAtRun) << "the run does not start a line";
        EXPECT_EQ(lines.back().stringRange().end(), text.length());
    }
}

// A character wider than the whole line (a chain of joined emoji, a letter
// under thousands of marks) is cut between its code points where the width
// demands it: kept whole, it ran past the line's edge, off the screen. Each
// line stays within the width, in pieces and in one layout (a few lines,
// truncated), a cut never parts a surrogate pair, one inside the chain comes
// after a joiner (which takes no room and stays on the line), and the lines
// hold the whole text, in order.
TEST(Framesetter, ACharacterWiderThanTheLineIsCutBetweenItsCodePoints)
{
    using testsupport::repeated;
    const struct {
        const char* name;
        std::string text;
        bool joined; // a chain of single emoji: each line after the first starts after a joiner
    } cases[] = {
        {"a thousand joined emoji", "👍" + repeated("\u200D👍", 999), true},
        {"a short joined chain", "👍" + repeated("\u200D👍", 40), true},
        {"joined families", "👨" + repeated("\u200D👩\u200D👧\u200D👨", 30), false}, // some drawn as one glyph
        {"a chain after words", "看这个 👍" + repeated("\u200D👍", 200) + " 好的", false},
        {"a letter under many marks", "e" + repeated("\u0301", 3000), false},
        {"a letter under wide marks", "a" + repeated("\u20DD", 300), false},
    };
    for (const auto& c : cases) {
        const AttributedText text = withFont(c.text);
        const std::u16string& units = text.utf16();
        for (const double width : {60.0, 173.0, 300.0}) {
            for (const int maxLines : {0, 3}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(width)) + ", lines "
                    + std::to_string(maxLines));
                TextPieceCache::clear();
                const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 1e6}, maxLines);
                const auto& lines = frame.lines();
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines.front().stringRange().location, 0u);
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const TextSpan r = lines[i].stringRange();
                    EXPECT_LE(lines[i].typographicBounds().width, width + 1e-6) << "line " << i;
                    if (i == 0)
                        continue;
                    EXPECT_EQ(r.location, lines[i - 1].stringRange().end()) << "line " << i;
                    ASSERT_LT(r.location, units.size());
                    EXPECT_FALSE(units[r.location] >= 0xDC00 && units[r.location] <= 0xDFFF)
                        << "a surrogate pair parted at line " << i;
                    if (c.joined) {
                        EXPECT_EQ(units[r.location - 1], u'\u200D') << "line " << i;
                    }
                }
                if (maxLines == 0) {
                    EXPECT_EQ(lines.back().stringRange().end(), text.length());
                }
            }
        }
    }
}

// What fits a line is laid out as before the cut inside a character: ordinary
// texts (Chinese, mixed, marks, emoji sequences that fit, a long run without
// breaks) keep their lines' starts.
TEST(Framesetter, OrdinaryTextsKeepTheirLines)
{
    using testsupport::repeated;
    const struct {
        const char* name;
        std::string text;
        double width;
        std::vector<std::size_t> starts; // where each line starts
    } cases[] = {
        {"Chinese", kChinese + kChinese + kChinese, 60,
            {0, 3, 7, 11, 15, 19, 22, 26, 30, 34, 37, 41, 45, 49, 53, 56, 60, 64, 68, 71, 75, 79, 83, 87, 90,
                94, 98}},
        {"Chinese", kChinese + kChinese + kChinese, 173, {0, 12, 24, 36, 48, 60, 71, 83, 95}},
        {"Chinese", kChinese + kChinese + kChinese, 240, {0, 17, 34, 51, 68, 85}},
        {"mixed", "明天 Tomorrow 上午9:30 在 Room 203 开家长会，请带上 ID 卡 (ID card) 和 2 支笔。See you!",
            60, {0, 3, 10, 14, 21, 26, 32, 36, 42, 48, 56, 61}},
        {"mixed", "明天 Tomorrow 上午9:30 在 Room 203 开家长会，请带上 ID 卡 (ID card) 和 2 支笔。See you!",
            173, {0, 21, 37, 59}},
        {"mixed", "明天 Tomorrow 上午9:30 在 Room 203 开家长会，请带上 ID 卡 (ID card) 和 2 支笔。See you!",
            240, {0, 26, 54}},
        {"marks", repeated("Cafe\u0301 re\u0301sume\u0301 nai\u0308ve ", 6), 60,
            {0, 6, 15, 22, 28, 37, 44, 50, 59, 66, 72, 81, 88, 94, 103, 110, 116, 125}},
        {"marks", repeated("Cafe\u0301 re\u0301sume\u0301 nai\u0308ve ", 6), 173, {0, 28, 59, 88, 116}},
        {"marks", repeated("Cafe\u0301 re\u0301sume\u0301 nai\u0308ve ", 6), 240, {0, 44, 88}},
        {"emoji that fit", repeated("👨\u200D👩\u200D👧 👍🏽🇨🇳1\uFE0F\u20E3 ", 8), 60,
            {0, 17, 34, 51, 63, 80, 97, 114, 126, 143, 160}},
        {"emoji that fit", repeated("👨\u200D👩\u200D👧 👍🏽🇨🇳1\uFE0F\u20E3 ", 8), 173,
            {0, 51, 97, 143}},
        {"emoji that fit", repeated("👨\u200D👩\u200D👧 👍🏽🇨🇳1\uFE0F\u20E3 ", 8), 240,
            {0, 63, 126}},
        {"families", repeated("👨\u200D👩\u200D👧", 20), 60, {0, 24, 48, 72, 96, 120, 144}},
        {"families", repeated("👨\u200D👩\u200D👧", 20), 173, {0, 72, 144}},
        {"families", repeated("👨\u200D👩\u200D👧", 20), 240, {0, 104}},
        {"flags", repeated("🇨🇳", 30), 60, {0, 12, 24, 36, 48, 60, 72, 84, 96, 108}},
        {"flags", repeated("🇨🇳", 30), 173, {0, 36, 72, 108}},
        {"flags", repeated("🇨🇳", 30), 240, {0, 52, 104}},
        {"a run without breaks", repeated("abc", 40) + " 好的", 60,
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 121}},
        {"a run without breaks", repeated("abc", 40) + " 好的", 173, {0, 23, 46, 69, 92, 115}},
        {"a run without breaks", repeated("abc", 40) + " 好的", 240, {0, 32, 64, 96}},
        {"a run of marks", repeated("(#", 30), 60, {0, 9, 17, 25, 33, 41, 49, 57}},
        {"a run of marks", repeated("(#", 30), 173, {0, 26, 52}},
        {"a run of marks", repeated("(#", 30), 240, {0, 36}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(c.width)));
        TextPieceCache::clear();
        const TextFrame frame = Framesetter(withFont(c.text)).createFrame({}, {0, 0, c.width, 1e6});
        std::vector<std::size_t> starts;
        for (const TextLine& line : frame.lines())
            starts.push_back(line.stringRange().location);
        EXPECT_EQ(starts, c.starts);
    }
}

// Text between two runs without breaks, across a line end, keeps its lines: the
// window before the second run ended at the paragraph's end, short of the run,
// and the run's lines were put after it all the same, so the lines between
// were lost (the frame skipped them, the typesetter made them one line with
// the run's first).
TEST(Framesetter, LinesBetweenRunsWithoutBreaksAreAllKept)
{
    using testsupport::repeated;
    const std::string texts[] = {
        "请看 " + repeated("abc", 80) + " 好的(#呵呵)谢谢。\n第二行 " + repeated("[", 60),
        repeated("(#", 100) + "\n" + repeated("[", 100),
        repeated("abc", 60) + "\n\n短的\n" + repeated("abc", 60) + " end",
        repeated("[", 90) + " 中文的句子。\n" + repeated("😀", 40) + "\n" + repeated("(#", 60),
    };
    const double width = 120;
    for (const std::string& body : texts) {
        SCOPED_TRACE(body.substr(0, 30));
        const AttributedText text = withFont(body);
        const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 1e6});
        const Typesetter setter(text);
        std::size_t start = 0;
        for (const TextLine& line : frame.lines()) {
            ASSERT_EQ(line.stringRange().location, start) << "lines lost before it";
            const std::size_t suggested = setter.suggestLineBreak(start, width);
            start = line.stringRange().end();
            EXPECT_EQ(line.stringRange().location + suggested, start);
        }
        EXPECT_EQ(start, text.length());
    }
}

// A text measured by one setter and laid out again by another (a list row
// measured, then drawn by a view of its own) is laid out once; the same text in
// other attributes, or at another width, is laid out anew, and its lines are its own.
TEST(Framesetter, TheSameTextLaidOutAgainReusesItsLayouts)
{
    TextPieceCache::clear();
    const std::string body = testsupport::repeated("家长会改到周六下午。", 60) + testsupport::repeated("[", 80);
    const AttributedText text = withFont(body);
    const auto layoutsFor = [](const auto& layOut) {
        const std::size_t before = TextLayoutState::tally().layouts;
        layOut();
        return TextLayoutState::tally().layouts - before;
    };
    TextSize measured;
    EXPECT_GT(layoutsFor([&] { measured = Framesetter(text).suggestFrameSize({}, {150, 1e6}, nullptr); }), 0u);
    std::size_t drawnLines = 0;
    EXPECT_EQ(layoutsFor([&] { drawnLines = Framesetter(text).createFrame({}, {0, 0, 150, 1e6}).lines().size(); }),
        0u);
    EXPECT_EQ(layoutsFor([&] {
        const Typesetter setter(text);
        for (std::size_t start = 0; start < text.length();)
            start += setter.suggestLineBreak(start, 150);
    }),
        0u);
    EXPECT_GT(drawnLines, 30u);

    AttributedText red = text;
    red.setColor({1, 0, 0, 1});
    TextFrame redFrame;
    EXPECT_GT(layoutsFor([&] { redFrame = Framesetter(red).createFrame({}, {0, 0, 150, 1e6}); }), 0u);
    ASSERT_FALSE(redFrame.lines().empty());
    EXPECT_EQ(redFrame.lines().front().glyphRuns().front().attributes.color, red.runs().front().attributes.color);
    EXPECT_GT(layoutsFor([&] { Framesetter(text).suggestFrameSize({}, {149, 1e6}, nullptr); }), 0u);
}

// A view lays its lines out with a typesetter (suggestLineBreak) and draws each
// later with another (createLine): the line drawn is the one laid out, not a
// layout of its own again (a joined emoji chain of 3,000 units was shaped once
// more at every drawing). Other attributes are laid out anew, in their colour.
TEST(Typesetter, ALineDrawnByANewSetterIsTheLineLaidOut)
{
    TextPieceCache::clear();
    std::string chain = "👩";
    while (chain.size() < 2000)
        chain += "\u200D👩";
    for (const std::string& body :
        {testsupport::repeated("家长会改到周六下午。", 60), "通知：" + chain + " 完"}) {
        const AttributedText text = withFont(body);
        const double width = 150;
        std::vector<TextSpan> lines;
        {
            const Typesetter laying(text);
            for (std::size_t start = 0; start < text.length();) {
                const std::size_t count = laying.suggestLineBreak(start, width);
                lines.push_back({start, count});
                start += count;
            }
        }
        ASSERT_GT(lines.size(), 1u);
        const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 1e6});
        ASSERT_EQ(frame.lines().size(), lines.size());
        const std::size_t before = TextLayoutState::tally().layouts;
        const Typesetter drawing(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TextLine line = drawing.createLine(lines[i]);
            EXPECT_EQ(line.stringRange().location, lines[i].location);
            EXPECT_EQ(line.stringRange().length, lines[i].length);
            EXPECT_NEAR(line.typographicBounds().width, frame.lines()[i].typographicBounds().width, 1e-6);
        }
        EXPECT_EQ(TextLayoutState::tally().layouts - before, 0u);

        AttributedText red = text;
        red.setColor({1, 0, 0, 1});
        const TextLine redLine = Typesetter(red).createLine(lines.front());
        EXPECT_GT(TextLayoutState::tally().layouts - before, 0u);
        ASSERT_FALSE(redLine.glyphRuns().empty());
        EXPECT_EQ(redLine.glyphRuns().front().attributes.color, red.runs().front().attributes.color);
    }
}

// The breaks the typesetter suggests through such a run are the frame's lines.
TEST(Typesetter, BreaksThroughARunWithoutBreaksAreTheFramesLines)
{
    std::string body = "long: ";
    while (body.size() < 3000)
        body += "[(#";
    body += " end of it";
    const AttributedText text = withFont(body);
    const double width = 120;
    const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, width, 1e6});
    const Typesetter setter(text);
    std::size_t start = 0;
    for (const TextLine& line : frame.lines()) {
        ASSERT_EQ(start, line.stringRange().location);
        start += setter.suggestLineBreak(start, width);
        EXPECT_EQ(start, line.stringRange().end());
        const TextLine alone = setter.createLine(line.stringRange());
        EXPECT_NEAR(alone.typographicBounds().width, line.typographicBounds().width, 1e-6);
    }
    EXPECT_EQ(start, text.length());
}

// A measure within a height (a row that shows its text that high) lays the
// text out only as far as the lines that show: of a text of 200,000
// characters, the pieces stop one piece past the height, and the size is that
// of the lines within it. Without the stop every line is laid out.
TEST(TextMeasurer, AMeasureWithinAHeightLaysOutNoFurther)
{
    for (const char* unit : {"家", "abc ", "["}) {
        SCOPED_TRACE(unit);
        std::string body;
        while (body.size() < 200000)
            body += unit;
        const AttributedText text = withFont(body);
        TextLayoutOptions options;
        options.width = 242;
        options.height = 3000;
        options.stopsAtHeight = true;
        const auto shown = TextPieces::make(text, {0, text.length()}, options);
        ASSERT_FALSE(shown->lines.empty());
        const TextLayoutState::LineBox last = shown->lines.back().box;
        EXPECT_GT(last.bottom, options.height);
        EXPECT_LT(last.end, text.length() / 5) << "laid out past the height";

        const TextSize size = TextMeasurer::sizeOf(text, {242, 3000});
        EXPECT_LE(size.height, 3000);
        EXPECT_GT(size.height, 3000 - 2 * kFont.metrics().lineHeight);
    }
}

// Colours are drawn from the runs, not handed to the engine: each run draws in its own.
TEST(TextLine, DrawsEachRunInItsColour)
{
    TextStyle blue, red;
    blue.color = TextColor{0, 0, 1, 1};
    red.color = TextColor{1, 0, 0, 1};
    AttributedText text = withFont("蓝蓝蓝红红红", TextFont::systemFont(20));
    text.addAttributes(blue, {0, 3});
    text.addAttributes(red, {3, 3});
    const TextFrame frame = Framesetter(text).createFrame({}, {0, 0, 400, 100});
    ASSERT_EQ(frame.lines().size(), 1u);
    ImageContext canvas(Size(200, 40));
    frame.lines()[0].draw(canvas.cairo(), {0, 28});
    const ImagePtr image = canvas.image();
    const std::vector<std::uint8_t>& rgba = image->rgba();
    const int width = int(image->size().width);
    int reds = 0, blues = 0, redsLeft = 0, bluesRight = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int x = int(i / 4) % width;
        const bool opaque = rgba[i + 3] > 200;
        if (opaque && rgba[i] > 200 && rgba[i + 2] < 50) {
            ++reds;
            redsLeft += x < 55;
        }
        if (opaque && rgba[i + 2] > 200 && rgba[i] < 50) {
            ++blues;
            bluesRight += x > 65;
        }
    }
    EXPECT_GT(reds, 20);
    EXPECT_GT(blues, 20);
    EXPECT_EQ(redsLeft, 0);
    EXPECT_EQ(bluesRight, 0);
}

// A NUL is a character like any other control character: it takes the room of
// one (pango was given it as the text's end, and dropped what followed), and
// its box shows its own code, not that of the character it is laid out as.
TEST(TextLine, ANulMeasuresAndDrawsAsACharacter)
{
    const std::string nul(1, '\0');
    const auto widthOf = [](const std::string& s) { return TextMeasurer::sizeOf(withFont(s)).width; };
    EXPECT_EQ(widthOf("a" + nul + "b" + nul),
        widthOf("a\x01"
                "b\x01"));
    EXPECT_GT(widthOf("a" + nul + "b"), widthOf("ab"));
    EXPECT_GT(widthOf(nul + std::string(200, 'y')), widthOf(std::string(200, 'y')));
    const auto drawn = [](const std::string& s) {
        const TextFrame frame
            = Framesetter(withFont(s, TextFont::systemFont(20))).createFrame({}, {0, 0, 400, 100});
        EXPECT_EQ(frame.lines().size(), s.empty() ? 0u : 1u);
        ImageContext canvas(Size(120, 40));
        if (!frame.lines().empty())
            frame.lines()[0].draw(canvas.cairo(), {0, 28});
        return canvas.image()->rgba();
    };
    const std::vector<std::uint8_t> blank = drawn("");
    const std::vector<std::uint8_t> ofNul = drawn(nul);
    const std::vector<std::uint8_t> ofOne = drawn("\x01");
    EXPECT_NE(ofNul, blank);
    EXPECT_NE(ofNul, ofOne);
}

// Found by fuzzing: a line end of its own kind (NEL), a right-to-left letter, a
// blank, a joiner and numbers, laid out a point wide or less, had pango assert
// (and end the program) where it could not fit a character on a line.
TEST(TextLayout, ANarrowWidthLaysAnyTextOut)
{
    std::string text = "\u0085ب \u200D";
    for (int i = 0; i < 8; ++i)
        text += "1,234";
    for (const double width : {0.0, 0.25, 0.5, 1.0, 2.0}) {
        SCOPED_TRACE(width);
        TextLayoutOptions options;
        options.width = width;
        const auto state = TextLayoutState::make(withFont(text), {0, withFont(text).length()}, options);
        ASSERT_NE(state, nullptr);
        EXPECT_FALSE(state->lines.empty());
        const TextSize size = TextMeasurer::sizeOf(text, kFont, {width, TextSize::kUnbounded});
        EXPECT_GT(size.height, 0);
    }
}
