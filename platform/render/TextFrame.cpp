/*
 * Draws laid-out lines, shifting each frame-relative origin by the rect's corner; origins_ needs
 * an entry per line.
 */
#include "platform/render/TextFrame.h"

#include <cairo.h>

namespace platform {

void TextFrame::draw(cairo_t* cr) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        lines_[i].draw(cr, {rect_.x + origins_[i].x, rect_.y + origins_[i].y});
}

} // namespace platform
