#pragma once
// Lays attributed text out into frames and suggests the size a text needs.
#include "platform/render/AttributedText.h"
#include "platform/render/TextFrame.h"

#include <memory>

namespace platform {

struct TextLayoutOptions;
struct TextPieces;

class Framesetter {
public:
    explicit Framesetter(AttributedText text);

    const AttributedText& text() const { return text_; }
    // The size the characters of `range` need within `constraints` (a width of
    // TextSize::kUnbounded does not wrap); `fitRange` gets the characters that fit.
    // A range of length 0 means to the end of the text.
    TextSize suggestFrameSize(TextSpan range, TextSize constraints, TextSpan* fitRange = nullptr) const;
    // Lines that do not fit the rect's height are left out; with a truncating
    // line-break mode the last line that fits (or line `maxLines`) is truncated.
    TextFrame createFrame(TextSpan range, TextRect rect, int maxLines = 0) const;

private:
    // The layout of the last call, kept for the next: a view sizing its text
    // and then laying it out in the size found lays it out once.
    std::shared_ptr<TextPieces> layoutFor(TextSpan range, const TextLayoutOptions& options) const;

    AttributedText text_;
    struct Kept;
    mutable std::shared_ptr<Kept> kept_;
};

} // namespace platform
