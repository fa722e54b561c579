#pragma once
// A view that draws lines of attributed text where its owner placed them (see
// TextLayout): rich labels and emoji texts lay out their lines and pictures
// themselves and let this draw the text. Inline boxes draw nothing; the owner
// puts its pictures over them (as image views, say).
#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

#include <vector>

namespace platform {

class TextLinesView : public View {
public:
    struct PlacedLine {
        TextRange range;
        Point origin; // baseline's left end in the view's bounds
        bool operator==(const PlacedLine&) const = default;
    };

    TextLinesView();
    explicit TextLinesView(const Rect& frame);

    const AttributedString& drawnText() const { return drawnText_; }
    const TextAttributes& drawnBase() const { return drawnBase_; }
    const std::vector<PlacedLine>& placedLines() const { return placedLines_; }
    // What is drawn: `text` over `base` (font, colour, alignment), line by line.
    void setPlacedLines(
        const AttributedString& text, const TextAttributes& base, std::vector<PlacedLine> lines);

    std::string displayText() const override { return drawnText_.string(); }

private:
    AttributedString drawnText_;
    TextAttributes drawnBase_;
    std::vector<PlacedLine> placedLines_;
};

} // namespace platform
