// The text engine on random texts and widths: a layout that would not end
// fails on the bound of layouts a text of its length takes; a text laid out in
// pieces (windows of bounded length, runs without breaks cut apart) has lines
// that follow each other from its start to its end, the same lines as one
// layout of the whole text, and the typesetter's breaks are those lines.
// The whole text's layout is held to up to the first line where it rests on
// what pango or the engine's repair rounds decide from where they started, not
// from the line itself:
// - a line pango left wider than the width: cutting a word by its characters it
//   looks for the cut only in the stretch of one script and font that
//   overflows ("(#(#(#”" with the "”" paired with a Chinese "“");
// - blanks at a wrap (two or more ending a line, or a line starting with them):
//   which runs of blanks hang was found in rounds over the whole layout, and a
//   run found hanging in one round may take room again in the next;
// - a paragraph with right-to-left letters: pango cuts such a word by
//   characters from widths it estimated for the whole stretch.
// The input's first byte gives the width; each byte after it one piece of text
// (a run, a blank, a line end of each kind, marks, joined emoji, right-to-left
// words), repeated up to 128 times.
#include "FuzzCheck.h"

#include "platform/render/TextLayoutState.h"
#include "platform/render/TextPieces.h"
#include "platform/render/Typesetter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

const char* const kPieces[] = {"abc", " ", "\n", "\r", "\r\n", "\u2028", "\u2029", "谢谢", "。", "“", "”", "[",
    "(#", "\u0301", "👨", "\u200D", "שלום", "مرحبا", "\t", "=", "家长会改到周六下午", "see you ", "🇨🇳", "1,234"};
constexpr std::size_t kPieceKinds = sizeof kPieces / sizeof *kPieces;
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

// The lines before the first that is no reference (above) and the line before it.
std::size_t comparable(
    const std::u16string& units, const Lines& lines, const std::vector<double>& widths, double width)
{
    bool rightToLeft = false; // in the paragraph so far
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        const auto [start, end] = lines[i];
        if (start > 0 && isLineEnd(units[start - 1]) && units[start - 1] != u'\u2028')
            rightToLeft = false;
        for (std::size_t at = start; at < end; ++at)
            rightToLeft = rightToLeft || isRightToLeft(units[at]);
        const bool afterWrap = start > 0 && !isLineEnd(units[start - 1]);
        const bool blanksAtWrap
            = (end - start >= 2 && end < units.size() && isBlank(units[end - 1]) && isBlank(units[end - 2]))
            || (afterWrap && start < end && isBlank(units[start]));
        if (widths[i] > width + 1e-6 || blanksAtWrap || rightToLeft)
            break;
    }
    // Such a line's start was found with it (a repair moves the break before it as well).
    return i < lines.size() && i > 0 ? i - 1 : i;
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
    // Narrower than three characters a line, the engine's cut of a run and the
    // whole text's layout may part a lone last character differently.
    const double width = 40 + data[0];
    std::string body;
    for (size_t i = 1; i < size && body.size() < kLongestText; ++i) {
        const int times = 1 << ((data[i] / kPieceKinds) % 8);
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
    const std::size_t held = std::min(comparable(text.utf16(), whole, wholeWidths, width),
        comparable(text.utf16(), pieces, pieceWidths, width));
    if (held == whole.size() && held == pieces.size()) {
        FUZZ_CHECK(pieces == whole);
    } else {
        // Both reach the first line that is no reference at the same place.
        FUZZ_CHECK(held < whole.size() && held < pieces.size());
        FUZZ_CHECK(std::equal(whole.begin(), whole.begin() + long(held), pieces.begin()));
        FUZZ_CHECK(whole[held].first == pieces[held].first);
    }
    dropEmptyLast(pieces);
    FUZZ_CHECK(suggested == pieces);
    return 0;
}
