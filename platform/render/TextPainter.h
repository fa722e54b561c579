#pragma once
// Draws laid-out text with cairo: frames with their inline pictures, and the
// text of labels the way labels place it.
#include "platform/render/AttributedText.h"
#include "platform/render/TextFrame.h"
#include "platform/ui/Font.h"

namespace platform {

class Label;

class TextPainter {
public:
    // Draws the frame's lines, then the image of every run delegate whose
    // reference is an image, in the box the delegate reserved.
    static void drawFrame(cairo_t* cr, const TextFrame& frame);
    // A label's text (plain or attributed) in its bounds: centred vertically,
    // limited to its number of lines, truncated by its line-break mode.
    static void drawLabel(cairo_t* cr, const Label& label);
    // The text laid out in `rect` as a label would draw it.
    static void drawText(cairo_t* cr, const AttributedText& text, const TextRect& rect, int numberOfLines);
    // The font a label's plain text is drawn in: its own, or for a one-line
    // label that adjusts its font to its width, as much smaller as the width
    // needs, down to its minimum scale factor.
    static Font fittedFont(const Label& label);
};

} // namespace platform
