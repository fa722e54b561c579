// The text engine on random texts and widths: a layout that would not end
// fails on the bound of layouts a text of its length takes; a text laid out in
// pieces (windows of bounded length, runs without breaks cut apart) has lines
// that follow each other from its start to its end, the same lines as one
// layout of the whole text, and the typesetter's breaks are those lines.
// Each line of the pieces is held to the whole text's line but where either
// layout rests on what pango or the engine's repair rounds decide from where
// they started, not from the line itself; from such a line (and the line
// before it, whose break a repair may have moved with it) both are held again
// from the next paragraph's start, where both must start a line:
// - a line wider than the width: pango cuts a word by its characters only in
//   the stretch of one script and font that overflows, and which stretch a
//   character falls in can rest on the text before a piece (a digit after a
//   joined emoji is shaped as an emoji; a "”" closing a Chinese "“");
// - blanks at a wrap (two or more ending a line, or a line starting with them):
//   which runs of blanks hang was found in rounds over the whole layout, and a
//   run found hanging in one round may take room again in the next;
// - a line with right-to-left letters: pango cuts such a word by its
//   characters from widths it estimated for the whole stretch.
// - a line that starts with a variation selector no character takes along:
//   pango shapes it in the font of the text before it, or at a layout's start
//   in the next character's font (a window starting there made it as wide as
//   a letter, where after a line end it takes no room);
// - a line that starts after a mark or control (a NUL): a piece that starts
//   there finds its breaks as if the stretch of them began the text, not as the
//   character they join gives them.
// The input's first byte gives the width, in points; each byte after it one
// piece of text (a run, a blank, a line end of each kind, marks, joined emoji,
// right-to-left words, control characters, NUL among them), repeated up to 128
// times.
#include "FuzzCheck.h"

#include "platform/render/TextLayoutState.h"
#include "platform/render/TextPieces.h"
#include "platform/render/Typesetter.h"
#include "platform/render/UnbrokenRuns.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace platform;

