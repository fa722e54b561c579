// The rich text view: emoji and address analysis, line layout with pictures
// below the baseline as the platform placed them, and touches on addresses.
#include "support/UiDriver.h"

#include "widgets/GlintTextEmojiRun.h"
#include "widgets/GlintTextURLRun.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/Utf16.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

struct GlintRunCase {
    std::string text;
    std::string analysed;
    std::vector<std::pair<TextRange, std::string>> emoji; // range, token
};

TEST(GlintTextView, EmojiCodesAndTokensBecomeOneBlankWithARunAtIt)
{
    const std::vector<GlintRunCase> cases = {
        {"[微笑]", " ", {{{0, 1}, "[001]"}}},
        {"a[微笑]b", "a b", {{{1, 1}, "[001]"}}},
        {"a[002]b", "a b", {{{1, 1}, "[002]"}}},
        {"a[x]b", "a[x]b", {}},
        {"[[微笑]", "[ ", {{{1, 1}, "[001]"}}},
        {"[微笑][色]", "  ", {{{0, 1}, "[001]"}, {{1, 1}, "[003]"}}},
        {"开[微笑", "开[微笑", {}},
        {"😀[撇嘴]x", "😀 x", {{{2, 1}, "[002]"}}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        GlintTextView view(Rect(0, 0, 200, 40));
        EXPECT_EQ(view.analyzeText(c.text), c.analysed) << c.text;
        std::vector<std::pair<TextRange, std::string>> found;
        for (const auto& run : view.richTextRunsArray()) {
            EXPECT_EQ(run->type(), GlintTextBaseRun::Emoji);
            EXPECT_FALSE(run->isResponseTouch());
            found.emplace_back(run->range(), run->originalText());
        }
        EXPECT_EQ(found, c.emoji) << c.text;
        EXPECT_EQ(view.textAnalyzed(), c.analysed);
    }
}

TEST(GlintTextView, AddressesWithSchemeOrWwwBecomeTouchableRuns)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"看 www.school.cn/a/b?x=1&y=2 吧", {"www.school.cn/a/b?x=1&y=2"}},
        {"HTTPS://Edu.Example.ORG:8080/p 和 ftp://files.cn",
            {"HTTPS://Edu.Example.ORG:8080/p", "ftp://files.cn"}},
        {"no.address here", {}},
    };
    for (const auto& [text, addresses] : cases) {
        std::vector<std::shared_ptr<GlintTextBaseRun>> runs;
        EXPECT_EQ(GlintTextURLRun::analyzeText(text, runs), text);
        std::vector<std::string> found;
        for (const auto& run : runs) {
            EXPECT_EQ(run->type(), GlintTextBaseRun::URL);
            EXPECT_TRUE(run->isResponseTouch());
            found.push_back(run->originalText());
        }
        EXPECT_EQ(found, addresses) << text;
    }
    // Emoji runs come first, and the address's range is in the analysed text.
    GlintTextView view(Rect(0, 0, 200, 40));
    view.analyzeText("[微笑]看www.a.cn");
    ASSERT_EQ(view.richTextRunsArray().size(), 2u);
    EXPECT_EQ(view.richTextRunsArray()[1]->range(), (TextRange{2, 8}));
}

TEST(GlintTextView, LinesStepByTheFontHeightAndPicturesHangBelowTheBaseline)
{
    GlintTextView view(Rect(0, 0, 120, 200));
    view.setFont(Font::systemFont(14));
    view.setText("短");
    EXPECT_EQ(view.lines().size(), 1u);
    view.setText("今天[微笑]我们去公园玩了很久，大家都很开心[色]，明天还去");
    ASSERT_GE(view.lines().size(), 3u);
    const double ascender = TextLayout::ascender(view.font());
    const double descender = TextLayout::descender(view.font());
    EXPECT_DOUBLE_EQ(view.lines()[0].origin.y, ascender);
    for (size_t i = 1; i < view.lines().size(); ++i)
        EXPECT_NEAR(
            view.lines()[i].origin.y - view.lines()[i - 1].origin.y, ascender - descender + 1.5, 1e-9);
    // Every character is on exactly one line.
    size_t next = 0;
    for (const auto& line : view.lines()) {
        EXPECT_EQ(line.range.location, next);
        next += line.range.length;
    }
    EXPECT_EQ(next, Utf16::toUtf16(view.textAnalyzed()).size());

    std::vector<std::shared_ptr<ImageView>> pictures;
    for (const auto& sub : view.subviews())
        if (auto picture = std::dynamic_pointer_cast<ImageView>(sub))
            pictures.push_back(picture);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->image()->name(), "[001].png");
    const double side = double(1.1f) * (ascender - descender);
    const Rect f = pictures[0]->frame();
    EXPECT_NEAR(f.width(), side, 1e-6);
    EXPECT_NEAR(f.height(), side, 1e-6);
    // Its lower edge lies 1.1 × the descent and 1.39 points below the first baseline.
    EXPECT_NEAR(f.maxY(), ascender + double(1.1f) * -descender + GlintTextView::kPictureDrop, 1e-6);
    EXPECT_TRUE(view.richTextRunRectDic().empty());

    view.setText("[微笑][色]");
    ASSERT_EQ(view.pictureViews().size(), 2u);
    EXPECT_NEAR(view.pictureViews()[1]->frame().x(), view.pictureViews()[0]->frame().maxX(), 1e-3);
    view.setText(std::string("今天[微笑]我们去公园玩了很久，大家都很开心[色]，明天还去"));

    // A larger spacing moves the lines apart.
    view.setLineSpacing(3);
    EXPECT_NEAR(view.lines()[1].origin.y - view.lines()[0].origin.y, ascender - descender + 3, 1e-6);
}

