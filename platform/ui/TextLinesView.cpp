/*
 * Keeps styled text, its base attributes and lines placed beforehand, replacing all three together
 * and requesting a redraw each time.
 */
#include "platform/ui/TextLinesView.h"

namespace platform {

TextLinesView::TextLinesView() = default;

TextLinesView::TextLinesView(const Rect& frame) : View(frame) { }

void TextLinesView::setPlacedLines(
    const AttributedString& text, const TextAttributes& base, std::vector<PlacedLine> lines)
{
    drawnText_ = text;
    drawnBase_ = base;
    placedLines_ = std::move(lines);
    View::setNeedsDisplay();
}

} // namespace platform
