#include "platform/render/TextLine.h"

#include "platform/render/TextLayoutState.h"

#include <algorithm>

namespace platform {

double TextLine::offsetForStringIndex(std::size_t index) const
{
    if (!state_ || index <= range_.location)
        return 0;
    if (index >= range_.location + range_.length)
        return bounds_.width - 0.0;
    PangoLayoutLine* line = pango_layout_get_line_readonly(state_->layout, lineIndex_);
    int x = 0;
    pango_layout_line_index_to_x(line, state_->unitToByte[index - state_->base], FALSE, &x);
    return double(x) / PANGO_SCALE;
}

std::size_t TextLine::stringIndexForPosition(double x) const
{
    if (!state_)
        return range_.location;
    PangoLayoutLine* line = pango_layout_get_line_readonly(state_->layout, lineIndex_);
    int byte = 0, trailing = 0;
    pango_layout_line_x_to_index(line, int(x * PANGO_SCALE), &byte, &trailing);
    std::size_t index = state_->byteToIndex(byte);
    if (trailing > 0) {
        // Past the middle of a character: the caret goes after it (a whole pair for surrogates).
        const char* p = state_->utf8.data() + byte;
        const char* next = g_utf8_offset_to_pointer(p, trailing);
        index = state_->byteToIndex(int(next - state_->utf8.data()));
    }
    return std::clamp(index, range_.location, range_.location + range_.length);
}

double TextLine::penOffsetForFlush(double flushFactor, double width) const
{
    const double used = bounds_.width - trailingWhitespace_;
    return std::max(0.0, (width - used) * std::clamp(flushFactor, 0.0, 1.0));
}

void TextLine::draw(cairo_t* cr, TextPoint origin) const
{
    if (!state_)
        return;
    PangoLayoutLine* line = pango_layout_get_line_readonly(state_->layout, lineIndex_);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout_line(cr, line);
}

} // namespace platform
