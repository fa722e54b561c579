// Editing text as people see it: the caret in a text view stops between whole
// characters (an emoji with its skin tone, a flag, a joined family, a letter
// with its accent, an emoticon picture), backspace takes them whole, a
// right-to-left paragraph starts at its right end, and the caret can stand at
// the start of a wrapped line. Typed, tapped and moved as a person would.
#include "support/UiDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct EditingScreen : ViewController {
    std::shared_ptr<TextView> notice = std::make_shared<TextView>(Rect(10, 70, 300, 80));
    // 100 points of text a line: 110 less the view's 10 points of padding.
    std::shared_ptr<TextView> narrow = std::make_shared<TextView>(Rect(10, 160, 110, 120));
    std::shared_ptr<RichTextView> post = std::make_shared<RichTextView>(Rect(10, 290, 300, 40));

    void viewDidLoad() override
    {
        post->setEmojiMapping({{"[微笑]", "[001]"}, {"[大哭]", "[002]"}});
        for (auto v : std::initializer_list<View::Ptr>{notice, narrow, post})
            view()->addSubview(v);
    }
};

struct EditingFixture : testing::Test {
    std::shared_ptr<EditingScreen> screen = std::make_shared<EditingScreen>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver ui{window};
    Keyboard& keyboard = Keyboard::sharedKeyboard();

    void TearDown() override
    {
        keyboard.reset();
        RunLoop::main().discardPending();
    }
    // A tap at a point of the view's content.
    void tapAt(TextView& view, Point content) { ui.tapAt(view.convertPointToView(content, nullptr)); }
    size_t caret(const TextView& view) const { return view.selectedRange().location; }
};

size_t units(const std::string& text)
{
    return Utf16::length(text);
}

} // namespace

// Each character as the eye sees it, between "好" and "ab": the caret never
// stops inside it, whichever way it gets there, and backspace takes it whole.
TEST_F(EditingFixture, CaretAndBackspaceGoByWholeCharacters)
{
    struct Case {
        const char* name;
        std::string character;
    };
    const Case cases[] = {
        {"skin tone", "👍🏽"},
        {"flag", "🇨🇳"},
        {"joined family", "👨‍👩‍👧"},
        {"rainbow flag", "🏳️‍🌈"},
        {"keycap", "1️⃣"},
        {"combining accent", "e\u0301"},
        {"two combining marks", "a\u0308\u0323"},
        {"Chinese", "好"},
        {"plain emoji", "😀"},
    };
    TextView& notice = *screen->notice;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "好" + c.character + "ab";
        const size_t start = 1, end = 1 + units(c.character);
        notice.setText(text);
        tapAt(notice, {notice.caretRect(notice.length()).x() + 20, notice.caretRect(0).midY()});
        ASSERT_TRUE(notice.isFirstResponder());
        EXPECT_EQ(caret(notice), notice.length()) << "a tap past the end";

        // Arrows step over it whole, both ways.
        keyboard.moveCaret(CaretMove::Left);
        keyboard.moveCaret(CaretMove::Left);
        EXPECT_EQ(caret(notice), end);
        keyboard.moveCaret(CaretMove::Left);
        EXPECT_EQ(caret(notice), start);
        keyboard.moveCaret(CaretMove::Right);
        EXPECT_EQ(caret(notice), end);
        keyboard.moveCaret(CaretMove::LineStart);
        EXPECT_EQ(caret(notice), 0u);
        keyboard.moveCaret(CaretMove::LineEnd);
        EXPECT_EQ(caret(notice), notice.length());

        // A tap anywhere across it lands before or after it, the nearer side.
        const double left = notice.caretRect(start).x(), right = notice.caretRect(end).x();
        ASSERT_GT(right, left);
        const double y = notice.caretRect(start).midY();
        for (double part : {0.1, 0.3, 0.45}) {
            tapAt(notice, {left + (right - left) * part, y});
            EXPECT_EQ(caret(notice), start) << part;
            tapAt(notice, {right - (right - left) * part, y});
            EXPECT_EQ(caret(notice), end) << part;
        }
        // A range asked for inside it widens to the whole character.
        if (end - start > 1) {
            notice.setSelectedRange({start + 1, 0});
            EXPECT_EQ(notice.selectedRange(), (Utf16Range{start, 0}));
            notice.setSelectedRange({start + 1, end - start - 1});
            EXPECT_EQ(notice.selectedRange(), (Utf16Range{start, end - start}));
        }

        // Backspace after it takes it whole and leaves the rest.
        tapAt(notice, {right - (right - left) * 0.1, y});
        keyboard.deleteBackward();
        EXPECT_EQ(notice.text(), "好ab");
        EXPECT_EQ(caret(notice), start);
        keyboard.deleteBackward();
        EXPECT_EQ(notice.text(), "ab");
        keyboard.deleteBackward();
        EXPECT_EQ(notice.text(), "ab") << "nothing before the start";
    }
}

