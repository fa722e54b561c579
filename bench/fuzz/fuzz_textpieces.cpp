// The text engine on random texts and widths: a layout that would not end
// fails on the bound of layouts a text of its length takes; a text laid out in
// pieces (windows of bounded length, runs without breaks cut apart) has lines
// that follow each other from its start to its end, and the typesetter's
// breaks are those lines. That the pieces' lines are the whole text's is held
// by the table of tests/render/TextPiecesTest.cpp: on some random texts (joined
// emoji between blanks, marks over long runs, blanks after an opening bracket)
// the two still part, which is known and left.
// The input's first byte gives the width; each byte after it one piece of text
// (a run, a blank, a line end of each kind, marks, joined emoji, right-to-left
// words), repeated up to 128 times.
#include "FuzzCheck.h"

#include "platform/render/TextLayoutState.h"
#include "platform/render/TextPieces.h"
#include "platform/render/Typesetter.h"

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
    try {
        const TextLayoutState::LayoutBound bound(64 + 4 * text.length());
        const auto state = TextLayoutState::make(text, {0, text.length()}, atWidth(width));
        const std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            whole.emplace_back(state->byteToIndex(state->lineAt(int(i))->start_index), boxes[i].end);
        const auto laidOut = TextPieces::make(text, {0, text.length()}, atWidth(width));
        for (const TextPieces::Line& line : laidOut->lines)
            pieces.emplace_back(line.state->byteToIndex(line.state->lineAt(line.index)->start_index), line.box.end);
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
    // After a line end at the text's end a layout has an empty line, where no break is asked for.
    if (pieces.size() > 1 && pieces.back().first == pieces.back().second)
        pieces.pop_back();
    FUZZ_CHECK(suggested == pieces);
    return 0;
}