// Chat bubbles (55 % of a 320-point screen) with line ends of every kind and
// pictures: each placed line, laid out alone from the drawn text as the view's
// drawing and caret lay it out, holds its characters and its line end, with a
// caret at each of them within the line.
TEST(GlintTextView, PlacedLinesOfBubbleMessagesLayOutAloneWithACaretAtEachCharacter)
{
    for (const char* message :
        {"\n明天九点开家长会", "老师好\n明天九点开家长会", "老师好\r\n明天九点\n开家长会",
            "好的[微笑][微笑][微笑]谢谢", "[色][得意]收到，谢谢老师[微笑]"}) {
        SCOPED_TRACE(message);
        GlintTextView view(Rect(0, 0, 320 * 0.55, 400));
        view.setFont(Font::systemFont(16));
        view.setText(message);
        ASSERT_FALSE(view.lines().empty());
        const TextLayout alone(view.drawnText(), view.drawnBase());
        size_t next = 0;
        for (const auto& placed : view.lines()) {
            EXPECT_EQ(placed.range.location, next);
            next += placed.range.length;
            const TextLayoutLine line = alone.line(placed.range);
            EXPECT_EQ(line.range.location, placed.range.location);
            EXPECT_EQ(line.range.length, placed.range.length);
            ASSERT_EQ(line.carets.size(), placed.range.length + 1);
            for (double caret : line.carets) {
                EXPECT_GE(caret, 0);
                EXPECT_LE(caret, line.width + 1e-6);
            }
        }
        EXPECT_EQ(next, alone.length());
    }
}

// A change lays the view out at once; a layout pass lays out again only for new bounds.
TEST(GlintTextView, LaysOutOncePerChangeAndAgainForNewBounds)
{
    GlintTextView view(Rect(0, 0, 240, 200));
    view.setText("今天[微笑]我们去公园玩了很久，大家都很开心[色]，明天还去");
    const auto pictures = view.pictureViews();
    const size_t lines = view.lines().size();
    view.layoutIfNeeded();
    EXPECT_EQ(view.pictureViews(), pictures);
    EXPECT_EQ(view.lines().size(), lines);
    view.setFrame(Rect(0, 0, 90, 200));
    view.layoutIfNeeded();
    EXPECT_GT(view.lines().size(), lines);
}

struct GlintTouches : GlintTextViewDelegate {
    std::vector<std::string> began, ended;
    void richTextViewTouchBeginRun(GlintTextView&, GlintTextBaseRun& run) override
    {
        began.push_back(run.originalText());
    }
    void richTextViewTouchEndRun(GlintTextView&, GlintTextBaseRun& run) override
    {
        ended.push_back(run.originalText());
    }
};

// A view of 14-point text on a screen, its touches recorded.
struct GlintOnScreen {
    GlintOnScreen(const Rect& frame, const std::string& text)
    {
        view->setFrame(frame);
        view->setFont(Font::systemFont(14));
        view->setText(text);
        view->setDelegage(delegate);
        screen->view()->addSubview(view);
    }
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver ui{window};
    std::shared_ptr<GlintTextView> view = std::make_shared<GlintTextView>();
    std::shared_ptr<GlintTouches> delegate = std::make_shared<GlintTouches>();
};

