/*
 * Turns a label or an attributed text into cairo drawing. drawLabel settles colour, font and text
 * and passes them to drawText, with a shadow going through the same path first. drawText needs the
 * height of the lines before it can centre them, so it lays the text out, works out the top, lays
 * it out again there and gives that frame to drawFrame.
 */
#include "platform/render/TextPainter.h"

#include "platform/render/Framesetter.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/TextBridge.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <cairo.h>

#include <algorithm>

namespace platform {

void TextPainter::drawFrame(cairo_t* cr, const TextFrame& frame)
{
    frame.draw(cr);
    const TextRect rect = frame.rect();
    for (std::size_t i = 0; i < frame.lines().size(); ++i) {
        const TextPoint origin = frame.lineOrigins()[i];
        for (const auto& run : frame.lines()[i].glyphRuns()) {
            if (!run.attributes.runDelegate || !run.attributes.runDelegate->reference)
                continue;
            const RunDelegate& d = *run.attributes.runDelegate;
            auto image = std::static_pointer_cast<const Image>(d.reference);
            // The origin lies on the baseline and y grows downwards, so the box starts one ascent
            // above it: origin.y 20, ascent 12 and descent 3 give a box from 8 to 23 within the
            // frame.
            ImagePainter::draw(cr, image,
                Rect(rect.x + origin.x + run.x, rect.y + origin.y - d.ascent, d.width, d.ascent + d.descent));
        }
    }
}

void TextPainter::drawText(cairo_t* cr, const AttributedText& text, const TextRect& rect, int numberOfLines)
{
    if (text.empty() || rect.width <= 0 || rect.height <= 0)
        return;
    Framesetter setter(text);
    double height = rect.height;
    TextFrame frame = setter.createFrame({}, {0, 0, rect.width, height}, numberOfLines);
    if (frame.lines().empty()) {
        // Too low for one line: the first line shows, centred and cut by the view's clipping only.
        height = TextSize::kUnbounded;
        numberOfLines = 1;
        frame = setter.createFrame({}, {0, 0, rect.width, height}, numberOfLines);
    }
    // A label centres its lines vertically.
    const double top = rect.y + (rect.height - frame.usedHeight()) / 2;
    // The width, height and line limit are those of the frame just measured, so the same lines
    // come back, now in place. With a height of 50 and 20 used they start 15 below rect.y; a 16
    // high line in a height of 10 starts 3 above it.
    frame = setter.createFrame({}, {rect.x, top, rect.width, height}, numberOfLines);
    drawFrame(cr, frame);
}

Font TextPainter::fittedFont(const Label& label)
{
    const Font font = label.font();
    if (!label.adjustsFontSizeToFitWidth() || label.numberOfLines() != 1 || label.text().empty())
        return font;
    const double width = TextMeasure::measure(label.text(), font).width;
    const double room = label.bounds().width();
    if (width <= room || width <= 0)
        return font;
    // Text 200 wide in a room of 150 gives 0.75, so 16 points become 12. In a room of 80 a minimum
    // factor of 0.5 wins over 0.4, and the text stays wider than the label.
    const double scale = std::max(label.minimumScaleFactor(), room / width);
    return font.withSize(font.pointSize() * scale);
}

void TextPainter::drawLabel(cairo_t* cr, const Label& label)
{
    const Rect b = label.bounds();
    Color color = label.textColor();
    if (label.isHighlighted() && label.highlightedTextColor())
        color = *label.highlightedTextColor();
    if (!label.isEnabled())
        color = color.withAlpha(color.alpha() * 0.45);
    AttributedText text;
    if (label.attributedText()) {
        TextStyle base;
        base.font = TextBridge::font(label.font());
        base.color = TextBridge::color(color);
        base.paragraph = ParagraphStyle{
            TextBridge::alignment(label.textAlignment()), TextBridge::lineBreak(label.lineBreakMode()), 0};
        text = TextBridge::attributedText(*label.attributedText(), base);
    } else {
        text = TextBridge::plainText(
            label.text(), fittedFont(label), color, label.textAlignment(), label.lineBreakMode());
    }
    if (text.empty())
        return;
    // Only the size of the bounds is used, so the cairo context must already have its origin at
    // the label's corner.
    const TextRect rect{0, 0, b.width(), b.height()};
    if (label.shadowColor() && !label.shadowColor()->isClear()) {
        // A recoloured copy, drawn first so that the text lands on top of it; its rect is moved
        // but not resized, so its lines break alike.
        AttributedText shadow = text;
        shadow.setColor(TextBridge::color(*label.shadowColor()));
        const Size o = label.shadowOffset();
        drawText(cr, shadow, {rect.x + o.width, rect.y + o.height, rect.width, rect.height},
            label.numberOfLines());
    }
    drawText(cr, text, rect, label.numberOfLines());
}

} // namespace platform
