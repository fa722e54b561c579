// A text laid out in pieces (windows of bounded length, runs without breaks cut
// apart) has the lines one layout of the whole text makes, whatever line end,
// blanks, marks, joined emoji or direction it holds; the typesetter's breaks,
// which come from the same pieces, are those lines too. A layout that does not
// end is a failure here, not a hung test: the layouts a text may take are
// bounded by its length.
#include "platform/render/TextPieces.h"
#include "platform/render/TextLayoutState.h"
#include "platform/render/TextPieceCache.h"
#include "platform/render/TextUtf.h"
#include "platform/render/Typesetter.h"
#include "platform/render/UnbrokenRuns.h"

#include "support/Repeated.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using testsupport::repeated;

namespace {

using Lines = std::vector<std::pair<std::size_t, std::size_t>>; // each line's start and end

AttributedText inSystemFont(const std::string& s)
{
    TextStyle a;
    a.font = TextFont::systemFont(14);
    return AttributedText(s, a);
}

TextLayoutOptions atWidth(double width)
{
    TextLayoutOptions options;
    options.width = width;
    return options;
}

Lines wholeTextLines(const AttributedText& text, double width)
{
    const auto state = TextLayoutState::make(text, {0, text.length()}, atWidth(width));
    const std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
    Lines lines;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        lines.emplace_back(state->byteToIndex(state->lineAt(int(i))->start_index), boxes[i].end);
    return lines;
}

Lines pieceLines(const AttributedText& text, double width)
{
    const auto pieces = TextPieces::make(text, {0, text.length()}, atWidth(width));
    Lines lines;
    for (const TextPieces::Line& line : pieces->lines)
        lines.emplace_back(line.state->byteToIndex(line.state->lineAt(line.index)->start_index), line.box.end);
    return lines;
}

// The lines the typesetter suggests one after the other from the text's start.
Lines typesetterLines(const AttributedText& text, double width)
{
    const Typesetter setter(text);
    Lines lines;
    for (std::size_t start = 0; start < text.length();) {
        const std::size_t end = start + setter.suggestLineBreak(start, width);
        lines.emplace_back(start, end);
        start = end;
    }
    return lines;
}

// The lines `layOut` gives, or a failure where it makes more layouts than a
// text of that length takes: a few for each line and window, which is far
// below the bound; a loop that does not end passes any.
std::optional<Lines> boundedLines(
    const std::function<Lines(const AttributedText&, double)>& layOut, const AttributedText& text, double width)
{
    try {
        const TextLayoutState::LayoutBound bound(64 + 4 * text.length());
        return layOut(text, width);
    } catch (const TextLayoutState::TooManyLayouts&) {
        return std::nullopt;
    }
}

struct Shape {
    std::string name;
    std::string text;
};

std::vector<Shape> shapes()
{
    std::vector<Shape> all;
    const std::pair<const char*, const char*> lineEnds[]
        = {{"\\n", "\n"}, {"\\r", "\r"}, {"\\r\\n", "\r\n"}, {"U+2028", "\u2028"}, {"U+2029", "\u2029"}};
    for (const auto& [name, end] : lineEnds) {
        const std::string e = end;
        all.push_back({"a run, " + std::string(name), repeated("abc", 60) + e + "谢谢"});
        all.push_back({"a run past a window, " + std::string(name),
            repeated("abc", 500) + e + "谢谢" + e + repeated("(#", 40) + e});
        all.push_back({"a long paragraph, " + std::string(name),
            repeated("家长会改到周六下午，请准时参加。", 80) + e + "谢谢" + e + "好的"});
        all.push_back({"a rule, " + std::string(name), repeated("=", 60) + e + "第二行" + e + repeated("-", 60) + e});
        all.push_back({"words, " + std::string(name), repeated("see you at nine ", 90) + e + e + "ok"});
        all.push_back({"blanks before line ends, " + std::string(name),
            repeated("see you tomorrow " + e + "明天见  " + e + "ok" + std::string(40, ' ') + e, 30)});
    }
    all.push_back({"blanks after a run", repeated("abc", 40) + "      xyz"});
    all.push_back({"blanks inside a run", repeated("[", 22) + "        xyz " + repeated("(#", 30) + "   ]"});
    all.push_back({"blanks at the end", repeated("abc", 30) + "    \n" + repeated("x", 50) + "\t\t"});
    all.push_back({"combining marks", repeated("a\u0301", 17) + " " + repeated("e\u0301\u0302", 40)});
    all.push_back({"joined emoji", repeated("👨\u200D", 300) + "👨 ok"});
    all.push_back(
        {"a long joined chain", "👩" + repeated("\u200D👩", 700) + " ok \n👩" + repeated("\u200D👩", 40)});
    all.push_back({"families and flags", repeated("👨\u200D👩\u200D👧", 40) + repeated("🇨🇳", 30)});
    all.push_back({"right to left", repeated("שלום עולם ", 150) + "\r\n" + repeated("مرحبا بالعالم ", 20)});
    all.push_back({"mixed directions", "abc " + repeated("שלום", 80) + "\u2028" + repeated("abc", 80) + "\n" + repeated("مرحبا", 40)});
    all.push_back({"closing marks", repeated("好。", 300) + "\r\n" + repeated("“好”", 100)});
    all.push_back({"runs with blanks inside, one after another",
        repeated(repeated("[", 22) + "        abc(#(#(#(#", 12)});
    all.push_back({"a closing quote after blanks", repeated("abc", 20) + "    ””" + repeated("abc", 20)});
    all.push_back(
        {"closing quotes ending runs", repeated("””abc[[[[[[        ", 8) + "””\n" + repeated("””abc", 9)});
    all.push_back({"a number past a window", "long: " + repeated("1,234", 400) + " end"});
    all.push_back({"a line separator before a window's end", repeated("\u2028", 1024) + "\r\n\r\nok"});
    all.push_back({"a joiner after hanging blanks",
        repeated("👨\u200D", 10) + "👨" + repeated("\t", 16) + "\u200D" + repeated("👨\u200D", 20)});
    // The "”" closes the "“" before the run, so it is shaped apart from the run's letters.
    all.push_back({"a run closing a Chinese quote",
        "“谢谢" + repeated("abc", 13) + "”\n“谢谢" + repeated("abc", 15) + "”\n“谢谢" + repeated("abc", 21)
            + "”\n“谢谢”"});
    all.push_back({"a run of closing marks past a window", repeated("。", 1030)});
    all.push_back(
        {"a run starting at a window's end", repeated("see you ", 125) + "””" + repeated("=", 60) + "\n"});
    return all;
}

} // namespace