TEST(GlintTextView, ATouchOnAnAddressIsReportedAtBeginAndEnd)
{
    GlintOnScreen on(Rect(10, 100, 300, 60), "见 www.a.cn 和 www.b.cn 吧");
    auto& [screen, window, ui, view, delegate] = on;

    ASSERT_EQ(view->richTextRunRectDic().size(), 2u);
    const Rect first = view->richTextRunRectDic()[0].first;
    const Rect second = view->richTextRunRectDic()[1].first;
    ui.tapAt(view->convertPointToView(first.center(), nullptr));
    EXPECT_EQ(delegate->began, std::vector<std::string>{"www.a.cn"});
    EXPECT_EQ(delegate->ended, std::vector<std::string>{"www.a.cn"});
    // Between the two addresses nothing is reported.
    ui.tapAt(view->convertPointToView({(first.maxX() + second.x()) / 2, first.midY()}, nullptr));
    EXPECT_EQ(delegate->began.size(), 1u);
    ui.tapAt(view->convertPointToView(second.center(), nullptr));
    EXPECT_EQ(delegate->ended, (std::vector<std::string>{"www.a.cn", "www.b.cn"}));
}

// A finger does not aim at the letters' ink: an address answers anywhere over
// its part of the line, from the line's top to its bottom, whatever its letters.
TEST(GlintTextView, AnAddressAnswersOverItsWholeLineHeight)
{
    GlintOnScreen on(Rect(10, 100, 300, 60), "见 www.a.cn 和 www.b.cn 吧");
    auto& [screen, window, ui, view, delegate] = on;
    ASSERT_EQ(view->lines().size(), 1u);
    ASSERT_EQ(view->richTextRunRectDic().size(), 2u);

    const double ascender = TextLayout::ascender(view->font());
    const double descender = TextLayout::descender(view->font());
    const double top = view->lines()[0].origin.y - ascender;
    const double bottom = view->lines()[0].origin.y - descender;
    for (const auto& [rect, run] : view->richTextRunRectDic()) {
        SCOPED_TRACE(run->originalText());
        EXPECT_NEAR(rect.y(), top, 1e-6);
        EXPECT_NEAR(rect.maxY(), bottom, 1e-6);
        for (const double y : {top + 0.5, bottom - 0.5}) {
            const size_t before = delegate->ended.size();
            ui.tapAt(view->convertPointToView({rect.midX(), y}, nullptr));
            ASSERT_EQ(delegate->ended.size(), before + 1) << "y " << y;
            EXPECT_EQ(delegate->ended.back(), run->originalText());
        }
    }
    // Beside the addresses nothing answers, even at the same height.
    const Rect first = view->richTextRunRectDic()[0].first;
    const size_t before = delegate->began.size();
    ui.tapAt(view->convertPointToView({first.x() - 6, top + 0.5}, nullptr));
    EXPECT_EQ(delegate->began.size(), before);
}

// An address wrapped onto the next line answers a touch on either line.
TEST(GlintTextView, AWrappedAddressIsTouchableOnEveryLine)
{
    GlintOnScreen on(Rect(10, 100, 120, 80), "请看 http://www.example.com/a/very/long/path/index.html 吧");
    auto& [screen, window, ui, view, delegate] = on;
    ASSERT_GE(view->lines().size(), 2u);

    std::vector<double> lineTops;
    for (const auto& [rect, run] : view->richTextRunRectDic()) {
        EXPECT_EQ(run->originalText(), "http://www.example.com/a/very/long/path/index.html");
        if (std::find(lineTops.begin(), lineTops.end(), rect.y()) == lineTops.end())
            lineTops.push_back(rect.y());
    }
    ASSERT_GE(lineTops.size(), 2u) << "a hit rectangle on each line the address covers";
    for (const auto& [rect, run] : view->richTextRunRectDic()) {
        SCOPED_TRACE(rect.y());
        const size_t before = delegate->ended.size();
        ui.tapAt(view->convertPointToView(rect.center(), nullptr));
        EXPECT_EQ(delegate->ended.size(), before + 1);
    }
}

} // namespace

namespace {

// The characters of each line, as UTF-16 units.
std::vector<std::u16string> lineUnits(const GlintTextView& view)
{
    std::vector<std::u16string> lines;
    const auto& placed = view.lines();
    const std::u16string drawn = Utf16::toUtf16(view.drawnText().string());
    for (const auto& line : placed)
        lines.push_back(drawn.substr(line.range.location, line.range.length));
    return lines;
}

} // namespace