// A skin tone typed after its emoji joins it: from then on it is one character.
TEST_F(EditingFixture, TypedPartsOfACharacterJoinIt)
{
    TextView& notice = *screen->notice;
    ui.tap(notice);
    keyboard.type("好👍");
    keyboard.paste("🏽");
    keyboard.moveCaret(CaretMove::Left);
    EXPECT_EQ(caret(notice), 1u);
    keyboard.moveCaret(CaretMove::LineEnd);
    keyboard.paste("\u200D");
    keyboard.deleteBackward();
    EXPECT_EQ(notice.text(), "好") << "the joiner went with the emoji it hung on";
}

// In the discussion composer an emoticon picked from the board is one picture:
// the caret steps over it, backspace takes the code whole, and a limit cuts a
// paste between whole characters only.
TEST_F(EditingFixture, EmoticonCodesAndPicturesAreWholeCharacters)
{
    RichTextView& post = *screen->post;
    ui.tap(post);
    keyboard.type("好");
    post.insertText("[微笑]");
    keyboard.paste("👍🏽");
    post.insertText("[大哭]");
    EXPECT_EQ(post.text(), "好[微笑]👍🏽[大哭]");
    EXPECT_EQ(post.length(), 7u); // 好, a picture, four units, a picture

    keyboard.moveCaret(CaretMove::Left);
    EXPECT_EQ(caret(post), 6u);
    keyboard.moveCaret(CaretMove::Left);
    EXPECT_EQ(caret(post), 2u);
    keyboard.moveCaret(CaretMove::Left);
    EXPECT_EQ(caret(post), 1u);
    keyboard.moveCaret(CaretMove::Right);
    keyboard.deleteBackward();
    EXPECT_EQ(post.text(), "好👍🏽[大哭]");
    keyboard.moveCaret(CaretMove::LineEnd);
    keyboard.deleteBackward();
    EXPECT_EQ(post.text(), "好👍🏽");
    keyboard.deleteBackward();
    EXPECT_EQ(post.text(), "好");

    // Room for four more units: "x" and "👍" would fit, but not its skin tone,
    // so the cut falls before the emoji.
    post.setMaximumCount(5);
    keyboard.paste("x👍🏽");
    EXPECT_EQ(post.text(), "好x");
    keyboard.paste("[微笑]👍🏽");
    EXPECT_EQ(post.text(), "好x[微笑]") << "a picture counts one";
}

