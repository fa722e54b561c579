#pragma once
// Breaks attributed text into lines one at a time, for callers that place the
// lines themselves.
#include "platform/render/AttributedText.h"
#include "platform/render/TextLine.h"

namespace platform {

class Typesetter {
public:
    explicit Typesetter(AttributedText text);

    const AttributedText& text() const { return text_; }
    // How many characters from `start` fit on a line of `width` (at least one
    // while characters remain; a line end and blanks at the break belong to the line).
    std::size_t suggestLineBreak(std::size_t start, double width) const;
    // The characters of `range` as one line (not wrapped).
    TextLine createLine(TextSpan range) const;

private:
    AttributedText text_;
};

} // namespace platform