namespace {

using namespace std::string_view_literals;

// 32 kinds, so that a byte is a kind and a count: NUL and other control
// characters, forced line breaks inside a paragraph, a lone variation selector.
const std::string_view kPieces[] = {"abc", " ", "\n", "\r", "\r\n", "\u2028", "\u2029", "谢谢", "。", "“",
    "”", "[", "(#", "\u0301", "👨", "\u200D", "שלום", "مرحبا", "\t", "=", "家长会改到周六下午", "see you ",
    "🇨🇳", "1,234", "\0"sv, "\x01", "\u0085", "\v", "\f", "\uFE0F", "𝐀", "ب"};
constexpr std::size_t kPieceKinds = sizeof kPieces / sizeof *kPieces;
static_assert(kPieceKinds == 32);
// Past a few windows of the engine; the layout of the whole text it is held
// to costs in step with the square of a run's length.
constexpr std::size_t kLongestText = 6000;

using Lines = std::vector<std::pair<std::size_t, std::size_t>>;

TextLayoutOptions atWidth(double width)
{
    TextLayoutOptions options;
    options.width = width;
    return options;
}

Lines linesOf(const TextPieces& laidOut, std::vector<double>& widths)
{
    Lines lines;
    for (const TextPieces::Line& line : laidOut.lines) {
        lines.emplace_back(
            line.state->byteToIndex(line.state->lineAt(line.index)->start_index), line.box.end);
        widths.push_back(line.box.width);
    }
    return lines;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

bool isRightToLeft(char16_t c)
{
    return c >= 0x0590 && c <= 0x08FF;
}

// Whether the character before `at` joins the one before it as a mark does
// (marks, controls, NUL among them, and joiners): a piece starting at `at`
// does not see the character they join, and pango finds the piece's breaks as
// if the marks began the text (after "。" and NULs, a break before "abc"; from
// inside the NULs, none).
bool afterMarks(const std::u16string& units, std::size_t at)
{
    if (at == 0)
        return false;
    const GUnicodeBreakType type = g_unichar_break_type(units[at - 1]);
    return type == G_UNICODE_BREAK_COMBINING_MARK || type == G_UNICODE_BREAK_ZERO_WIDTH_JOINER;
}

// Whether line `i` is no reference (above).
bool noReference(const std::u16string& units, const Lines& lines, const std::vector<double>& widths,
    std::size_t i, double width)
{
    if (i >= lines.size())
        return false;
    const auto [start, end] = lines[i];
    const bool afterWrap = start > 0 && !isLineEnd(units[start - 1]);
    const bool blanksAtWrap
        = (end - start >= 2 && end < units.size() && isBlank(units[end - 1]) && isBlank(units[end - 2]))
        || (afterWrap && start < end && isBlank(units[start]));
    const bool rightToLeft
        = std::any_of(units.begin() + long(start), units.begin() + long(end), isRightToLeft);
    // A variation selector that starts a paragraph's line (no character takes it along).
    const bool loneSelector = start < end && units[start] >= 0xFE00 && units[start] <= 0xFE0F;
    return widths[i] > width + 1e-6 || blanksAtWrap || rightToLeft || afterMarks(units, start)
        || loneSelector;
}

// Where the paragraph holding `at` ends: the start of the next one, or the text's end.
std::size_t nextParagraph(const std::u16string& units, std::size_t at)
{
    while (at < units.size() && !UnbrokenRuns::endsParagraph(units[at]))
        ++at;
    if (at + 1 < units.size() && units[at] == u'\r' && units[at + 1] == u'\n')
        ++at;
    return std::min(at + 1, units.size());
}

// The index of the line starting at `start`, or the lines' count when none does.
std::size_t lineStartingAt(const Lines& lines, std::size_t from, std::size_t start)
{
    while (from < lines.size() && lines[from].first < start)
        ++from;
    return from < lines.size() && lines[from].first == start ? from : lines.size();
}

// After a line end at the text's end a layout has an empty line, where no break is asked for.
void dropEmptyLast(Lines& lines)
{
    if (lines.size() > 1 && lines.back().first == lines.back().second)
        lines.pop_back();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // From no width at all on (a line holds one character at least).
    const double width = data[0];
    std::string body;
    // A narrow line holds few characters: the text is shorter, as pango shapes
    // the rest of a stretch again for each line it wraps in one layout.
    const std::size_t longest = std::min(kLongestText, std::size_t(kLongestText * std::max(width, 8.0) / 48));
    for (size_t i = 1; i < size && body.size() < longest; ++i) {
        const int times = 1 << (data[i] / kPieceKinds);
        for (int t = 0; t < times; ++t)
            body += kPieces[data[i] % kPieceKinds];
    }
    TextStyle style;
    style.font = TextFont::systemFont(14);
    const AttributedText text(body, style);

    Lines whole, pieces, suggested;
    std::vector<double> wholeWidths, pieceWidths;
    try {
        const TextLayoutState::LayoutBound bound(64 + 4 * text.length());
        const auto state = TextLayoutState::make(text, {0, text.length()}, atWidth(width));
        const std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            whole.emplace_back(state->byteToIndex(state->lineAt(int(i))->start_index), boxes[i].end);
            wholeWidths.push_back(boxes[i].width);
        }
        pieces = linesOf(*TextPieces::make(text, {0, text.length()}, atWidth(width)), pieceWidths);
        const Typesetter setter(text);
        for (std::size_t start = 0; start < text.length();) {
            const std::size_t end = start + setter.suggestLineBreak(start, width);
            suggested.emplace_back(start, end);
            start = end;
        }
    } catch (const TextLayoutState::TooManyLayouts&) {
        FUZZ_CHECK(!"a layout that does not end");
    }
    FUZZ_CHECK(!pieces.empty() || text.length() == 0);
    std::size_t next = 0;
    for (const auto& [start, end] : pieces) {
        FUZZ_CHECK(start == next);
        FUZZ_CHECK(end >= start);
        next = end;
    }
    FUZZ_CHECK(next == text.length());
    // Line by line, up to a line that is no reference in either layout, or the
    // line before one; both take up again where the next paragraph starts.
    const std::u16string& units = text.utf16();
    const auto wholeHolds = [&](std::size_t i) { return !noReference(units, whole, wholeWidths, i, width); };
    const auto piecesHold = [&](std::size_t i) { return !noReference(units, pieces, pieceWidths, i, width); };
    std::size_t w = 0, p = 0;
    while (w < whole.size() && p < pieces.size()) {
        FUZZ_CHECK(whole[w].first == pieces[p].first);
        if (wholeHolds(w) && wholeHolds(w + 1) && piecesHold(p) && piecesHold(p + 1)) {
            FUZZ_CHECK(whole[w] == pieces[p]);
            ++w;
            ++p;
            continue;
        }
        const std::size_t next = nextParagraph(units, whole[w].first);
        if (next == units.size()) {
            w = whole.size();
            p = pieces.size();
            break;
        }
        w = lineStartingAt(whole, w, next);
        p = lineStartingAt(pieces, p, next);
        FUZZ_CHECK(w < whole.size() && p < pieces.size());
    }
    FUZZ_CHECK(w == whole.size() && p == pieces.size());
    dropEmptyLast(pieces);
    FUZZ_CHECK(suggested == pieces);
    return 0;
}