// A right-to-left paragraph starts at its right end: the caret at the start
// sits right, at the end left, and Home and End go to those ends.
TEST_F(EditingFixture, CaretSitsAtTheRightEndsOfArabic)
{
    TextView& notice = *screen->notice;
    notice.setText("مرحبا بكم");
    const size_t length = notice.length();
    const Rect start = notice.caretRect(0), end = notice.caretRect(length);
    EXPECT_GT(start.x(), end.x() + 30);
    // Every caret inside lies between the two ends, moving leftward as the text goes on.
    for (size_t i = 1; i < length; ++i) {
        EXPECT_LT(notice.caretRect(i).x(), notice.caretRect(i - 1).x()) << i;
        EXPECT_GT(notice.caretRect(i).x(), end.x()) << i;
    }
    tapAt(notice, {start.x() + 3, start.midY()});
    EXPECT_EQ(caret(notice), 0u) << "a tap right of the text is before its first letter";
    keyboard.moveCaret(CaretMove::LineEnd);
    EXPECT_EQ(caret(notice), length);
    EXPECT_NEAR(notice.caretRect().x(), end.x(), 0.01);
    keyboard.moveCaret(CaretMove::LineStart);
    EXPECT_EQ(caret(notice), 0u);
    EXPECT_NEAR(notice.caretRect().x(), start.x(), 0.01);
    tapAt(notice, {end.x() - 3, end.midY()});
    EXPECT_EQ(caret(notice), length) << "a tap left of the text is after its last letter";
}

// Where a line wraps, one index ends the line above and starts the next: a tap
// at the next line's start, and arrows onto it, show the caret there; End and a
// tap past the line's end show it at the end of the line above.
TEST_F(EditingFixture, CaretCanStandAtTheStartOfAWrappedLine)
{
    TextView& narrow = *screen->narrow;
    narrow.setText("one two three four five six seven eight nine ten");
    const Rect first = narrow.caretRect(0);
    const double lineHeight = first.height();
    tapAt(narrow, {first.x() + 1, first.midY() + lineHeight * 1.1});
    const size_t wrap = caret(narrow);
    ASSERT_GT(wrap, 0u);
    EXPECT_EQ(narrow.caretAffinity(), CaretAffinity::Downstream);
    EXPECT_NEAR(narrow.caretRect().x(), first.x(), 0.01) << "at the start of the second line";
    EXPECT_GT(narrow.caretRect().y(), first.y() + lineHeight / 2);
    const Rect secondLine = narrow.caretRect();
    // Its end on the line above is the same index, shown there.
    const Rect above = narrow.caretRect(wrap, CaretAffinity::Upstream);
    EXPECT_EQ(above.y(), first.y());
    EXPECT_GT(above.x(), first.x() + 50);

    keyboard.moveCaret(CaretMove::Up);
    EXPECT_EQ(caret(narrow), 0u);
    keyboard.moveCaret(CaretMove::LineEnd);
    EXPECT_EQ(caret(narrow), wrap);
    EXPECT_EQ(narrow.caretRect(), above) << "End shows the caret at the end of the line above";
    keyboard.moveCaret(CaretMove::Left);
    keyboard.moveCaret(CaretMove::Right);
    EXPECT_EQ(caret(narrow), wrap);
    EXPECT_EQ(narrow.caretRect(), secondLine) << "right across the wrap: the next line's start";
    keyboard.moveCaret(CaretMove::LineStart);
    EXPECT_EQ(narrow.caretRect(), secondLine);
    keyboard.moveCaret(CaretMove::LineEnd);
    EXPECT_GT(caret(narrow), wrap);
    EXPECT_EQ(narrow.caretRect().y(), secondLine.y()) << "End of the second line stays on it";
    keyboard.moveCaret(CaretMove::LineStart);
    EXPECT_EQ(caret(narrow), wrap);
    EXPECT_EQ(narrow.caretRect(), secondLine);
    keyboard.moveCaret(CaretMove::Up);
    keyboard.moveCaret(CaretMove::Down);
    EXPECT_EQ(caret(narrow), wrap);
    EXPECT_EQ(narrow.caretRect(), secondLine) << "down from the first line's start";

    tapAt(narrow, {above.x() + 5, above.midY()});
    EXPECT_EQ(caret(narrow), wrap);
    EXPECT_EQ(narrow.caretRect(), above) << "a tap past the end of the line above";
    tapAt(narrow, {secondLine.x() + 1, secondLine.midY()});
    keyboard.type("X");
    EXPECT_EQ(narrow.text().substr(wrap, 1), "X") << "typing goes in where the caret shows";
}