// However narrow the view, a line holds one whole character at least: a
// surrogate pair or a family of joined emoji is never cut in two (a line of
// one UTF-16 unit split the pairs, and the rest of the text was laid out again
// for each unit, or for each cut inside a chain of joined emoji). A chain of
// joined emoji, one character, wider than the view is cut after its joiners
// into lines within the view (kept whole, it ran past the view's edge), but in
// a view narrower than one of its emoji, where it stays whole. Every character
// is on one line, in order.
TEST(GlintTextView, ALineHoldsWholeCharactersAtAnyWidth)
{
    const std::string family = "👨‍👩‍👧‍👦";
    std::string families;
    for (int i = 0; i < 20; ++i)
        families += family;
    std::string chain = "👩";
    for (int i = 0; i < 200; ++i)
        chain += "\u200D👩";
    const struct {
        std::string text;
        double width;
        std::vector<std::string> lines; // when known beforehand
        bool cutAfterJoiners = false; // lines within the view, each but the last ending with a joiner
    } cases[] = {
        {families, 9, std::vector<std::string>(20, family)},
        {families, 0.5, std::vector<std::string>(20, family)},
        {"😀😀😀", 3, {"😀", "😀", "😀"}},
        {"a😀b", 1, {"a", "😀", "b"}},
        {chain, 100, {}, true},
        {chain, 9, {chain}},
        {"ok " + chain + " ok", 100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 24) + " at " + std::to_string(c.width));
        GlintTextView view(Rect(0, 0, c.width, 0));
        view.setText(c.text);
        const std::vector<std::u16string> lines = lineUnits(view);
        std::u16string joined;
        std::vector<std::string> shown;
        for (const std::u16string& line : lines) {
            ASSERT_FALSE(line.empty());
            EXPECT_FALSE(line.front() >= 0xDC00 && line.front() <= 0xDFFF) << "a line starts inside a pair";
            EXPECT_FALSE(line.back() >= 0xD800 && line.back() <= 0xDBFF) << "a line ends inside a pair";
            joined += line;
            shown.push_back(Utf16::fromUtf16(line));
        }
        EXPECT_EQ(joined, Utf16::toUtf16(c.text));
        if (!c.lines.empty()) {
            EXPECT_EQ(shown, c.lines);
        }
        if (c.cutAfterJoiners) {
            EXPECT_GT(lines.size(), 1u);
            EXPECT_LE(view.widestLine(), c.width + 1e-6);
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                EXPECT_EQ(lines[i].back(), u'\u200D') << "line " << i;
        }
    }
}

// A line end inside a paragraph (U+2028) ends the view's line as "\n" does.
TEST(GlintTextView, EveryLineEndEndsALine)
{
    for (const char* end : {"\n", "\u2028"}) {
        SCOPED_TRACE(end);
        GlintTextView view(Rect(0, 0, 200, 0));
        view.setText(std::string("好的") + end + "明天[微笑]见");
        std::vector<std::string> shown;
        for (const std::u16string& line : lineUnits(view))
            shown.push_back(Utf16::fromUtf16(line));
        EXPECT_EQ(shown, (std::vector<std::string>{std::string("好的") + end, "明天\uFFFC见"}));
    }
}

// Found by fuzzing: a line end of its own kind (NEL), a right-to-left letter, a
// blank and a joiner before numbers, in a view a point or two wide, had pango
// assert and end the program (a break between words it took inside the blank
// and its joiner). Laid out and drawn at any width from 0, the view shows
// nothing at no width and its whole text, a character or more a line, at any other.
TEST(GlintTextView, TheNarrowestViewLaysAnyTextOut)
{
    std::string text = "\u0085ب \u200D";
    for (int i = 0; i < 8; ++i)
        text += "1,234";
    const std::string blankAndMarks = "好 \u0301\u0301 \uFE0F 见";
    for (const std::string& shown : {text, blankAndMarks})
        for (const double width : {0.0, 0.5, 1.0, 2.0}) {
            SCOPED_TRACE(std::to_string(width) + " points wide");
            GlintTextView glint(Rect(0, 0, width, 0));
            glint.setText(shown);
            std::u16string joined;
            for (const std::u16string& line : lineUnits(glint))
                joined += line;
            // No width shows nothing; any other, the whole text.
            if (width > 0) {
                EXPECT_EQ(Utf16::fromUtf16(joined), glint.drawnText().string());
                EXPECT_GT(glint.lines().size(), 1u);
            }
            (void)ViewRenderer::renderPixels(glint, 1);

            Label label(Rect(0, 0, width, 200));
            label.setNumberOfLines(0);
            label.setText(shown);
            EXPECT_GT(label.sizeThatFits(Size(width, 1000)).height, 0);
            (void)ViewRenderer::renderPixels(label, 1);
        }
}
