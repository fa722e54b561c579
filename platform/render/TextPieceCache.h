#pragma once
// Internal to the text layout: the pieces this thread laid out last, kept for
// the next call that asks for the same window of the same text at the same
// width. A list row is measured and then drawn by a view of its own, and a size
// is asked before the frame laid out in it: each laid the same windows out again
// (a chat row of 2,000 characters made five layouts of them where two differ).
// A piece depends only on the text from its start to the end asked for, so that
// is what is compared, and only where it is short (kLongestText: a row cut to
// what it shows; the windows of a longer text are not compared, nor kept). What
// is kept is bounded by the text it covers and by count; the oldest go first.
// Texts that carry objects of the caller's are not kept (a piece would keep
// those objects alive). Include only from .cpp files.
#include "platform/render/TextPieces.h"

#include <cstddef>
#include <optional>

namespace platform {

struct TextPieceCache {
    // The longest stretch from a piece's start to the end asked for that is kept, in UTF-16 units.
    static constexpr std::size_t kLongestText = 8192;
    // UTF-16 units of text the kept pieces cover, and pieces kept, at most.
    static constexpr std::size_t kKeptUnits = 16384;
    static constexpr std::size_t kKeptPieces = 128;

    // The piece laid out before for the same arguments, if it is still kept.
    static std::optional<TextPieces::Piece> find(const AttributedText& text, std::size_t start, std::size_t end,
        const TextLayoutOptions& options, PangoDirection direction);
    static void keep(const AttributedText& text, std::size_t start, std::size_t end, const TextLayoutOptions& options,
        PangoDirection direction, const TextPieces::Piece& piece);
    // A line of `text` from `range`'s start to its end that a kept piece laid
    // out flush left (a line broken as asked): a view that laid its lines out
    // draws each later as a line of its own, the same line again.
    static std::optional<TextPieces::Line> findLine(const AttributedText& text, TextSpan range);
    // Drops every kept piece of this thread.
    static void clear();
};

} // namespace platform