// A run of blanks where a line wraps stays on the line above: the next line
// starts with its first word, where a tap at its start puts the caret.
TEST_F(EditingFixture, BlanksAtAWrapStayOnTheLineAbove)
{
    TextView& narrow = *screen->narrow;
    for (const std::string blanks : {"        ", "  ", "                        "}) {
        SCOPED_TRACE(blanks.size());
        const std::string text = "abcdefghijkl" + blanks + "mnop";
        narrow.setText(text);
        const Rect first = narrow.caretRect(0);
        tapAt(narrow, {first.x() + 1, first.midY() + first.height() * 1.1});
        EXPECT_EQ(caret(narrow), text.find('m'));
        EXPECT_NEAR(narrow.caretRect().x(), first.x(), 0.01);
    }
}

// The view lays its text out once for each change and takes its content height
// from those lines: the height the text measures, as the input bars that grow
// with their text expect, one line at the least.
TEST_F(EditingFixture, ContentHeightIsThatOfTheTextLaidOut)
{
    TextView& notice = *screen->notice;
    const EdgeInsets inset = notice.textContainerInset();
    const double width = notice.bounds().width() - inset.left - inset.right - 10;
    const double oneLine = TextMeasure::measure(" ", notice.font(), width).height;
    for (const std::string text : {"", "a", "第一行\n", "\n\n", "👍🏽🇨🇳👨‍👩‍👧",
             "今天下午三点开会，请各位家长准时到校参加，谢谢配合。Please bring the signed form with you, "
             "thank you."}) {
        SCOPED_TRACE(text);
        notice.setText(text);
        const double lines = text.empty()
            ? oneLine
            : TextMeasure::measure(text + (text.back() == '\n' ? " " : ""), notice.font(), width).height;
        EXPECT_EQ(notice.contentSize().height, lines + inset.top + inset.bottom);
        EXPECT_GE(lines, oneLine);
    }
}

namespace {

// The lines a text view draws, as it placed them, with indexes in its text.
std::vector<TextLayoutLine> drawnLines(const TextView& view)
{
    std::vector<TextLayoutLine> lines;
    for (const auto& drawn : view.linesIn(-1e9, 1e9)) {
        auto own = TextLayout::linesOf(*drawn.frame, drawn.origin);
        for (size_t i = drawn.firstLine; i < drawn.firstLine + drawn.lineCount; ++i) {
            own[i].range.location = size_t(std::ptrdiff_t(own[i].range.location) + drawn.start);
            lines.push_back(std::move(own[i]));
        }
    }
    return lines;
}

// The view's lines are those of its whole text laid out at once, and so is its height.
void expectLinesOfTheWholeText(const TextView& view)
{
    const EdgeInsets inset = view.textContainerInset();
    const double width = view.bounds().width() - inset.left - inset.right - 10;
    TextAttributes base;
    base.font = view.font();
    base.color = view.textColor();
    base.alignment = view.textAlignment();
    const std::string text = view.text();
    const auto whole = TextLayout(AttributedString(text), base)
                           .frame(Rect(inset.left + 5, inset.top, width, TextLayout::kUnbounded));
    const auto drawn = drawnLines(view);
    ASSERT_EQ(drawn.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(drawn[i].range, whole[i].range) << i;
        EXPECT_NEAR(drawn[i].origin.x, whole[i].origin.x, 1e-9) << i;
        EXPECT_NEAR(drawn[i].origin.y, whole[i].origin.y, 1e-9) << i;
        EXPECT_EQ(drawn[i].carets, whole[i].carets) << i;
    }
    const double height = TextMeasure::measure(
        text.empty() ? " " : text + (text.back() == '\n' ? " " : ""), view.font(), width)
                              .height;
    EXPECT_EQ(view.contentSize().height, height + inset.top + inset.bottom);
}

// One long paragraph of Chinese, Latin words, emoji and runs of blanks.
std::string longParagraph(size_t sentences)
{
    static const char* const kSentences[]
        = {"各位家长好，本周五下午两点举行家长会👍🏽，请准时到校。",
            "Please bring the signed form and      a pen. ",
            "春游👨‍👩‍👧活动改在下周三🇨🇳。",
            "Averyveryverylongwordwithoutanyblankatall to wrap. ", "cafe\u0301 [微笑] 好的。 "};
    std::string text;
    for (size_t i = 0; i < sentences; ++i)
        text += kSentences[i % std::size(kSentences)];
    return text;
}

} // namespace

