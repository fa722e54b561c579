/*
 * Keeps finished layout pieces in a list per thread and hands them out again when the same stretch
 * of text is asked for. Both find and keep reduce their arguments to a PieceSource, a borrowed key
 * with a hash, which KeptPiece compares with its own copy. A hit moves to the end of the list and
 * keep drops from the front, so the piece unused by find for longest goes first. keep does not
 * look for an equal piece, so callers try find before it.
 */
#include "platform/render/TextPieceCache.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// What a piece is laid out from: the text from its start to the end asked for,
// with the runs over it, and how it is laid out.
struct PieceSource {
    // A view into the text, like the run iterators below: a PieceSource must not outlive the text
    // it was made from.
    std::u16string_view units;
    std::vector<AttributedText::Run>::const_iterator firstRun, endRun; // the runs over the units
    std::size_t start = 0;
    std::size_t end = 0;
    TextLayoutOptions options;
    PangoDirection direction = PANGO_DIRECTION_NEUTRAL;
    std::size_t hash = 0;
};

bool cacheTruncates(ParagraphStyle::LineBreak mode)
{
    return mode == ParagraphStyle::LineBreak::TruncateHead || mode == ParagraphStyle::LineBreak::TruncateTail
        || mode == ParagraphStyle::LineBreak::TruncateMiddle;
}

// The options as far as they change a piece: a height and a line limit only
// truncate, and where to stop is the caller's (a measure and a draw of the
// same text differ only there).
TextLayoutOptions pieceOptions(TextLayoutOptions options, std::vector<AttributedText::Run>::const_iterator firstRun,
    std::vector<AttributedText::Run>::const_iterator endRun)
{
    // A mode set in the options decides alone. Without one, a single truncating paragraph among
    // the runs is enough to make the height and the line limit part of the key.
    const bool truncates = options.lineBreakMode
        ? cacheTruncates(*options.lineBreakMode)
        : std::any_of(firstRun, endRun, [](const AttributedText::Run& run) {
              return run.attributes.paragraph && cacheTruncates(run.attributes.paragraph->lineBreakMode);
          });
    if (!truncates) {
        options.height = TextSize::kUnbounded;
        options.maxLines = 0;
    }
    options.stopsAtHeight = false;
    return options;
}

// Needs start <= end <= text.length(), which callers check first: substr throws for a start past
// the end of the text.
PieceSource pieceSource(const AttributedText& text, std::size_t start, std::size_t end,
    const TextLayoutOptions& options, PangoDirection direction)
{
    PieceSource source;
    source.units = std::u16string_view(text.utf16()).substr(start, end - start);
    const std::vector<AttributedText::Run>& runs = text.runs();
    // The binary searches rely on the runs being in text order. With runs 0-10, 10-25 and 25-40,
    // start 10 and end 25 select only the second: a run that merely touches the stretch is left
    // out.
    source.firstRun = std::partition_point(
        runs.begin(), runs.end(), [start](const AttributedText::Run& run) { return run.range.end() <= start; });
    source.endRun = std::partition_point(
        source.firstRun, runs.end(), [end](const AttributedText::Run& run) { return run.range.location < end; });
    source.start = start;
    source.end = end;
    source.options = pieceOptions(options, source.firstRun, source.endRun);
    source.direction = direction;
    std::size_t hash = std::hash<std::u16string_view>{}(source.units);
    // The hash only rules pieces out quickly. The direction and the options other than the width
    // are not in it, so an equal hash still needs the full comparison in isFor.
    for (const std::size_t part : {start, std::hash<double>{}(options.width), std::size_t(source.endRun - source.firstRun)})
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    source.hash = hash;
    return source;
}

struct KeptPiece {
    std::size_t hash = 0;
    std::u16string units;
    std::vector<AttributedText::Run> runs;
    std::size_t start = 0;
    std::size_t end = 0;
    TextLayoutOptions options;
    PangoDirection direction = PANGO_DIRECTION_NEUTRAL;
    TextPieces::Piece piece;
    std::size_t covered = 0; // UTF-16 units of text the piece's lines hold

    // The cheap comparisons come first, so text and runs are read only when the rest agrees. The
    // start counts too, because the line boxes hold indexes into the whole text: the same words at
    // another place do not match.
    bool isFor(const PieceSource& source) const
    {
        return hash == source.hash && start == source.start && end == source.end && direction == source.direction
            && options == source.options && std::u16string_view(units) == source.units
            && std::equal(runs.begin(), runs.end(), source.firstRun, source.endRun);
    }
};

