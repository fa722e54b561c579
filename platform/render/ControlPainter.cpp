/*
 * Paints controls with cairo, with the top left of the visible bounds at 0, 0.
 * ControlPainter::draw finds the kind of control by dynamic casts and passes it to one drawing
 * function, which reads the control's state and paints from back to front. Plain strings are laid
 * out as they are drawn, while a text view hands over lines it has already laid out. Only the clip
 * around a field's edited line is saved and restored here; colours and line settings made
 * elsewhere stay on the context.
 */
#include "platform/render/ControlPainter.h"

#include "platform/foundation/Utf16.h"
#include "platform/render/Framesetter.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/RoundedRect.h"
#include "platform/render/TextBridge.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AttachmentTextView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Colours the carets, and the progress bar when the view sets no tint of its own.
const Color kTint(0, 0.478, 1);
const Color kPlaceholder(0.7, 0.7, 0.72);

void source(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
}

void oneLine(cairo_t* cr, const std::string& text, const Font& font, const Color& color,
    TextAlignment alignment, const Rect& rect)
{
    TextPainter::drawText(cr,
        TextBridge::plainText(text, font, color, alignment, LineBreakMode::TruncateTail),
        {rect.x(), rect.y(), rect.width(), rect.height()}, 1);
}

// Paints the border or background picture first, then the text, and the caret last so that nothing
// covers it.
void drawTextField(cairo_t* cr, const TextField& field)
{
    const Rect b = field.bounds();
    const double w = b.width(), h = b.height();
    switch (field.borderStyle()) {
    case TextBorderStyle::RoundedRect:
        RoundedRect::addPath(cr, 0.5, 0.5, w - 1, h - 1, ControlPainter::kRoundedFieldRadius);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // Filling with preserve keeps the path, which the stroke below uses for the border.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.82);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case TextBorderStyle::None:
        break;
    }
    // The background picture shows only in a field without a border.
    if (field.borderStyle() == TextBorderStyle::None && field.background())
        ImagePainter::draw(cr, field.background(), Rect(0, 0, w, h));
    const Rect area = field.textRect();
    // A field being edited with no text but with marked text goes to the other branch, so the
    // first characters being composed show instead of the placeholder.
    if (!field.isEditing() || (field.text().empty() && field.markedText().empty())) {
        // At rest a field shows its text's start; an empty one its placeholder.
        if (field.text().empty())
            oneLine(cr, field.placeholder(), field.placeholderFont().value_or(field.font()),
                field.placeholderColor().value_or(kPlaceholder), field.textAlignment(), area);
        else
            oneLine(cr, field.displayText(), field.font(), field.textColor(), field.textAlignment(), area);
    } else {
        // Editing, the whole line shows, scrolled sideways to keep the caret in
        // the text's room and cut at its edges.
        const TextField::EditingLine line = field.editingLine();
        // The clip must end before the caret is drawn, or a caret at the edge of the text area
        // could be cut off.
        cairo_save(cr);
        cairo_rectangle(cr, area.x(), 0, area.width(), h);
        cairo_clip(cr);
        TextPainter::drawText(cr,
            TextBridge::plainText(
                line.text, field.font(), field.textColor(), TextAlignment::Left, LineBreakMode::Clip),
            {area.x() + line.x, 0, line.width + field.font().pointSize(), h}, 1);
        if (line.markedTo > line.markedFrom) {
            // What the input method composes is underlined until it is picked.
            source(cr, field.textColor());
            // The marked offsets count from the area's left edge, so line.x is not added to them.
            // The underline sits below the middle by 0.6 of the font size: in a field 30 high with
            // a 16 point font, at 15 + 9.6 = 24.6.
            cairo_rectangle(cr, area.x() + line.markedFrom, h / 2 + field.font().pointSize() * 0.6,
                line.markedTo - line.markedFrom, 1);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    if (field.isEditing()) {
        const Rect caret = field.caretRect();
        source(cr, kTint);
        cairo_rectangle(cr, caret.x(), caret.y(), caret.width(), caret.height());
        cairo_fill(cr);
    }
}

// What an input method composes in a text box, over the text at the caret
// (moved in from the box's right edge when it would pass it): on the box's
// background, underlined, with the input method's own cursor in it.
void drawComposition(cairo_t* cr, const TextView& view)
{
    const Rect b = view.bounds();
    const Rect caret = view.caretRect();
    const std::string& marked = view.markedText();
    const double width = TextMeasure::measure(marked, view.font()).width;
    // The box is 3 wider than the text. In a view 200 wide, a composition of 50 with the caret at
    // 180 starts at 147 and ends at 200. One wider than the view starts at 0 and runs out on the
    // right.
    const double x = std::max(0.0, std::min(caret.x() - b.x(), b.width() - width - 3));
    const double y = caret.y() - b.y();
    // A see-through box (one over a picture) puts it on white.
    const Color& background = view.backgroundColor();
    source(cr, background.alpha() >= 1 ? background : Color::white());
    cairo_rectangle(cr, x, y, width + 3, caret.height());
    cairo_fill(cr);
    TextPainter::drawText(cr,
        TextBridge::plainText(
            marked, view.font(), view.textColor(), TextAlignment::Left, LineBreakMode::Clip),
        {x, y, width + view.font().pointSize(), caret.height()}, 1);
    source(cr, view.textColor());
    cairo_rectangle(cr, x, y + caret.height() - 1, width, 1);
    cairo_fill(cr);
    // The cursor stands after the part of the marked text before markedCaret(), found by measuring
    // that part in the same font.
    const double at = TextMeasure::measure(Utf16::substringTo(marked, view.markedCaret()), view.font()).width;
    source(cr, kTint);
    cairo_rectangle(cr, x + at, y, caret.width(), caret.height());
    cairo_fill(cr);
}

void drawTextView(cairo_t* cr, const TextView& view)
{
    const Rect b = view.bounds();
    const bool composing = view.isEditing() && !view.markedText().empty();
    // The plain caret is left out while text is selected, and while composing, when
    // drawComposition draws its own cursor.
    if (view.isEditing() && view.selectedRange().length == 0 && !composing) {
        // The caret where typing goes in, scrolled with the content.
        const Rect caret = view.caretRect();
        cairo_set_source_rgba(cr, kTint.red(), kTint.green(), kTint.blue(), 1);
        cairo_rectangle(cr, caret.x() - b.x(), caret.y() - b.y(), caret.width(), caret.height());
        cairo_fill(cr);
    }
    // The view's own layout: only the lines in sight (a line's ink may reach a
    // line beyond its box) are drawn, none laid out again.
    const double reach = TextMeasure::lineHeight(view.font());
    const auto* editor = dynamic_cast<const AttachmentTextView*>(&view);
    // The visible span is widened by one line height above and below to catch ink from lines just
    // out of sight.
    for (const TextView::DrawnLines& drawn : view.linesIn(b.y() - reach, b.maxY() + reach)) {
        const TextFrame& frame = *drawn.frame;
        // Content scrolls with the bounds origin.
        const double left = drawn.origin.x - b.x();
        const double top = drawn.origin.y - b.y();
        // Bounds the loop by the lines the frame really has, should the count reach further.
        const size_t end = std::min(frame.lines().size(), drawn.firstLine + drawn.lineCount);
        for (size_t i = drawn.firstLine; i < end; ++i) {
            const TextLine& line = frame.lines()[i];
            const TextPoint origin{left + frame.lineOrigins()[i].x, top + frame.lineOrigins()[i].y};
            line.draw(cr, origin);
            // Pictures in the boxes their run delegates reserved.
            for (const auto& run : line.glyphRuns()) {
                if (!run.attributes.runDelegate || !run.attributes.runDelegate->reference)
                    continue;
                const RunDelegate& d = *run.attributes.runDelegate;
                // The line's origin is its baseline, so the box begins one ascent above it: with
                // ascent 16, descent 4 and baseline 100 it runs from 84 to 104. The cast is
                // unchecked, so a delegate's reference must be an Image.
                ImagePainter::draw(cr, std::static_pointer_cast<const Image>(d.reference),
                    Rect(origin.x + run.x, origin.y - d.ascent, d.width, d.ascent + d.descent));
            }
            if (!editor)
                continue;
            // An editor's attachment cells learn where they were drawn: the box
            // stands on its line's baseline.
            const TextSpan range = line.stringRange();
            // Cells are keyed by index in the whole text, the line by index in its frame;
            // drawn.start is the difference. With a start of 100, a line over 5 to 20 looks for
            // keys 105 to 119, and the cell at 110 is measured at frame index 10.
            const auto shown = [&](size_t index) { return size_t(std::ptrdiff_t(index) + drawn.start); };
            auto cell = editor->cells().lower_bound(shown(range.location));
            for (; cell != editor->cells().end() && cell->first < shown(range.end()); ++cell) {
                const size_t index = size_t(std::ptrdiff_t(cell->first) - drawn.start);
                const Size size = cell->second->attachmentSize();
                const double x = origin.x + line.offsetForStringIndex(index);
                cell->second->attachmentDrawInRect(Rect(x, origin.y - size.height, size.width, size.height));
            }
        }
    }
    // Comes last because its background must cover the text beneath it.
    if (composing)
        drawComposition(cr, view);
}

// The size is fixed at 51 by 31, whatever the view's bounds are.
void drawSwitch(cairo_t* cr, const Switch& control)
{
    const double w = 51, h = 31;
    const Color on = control.onTintColor().value_or(Color(0.3, 0.85, 0.39));
    RoundedRect::addPath(cr, 0.5, 0.5, w - 1, h - 1, h / 2);
    if (control.isOn()) {
        source(cr, on);
        cairo_fill(cr);
    } else {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.9);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The knob's centre is half the height from either end: 35.5 when on, 15.5 when off.
    const double cx = control.isOn() ? w - h / 2 : h / 2;
    // The shadow is the knob's own circle one unit lower. Drawn before the knob, it shows only as
    // a thin crescent below it.
    cairo_arc(cr, cx, h / 2 + 1, h / 2 - 1.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_fill(cr);
    cairo_arc(cr, cx, h / 2, h / 2 - 1.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void drawSegments(cairo_t* cr, const SegmentedControl& control)
{
    const Rect b = control.bounds();
    const std::size_t n = control.numberOfSegments();
    // Returns before the width is divided by the number of segments.
    if (n == 0)
        return;
    const Color tint = control.tintColor();
    const double w = b.width() / double(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An index that matches no segment, such as -1, leaves all of them unselected.
        const bool selected = int(i) == control.selectedSegmentIndex();
        if (selected) {
            source(cr, tint);
            cairo_rectangle(cr, w * double(i), 0, w, b.height());
            cairo_fill(cr);
        }
        oneLine(cr, control.titleForSegment(i), Font::systemFont(13), selected ? Color::white() : tint,
            TextAlignment::Center, Rect(w * double(i), 0, w, b.height()));
    }
    // The border and the separators follow the fills, so a selected segment does not paint over
    // them.
    RoundedRect::addPath(cr, 0.5, 0.5, b.width() - 1, b.height() - 1, 4);
    source(cr, tint);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (std::size_t i = 1; i < n; ++i) {
        // Rounding and then adding 0.5 puts each line on a whole unit column: three segments in a
        // width of 100 are parted at 33.5 and 67.5. One stroke draws them all, with the tint and
        // width still set from the border.
        cairo_move_to(cr, std::round(w * double(i)) + 0.5, 0);
        cairo_line_to(cr, std::round(w * double(i)) + 0.5, b.height());
    }
    cairo_stroke(cr);
}

void drawPageDots(cairo_t* cr, const PageControl& control)
{
    if (!control.showsDots())
        return;
    const Rect b = control.bounds();
    const int n = control.numberOfPages();
    const double step = 16;
    // Centres the row by the distance between its first and last dot: 5 dots in a width of 320
    // span 64, so their centres run from 128 to 192.
    const double x0 = (b.width() - step * (n - 1)) / 2;
    for (int i = 0; i < n; ++i) {
        const bool current = i == control.currentPage();
        const Color c = current ? control.currentPageIndicatorTintColor().value_or(Color::white())
                                : control.pageIndicatorTintColor().value_or(Color::white(1, 0.35));
        cairo_arc(cr, x0 + step * i, b.height() / 2, 3.5, 0, 2 * M_PI);
        source(cr, c);
        // Each dot is filled by itself, as its colour may differ; the fill also clears the path,
        // so the next arc is not joined to this one.
        cairo_fill(cr);
    }
}

void drawProgress(cairo_t* cr, const ProgressView& view)
{
    const Rect b = view.bounds();
    // The bar is at most 2 thick and centred: in a view 10 high it lies from 4 to 6.
    const double h = std::min(2.0, b.height());
    const double y = (b.height() - h) / 2;
    cairo_set_source_rgb(cr, 0.72, 0.72, 0.75);
    cairo_rectangle(cr, 0, y, b.width(), h);
    cairo_fill(cr);
    source(cr, view.progressTintColor().value_or(kTint));
    // Clamping keeps the bar within its track, so a progress of 1.2 fills it and a negative one
    // draws nothing.
    cairo_rectangle(cr, 0, y, b.width() * std::clamp(view.progress(), 0.0, 1.0), h);
    cairo_fill(cr);
}

void drawSpinner(cairo_t* cr, const ActivityIndicatorView& view)
{
    // A stopped spinner is still drawn when it is not set to hide.
    if (!view.isAnimating() && view.hidesWhenStopped())
        return;
    const Rect b = view.bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    const bool white = view.style() != ActivityIndicatorStyle::Gray;
    cairo_set_line_width(cr, std::max(1.5, r * 0.2));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Twelve spokes stand 30 degrees apart, each from 0.5 to 0.9 of the radius. Opacity rises from
    // 0.25 on the first to 1 on the last, clockwise from the right since y grows downwards. The
    // angles do not depend on time, so this drawing alone does not turn.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        const double shade = white ? 1.0 : 0.4;
        cairo_set_source_rgba(cr, shade, shade, shade, 0.25 + 0.75 * i / 11.0);
        cairo_move_to(cr, b.width() / 2 + std::cos(a) * r * 0.5, b.height() / 2 + std::sin(a) * r * 0.5);
        cairo_line_to(cr, b.width() / 2 + std::cos(a) * r * 0.9, b.height() / 2 + std::sin(a) * r * 0.9);
        cairo_stroke(cr);
    }
}

} // namespace

// The first cast that fits decides, so the order matters for a class derived from another one
// listed here. True means the kind was recognised, even if nothing was painted, as with a hidden
// spinner.
bool ControlPainter::draw(cairo_t* cr, const View& view)
{
    if (auto* hud = dynamic_cast<const ProgressHud*>(&view)) {
        // The dark rounded box behind the spinner and labels (and the dimmed screen).
        if (hud->dimBackground()) {
            // The dimming covers the whole bounds and goes first, so that the box lies over it
            // undimmed.
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
            cairo_rectangle(cr, 0, 0, hud->bounds().width(), hud->bounds().height());
            cairo_fill(cr);
        }
        const Rect box = hud->boxFrame();
        cairo_set_source_rgba(cr, 0, 0, 0, hud->opacity());
        RoundedRect::addPath(cr, box.x(), box.y(), box.width(), box.height(), hud->cornerRadius());
        cairo_fill(cr);
        return true;
    }
    if (auto* field = dynamic_cast<const TextField*>(&view)) {
        drawTextField(cr, *field);
    } else if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        drawTextView(cr, *textView);
    } else if (auto* control = dynamic_cast<const Switch*>(&view)) {
        drawSwitch(cr, *control);
    } else if (auto* segments = dynamic_cast<const SegmentedControl*>(&view)) {
        drawSegments(cr, *segments);
    } else if (auto* dots = dynamic_cast<const PageControl*>(&view)) {
        drawPageDots(cr, *dots);
    } else if (auto* progress = dynamic_cast<const ProgressView*>(&view)) {
        drawProgress(cr, *progress);
    } else if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        drawSpinner(cr, *spinner);
    } else {
        return false;
    }
    return true;
}

} // namespace platform