// The view lays its text out by paragraph and keeps the paragraphs a key did not
// change: their lines, put together, are the lines of the whole text laid out at
// once, and a key in one paragraph leaves the others' layouts as they were.
TEST_F(EditingFixture, ParagraphsLaidOutAloneAreTheWholeTextsLines)
{
    TextView& notice = *screen->narrow;
    for (const std::string text :
        {"一\n\n二", "第一段家长会👍🏽通知\n", "\n\nabc  \n  def", "a\r\nb\n",
            "今天下午三点开会，请各位家长准时到校参加。\nPlease bring the signed form with you, thank you.\n"
            "👨‍👩‍👧🇨🇳[微笑]    尾",
            "Wrapped words at a blank        \n\n\nand after"}) {
        SCOPED_TRACE(text);
        notice.setText(text);
        expectLinesOfTheWholeText(notice);
    }

    // A key in the second paragraph: the first and the third are not laid out again.
    notice.setText("第一段\n第二段\n第三段");
    notice.becomeFirstResponder();
    const auto before = notice.linesIn(-1e9, 1e9);
    notice.setSelectedRange({units("第一段\n第二"), 0});
    keyboard.type("字");
    const auto after = notice.linesIn(-1e9, 1e9);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].frame, before[0].frame);
    EXPECT_NE(after[1].frame, before[1].frame);
    EXPECT_EQ(after[2].frame, before[2].frame);
    EXPECT_EQ(after[2].start, before[2].start + 1);
    EXPECT_EQ(notice.text(), "第一段\n第二字段\n第三段");
}

// A key in a long paragraph lays out again only the lines about it, until a
// line starts where one did before; the lines it gets are those of the whole
// paragraph laid out at once, wherever the key goes and whatever it does:
// typed, deleted, a line break splitting the paragraph and joining it again, a
// run of blanks at a wrap, a selection over lines replaced, a long paste.
TEST_F(EditingFixture, ALongParagraphLaidOutAgainInPartHasTheWholeParagraphsLines)
{
    for (TextView* view : {screen->notice.get(), screen->narrow.get()}) {
        TextView& notice = *view;
        SCOPED_TRACE(notice.bounds().width());
        notice.setText(longParagraph(60));
        ASSERT_GT(notice.length(), 1500u);
        ASSERT_TRUE(notice.becomeFirstResponder());
        expectLinesOfTheWholeText(notice);
        struct Step {
            const char* name;
            double at; // where the caret goes, as a share of the text (less than 0: it stays)
            size_t selected; // units selected from there
            std::string typed; // empty: backspace
        };
        const Step steps[] = {
            {"a key in the middle", 0.5, 0, "字"},
            {"backspace in the middle", 0.5, 0, ""},
            {"a key at the start", 0, 0, "A"},
            {"a key at the end", 1, 0, "。"},
            {"a line break splits the paragraph", 0.4, 0, "\n"},
            {"backspace joins it again", -1, 0, ""},
            {"blanks at a wrap", 0.3, 0, "          "},
            {"a selection over lines replaced", 0.2, 90, "换"},
            {"a selection over lines deleted", 0.6, 120, ""},
            {"a long paste", 0.7, 0, longParagraph(7)},
            {"a word that does not fit a line", 0.1, 0, " Supercalifragilisticexpialidocious "},
            {"an emoji after its base", 0.55, 0, "👍🏽"},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.at >= 0)
                notice.setSelectedRange({size_t(double(notice.length()) * step.at), step.selected});
            const std::string before = notice.text();
            if (step.typed.empty())
                keyboard.deleteBackward();
            else
                keyboard.type(step.typed);
            ASSERT_NE(notice.text(), before);
            expectLinesOfTheWholeText(notice);
        }
        notice.resignFirstResponder();
    }
}