struct KeptPieces {
    std::vector<KeptPiece> pieces; // oldest first
    std::size_t covered = 0;
};

// Each thread lays its own texts out (pango's objects are not shared between threads).
thread_local KeptPieces keptPieces;

bool keepable(const AttributedText& text, std::size_t start, std::size_t end)
{
    if (end < start || end - start > TextPieceCache::kLongestText || end > text.length())
        return false;
    // Looks at the runs of the whole text, not just those in the stretch: one object elsewhere
    // also rules the piece out.
    return std::none_of(text.runs().begin(), text.runs().end(),
        [](const AttributedText::Run& run) { return !run.attributes.objects.empty(); });
}

} // namespace

std::optional<TextPieces::Piece> TextPieceCache::find(const AttributedText& text, std::size_t start,
    std::size_t end, const TextLayoutOptions& options, PangoDirection direction)
{
    std::vector<KeptPiece>& pieces = keptPieces.pieces;
    if (pieces.empty() || !keepable(text, start, end))
        return std::nullopt;
    const PieceSource source = pieceSource(text, start, end, options, direction);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        if (!it->isFor(source))
            continue;
        // Copied before the rotate, after which `it` may refer to another piece: a hit on B in A B
        // C D leaves A C D B.
        TextPieces::Piece piece = it->piece;
        TextLayoutState::countReused();
        // The newest again: it goes last.
        std::rotate(std::prev(it.base()), it.base(), pieces.end());
        return piece;
    }
    return std::nullopt;
}

void TextPieceCache::keep(const AttributedText& text, std::size_t start, std::size_t end,
    const TextLayoutOptions& options, PangoDirection direction, const TextPieces::Piece& piece)
{
    if (!keepable(text, start, end))
        return;
    // Counts the text the lines hold, which may end before `end`: start 100 and next 340 count 240
    // even when end is 900. A piece that does not advance still counts as 1.
    const std::size_t covered = std::max<std::size_t>(1, piece.next > start ? piece.next - start : 0);
    const PieceSource source = pieceSource(text, start, end, options, direction);
    KeptPieces& kept = keptPieces;
    // Makes room before adding, so neither limit is passed afterwards: with 16000 units kept, a
    // piece of 500 would make 16500, over 16384, and the oldest go until it fits.
    while (!kept.pieces.empty() && (kept.covered + covered > kKeptUnits || kept.pieces.size() >= kKeptPieces)) {
        kept.covered -= kept.pieces.front().covered;
        kept.pieces.erase(kept.pieces.begin());
    }
    kept.pieces.push_back({source.hash, std::u16string(source.units),
        std::vector<AttributedText::Run>(source.firstRun, source.endRun), start, end, source.options, direction,
        piece, covered});
    kept.covered += covered;
}

std::optional<TextPieces::Line> TextPieceCache::findLine(const AttributedText& text, TextSpan range)
{
    for (auto it = keptPieces.pieces.rbegin(); it != keptPieces.pieces.rend(); ++it) {
        const KeptPiece& kept = *it;
        // The check against the text's length must come before pieceSource below, since this text
        // may be shorter than the one the piece was made from.
        if (!kept.piece.flushLeft || range.location < kept.start || range.end() > kept.end
            || kept.end > text.length())
            continue;
        std::size_t lineStart = kept.start;
        for (const TextPieces::Line& line : kept.piece.lines) {
            // A line's start is not stored but is the end of the line before: in a piece from 100
            // with line ends 140 and 175, the range 140-175 is the second line.
            if (lineStart == range.location && line.box.end == range.end()) {
                // The text is hashed and compared only once the line's bounds match. A mismatch
                // leaves this piece only, and the search goes on with older ones.
                if (!kept.isFor(pieceSource(text, kept.start, kept.end, kept.options, kept.direction)))
                    break;
                TextLayoutState::countReused();
                // The box is still placed as in its piece, so its top need not be 0. Unlike in
                // find, the piece keeps its place in the list.
                return line;
            }
            if (lineStart > range.location)
                break;
            lineStart = line.box.end;
        }
    }
    return std::nullopt;
}

void TextPieceCache::clear()
{
    // Resets the list and its count together, as keep relies on their agreeing; pieces already
    // returned are copies and stay usable.
    keptPieces = {};
}

} // namespace platform