// Every line end after a long run or a long paragraph ends a window whole: a
// "\r\n" or a U+2028 there hung the layout for good (the window was cut before
// the "\r" and doubled for ever), and a U+2028 straight before a paragraph's end
// took an empty line of its own. Blanks after a run hang at its last line's
// end, and a character made of joined emoji stays whole on a line of its own.
// A run without breaks is cut alike in one layout and in pieces: blanks inside
// hang at its lines' ends (one layout hid some mid-line), a joiner after hanging
// blanks stays on the line, a closing quote starting a run does not pull the
// word before along, and a piece that starts inside a run finds no break its
// start hides ("1,234" cut before a ","). A run's rest whose "”" closes a
// Chinese "“" before the run stays within the line (one layout let the "”"
// overflow it), and a run that reaches a window's end, at its start or at its
// rest, is cut as one layout cuts it.
TEST(TextPieces, PiecesHaveTheLinesOfTheWholeText)
{
    for (const Shape& shape : shapes()) {
        const AttributedText text = inSystemFont(shape.text);
        for (double width : {60.0, 100.0, 173.0, 240.0}) {
            SCOPED_TRACE(shape.name + " at " + std::to_string(int(width)));
            TextPieceCache::clear();
            const std::optional<Lines> whole = boundedLines(wholeTextLines, text, width);
            ASSERT_TRUE(whole.has_value());
            const std::optional<Lines> pieces = boundedLines(pieceLines, text, width);
            if (!pieces) {
                ADD_FAILURE() << "the layout in pieces did not end";
                continue;
            }
            EXPECT_EQ(*pieces, *whole);
            const std::optional<Lines> suggested = boundedLines(typesetterLines, text, width);
            if (!suggested) {
                ADD_FAILURE() << "the typesetter's breaks did not end";
                continue;
            }
            // After a line end at the text's end a layout has an empty line, where no break is asked for.
            Lines shown = *whole;
            if (shown.size() > 1 && shown.back().first == shown.back().second)
                shown.pop_back();
            EXPECT_EQ(*suggested, shown);
        }
    }
}