// A key in the middle of a long paragraph keeps the lines before it and those
// after it as they were laid out: their frames are the ones drawn before.
TEST_F(EditingFixture, AKeyInALongParagraphKeepsTheLinesAwayFromIt)
{
    TextView& notice = *screen->notice;
    notice.setText(longParagraph(100));
    ASSERT_TRUE(notice.becomeFirstResponder());
    const auto before = notice.linesIn(-1e9, 1e9);
    size_t lines = 0;
    for (const auto& drawn : before)
        lines += drawn.lineCount;
    notice.setSelectedRange({notice.length() / 2, 0});
    keyboard.type("字");
    const auto after = notice.linesIn(-1e9, 1e9);
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after.front().frame, before.front().frame);
    EXPECT_EQ(after.back().frame, before.back().frame);
    size_t laidOut = 0;
    for (const auto& drawn : after)
        if (std::none_of(
                before.begin(), before.end(), [&](const auto& was) { return was.frame == drawn.frame; }))
            laidOut += drawn.lineCount;
    EXPECT_GT(lines, 60u);
    EXPECT_LE(laidOut, 12u);
    expectLinesOfTheWholeText(notice);
}

// What a key in a long paragraph leaves drawn is what the same text laid out
// anew draws: in the lines kept from before the key, moved down, and in those
// laid out again, wherever the view is scrolled to.
TEST_F(EditingFixture, AKeyInALongParagraphDrawsAsTheTextLaidOutAnew)
{
    TextView& notice = *screen->notice;
    notice.setText(longParagraph(40));
    ASSERT_TRUE(notice.becomeFirstResponder());
    notice.setSelectedRange({notice.length() / 3, 0});
    keyboard.type("字字字字字字 ");
    notice.setSelectedRange({notice.length() / 2, 0});
    keyboard.deleteBackward();
    notice.resignFirstResponder();
    auto anew = std::make_shared<TextView>(notice.frame());
    screen->view()->addSubview(anew);
    anew->setText(notice.text());
    ASSERT_EQ(anew->contentSize(), notice.contentSize());
    for (const double share : {0.0, 0.3, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(share);
        const Point offset{0, std::floor((notice.contentSize().height - notice.bounds().height()) * share)};
        notice.setContentOffset(offset);
        anew->setContentOffset(offset);
        const auto drawn = ViewRenderer::renderPixels(notice, 1);
        const auto expected = ViewRenderer::renderPixels(*anew, 1);
        ASSERT_EQ(drawn.argb.size(), expected.argb.size());
        EXPECT_TRUE(drawn.argb == expected.argb);
        // Text is drawn there.
        EXPECT_TRUE(std::any_of(drawn.argb.begin(), drawn.argb.end(),
            [&](std::uint32_t pixel) { return pixel != drawn.argb.front(); }));
    }
}

// A text field's backspace takes a character as the eye sees it, as the text view's does.
TEST(TextFieldEditing, BackspaceTakesAWholeCharacter)
{
    struct FieldScreen : ViewController {
        std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(10, 70, 300, 30));
        void viewDidLoad() override { view()->addSubview(field); }
    };
    auto screen = std::make_shared<FieldScreen>();
    auto window = UiDriver::showInWindow(screen);
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    struct Case {
        const char* text;
        const char* left; // after one backspace at the end
    };
    for (const Case c : {Case{"好👍🏽", "好"}, Case{"好🇨🇳", "好"}, Case{"好👨‍👩‍👧", "好"},
             Case{"cafe\u0301", "caf"}, Case{"a😀", "a"}, Case{"家长", "家"}, Case{"", ""}}) {
        SCOPED_TRACE(c.text);
        screen->field->setText(c.text);
        ASSERT_TRUE(screen->field->becomeFirstResponder());
        keyboard.deleteBackward();
        EXPECT_EQ(screen->field->text(), c.left);
        screen->field->resignFirstResponder();
    }
    keyboard.reset();
    RunLoop::main().discardPending();
}