// Any code point is a character of the text: a NUL (given to pango as if it
// ended the text, it cut the layout short and its attributes were sized to the
// NUL, then read past) and the other control characters lay out like any other
// character, in runs, in words, at a line's start and end and after "\r\n". No
// width ends the process: one too narrow for a character lays out one
// character a line (pango failed an assertion where a NEL or VT was kept with
// the closing quote after it). The pieces have the whole text's lines, and
// every character but a line end is drawn by one of them.
TEST(TextPieces, AnyCodePointIsACharacterAtAnyWidth)
{
    using namespace std::string_literals;
    const std::string nul(1, '\0');
    const std::string crash = repeated(" " + nul + repeated("y", 1000), 3);
    const struct {
        const char* name;
        std::string text;
        std::vector<double> widths;
    } cases[] = {
        {"NUL before runs (the crash)", crash, {100, 240}},
        {"NUL in a run", repeated("abc", 30) + nul + repeated("abc", 30) + "\x01" + repeated("(#", 20),
            {60, 173}},
        {"NUL in words", repeated("see" + nul + "you " + nul + " 谢谢" + nul + "。", 40), {60, 173}},
        {"NUL at a line's start and end",
            nul + "abc\n" + nul + "谢谢" + nul + "\n" + nul + repeated("x", 40) + nul, {30, 100}},
        {"NUL after \\r\\n", repeated("好的\r\n" + nul + nul + "\r\n" + nul + "=", 30), {30, 100}},
        {"NUL alone", nul, {0, 100}},
        {"a NEL before a closing quote", "\u0085”ب", {0, 1, 9, 14}},
        {"a VT before a closing quote", "\v”ب", {0, 9}},
        {"forced breaks, narrow", repeated("\v”ب\u0085“好”\f。" + nul, 20), {0, 5, 9}},
        {"a run with NULs, narrow", repeated("y" + nul, 60) + "\r\n" + repeated("谢谢", 10), {0, 9}},
        // The lows: a lone variation selector made a line of its own in pieces,
        // and a form feed after a run ended its line a character apart.
        {"a lone variation selector before a run", "x\n\uFE0F" + repeated("𝐀", 10) + repeated("ש", 40),
            {11, 15, 22, 23}},
        {"form feeds after runs", repeated("abc", 40) + "\fabc\f\f" + repeated("(#", 40) + "\f谢谢",
            {60, 100}},
    };
    for (const auto& c : cases) {
        const AttributedText text = inSystemFont(c.text);
        ASSERT_EQ(text.length(), TextUtf::toUtf16(c.text).size()) << c.name;
        for (double width : c.widths) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            TextPieceCache::clear();
            const std::optional<Lines> whole = boundedLines(wholeTextLines, text, width);
            const std::optional<Lines> pieces = boundedLines(pieceLines, text, width);
            ASSERT_TRUE(whole && pieces);
            EXPECT_EQ(*pieces, *whole);
            ASSERT_FALSE(pieces->empty());
            EXPECT_EQ(pieces->front().first, 0u);
            EXPECT_EQ(pieces->back().second, text.length());
            for (std::size_t i = 1; i < pieces->size(); ++i)
                EXPECT_EQ((*pieces)[i].first, (*pieces)[i - 1].second);
            // Every character but the line ends is drawn by a line, and a line
            // too narrow for one holds one.
            const auto laidOut = TextPieces::make(text, {0, text.length()}, atWidth(width));
            std::vector<bool> drawn(text.length(), false);
            for (std::size_t i = 0; i < laidOut->lines.size(); ++i)
                for (const TextCluster& cluster : textLineClusters(laidOut->line(i)))
                    for (std::size_t at = cluster.characters.location; at < cluster.characters.end(); ++at)
                        drawn[at] = true;
            const std::u16string& units = text.utf16();
            for (std::size_t at = 0; at < units.size(); ++at) {
                const char16_t u = units[at];
                if (!UnbrokenRuns::endsParagraph(u) && !UnbrokenRuns::forcesLineBreak(u)) {
                    EXPECT_TRUE(drawn[at])
                        << "unit " << at << " (U+" << std::hex << int(u) << ") is not drawn";
                }
            }
        }
    }
}

// The bound itself: past it a layout throws, and it holds only while it stands.
TEST(TextPieces, ALayoutBoundStopsTheLayoutsPastIt)
{
    const AttributedText text = inSystemFont(repeated("家长会改到周六下午。", 400));
    EXPECT_THROW(
        {
            const TextLayoutState::LayoutBound bound(2);
            pieceLines(text, 100);
        },
        TextLayoutState::TooManyLayouts);
    EXPECT_FALSE(pieceLines(text, 100).empty());
}
