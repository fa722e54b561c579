#include "platform/render/TextLine.h"

#include "platform/render/TextLayoutState.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The x (pango units, from the line's left) of the leading edge of the
// character at `byte`, asked of the run that holds it (pango's own answer for
// a line counts from the start of the whole text).
int lineIndexToX(PangoLayoutLine* line, const std::string& utf8, int byte)
{
    int x = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        PangoItem* item = run->item;
        if (byte >= item->offset && byte < item->offset + item->length) {
            int within = 0;
            pango_glyph_string_index_to_x(run->glyphs, utf8.data() + item->offset, item->length, &item->analysis,
                byte - item->offset, FALSE, &within);
            return x + within;
        }
        x += pango_glyph_string_get_width(run->glyphs);
    }
    return x;
}

} // namespace

bool TextLine::readsRightToLeft() const
{
    if (!state_)
        return false;
    PangoLayoutLine* line = state_->lineAt(lineIndex_);
    return line && line->resolved_dir == PANGO_DIRECTION_RTL;
}

double TextLine::offsetForStringIndex(std::size_t index) const
{
    // A line read from the right starts at its right end and ends at its left end.
    if (!state_ || index <= range_.location)
        return readsRightToLeft() ? bounds_.width : 0;
    if (index >= range_.location + range_.length)
        return readsRightToLeft() ? 0 : bounds_.width;
    PangoLayoutLine* line = state_->lineAt(lineIndex_);
    // The line's range may own a line end its layout left out (Typesetter::createLine).
    const std::optional<int> byte = state_->indexToByte(index);
    if (!line || !byte || *byte >= line->start_index + line->length) // the line end, which no run holds
        return readsRightToLeft() ? 0 : bounds_.width;
    return double(lineIndexToX(line, state_->utf8, *byte)) / PANGO_SCALE;
}

namespace {

// The x (pango units, from the line's left) of the leading edge of every byte
// that starts a character of the line, -1 for the others. Empty when the line
// holds right-to-left runs, whose order this walk does not follow.
std::vector<int> leadingEdgesOfLine(PangoLayoutLine* line, const std::string& utf8)
{
    std::vector<int> edges(std::size_t(line->length) + 1, -1);
    int x = 0;
    long runsEnd = 0; // bytes from the line's start that the runs hold
    for (GSList* l = line->runs; l; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        if (item->item->analysis.level % 2)
            return {};
        PangoGlyphItemIter cluster;
        for (gboolean more = pango_glyph_item_iter_init_start(&cluster, item, utf8.data()); more;
             more = pango_glyph_item_iter_next_cluster(&cluster)) {
            int width = 0;
            for (int g = cluster.start_glyph; g < cluster.end_glyph; ++g)
                width += item->glyphs->glyphs[g].geometry.width;
            // A cluster of several characters (a combining mark, an emoji sequence, a
            // ligature) places its inner carets by cursor positions: pango knows them.
            const bool several = cluster.end_char - cluster.start_char > 1;
            for (const char* p = utf8.data() + cluster.start_index; p < utf8.data() + cluster.end_index;
                 p = g_utf8_next_char(p)) {
                const long at = long(p - utf8.data()) - line->start_index;
                if (at < 0 || at >= long(edges.size()))
                    continue;
                int edge = x;
                if (several)
                    edge = lineIndexToX(line, utf8, int(p - utf8.data()));
                edges[std::size_t(at)] = edge;
            }
            x += width;
            runsEnd = std::max<long>(runsEnd, cluster.end_index - line->start_index);
        }
    }
    // What no run holds (the line's end) lies after the last glyph.
    for (std::size_t at = std::size_t(std::max(0L, runsEnd)); at < edges.size(); ++at)
        edges[at] = x;
    return edges;
}

} // namespace

std::vector<double> TextLine::caretOffsets() const
{
    std::vector<double> carets(range_.length + 1, 0.0);
    if (!state_ || range_.length == 0)
        return carets;
    if (readsRightToLeft())
        carets.front() = bounds_.width;
    else
        carets.back() = bounds_.width;
    PangoLayoutLine* line = state_->lineAt(lineIndex_);
    const std::vector<int> edges = line ? leadingEdgesOfLine(line, state_->utf8) : std::vector<int>{};
    for (std::size_t i = 1; i < range_.length; ++i) {
        // Characters the layout does not hold (a line end left out of it) are
        // answered as one by one: they sit at the line's end.
        const std::optional<int> byte = state_->indexToByte(range_.location + i);
        if (edges.empty() || !byte) {
            carets[i] = offsetForStringIndex(range_.location + i);
            continue;
        }
        long at = std::clamp<long>(*byte - line->start_index, 0, long(edges.size()) - 1);
        while (at > 0 && edges[std::size_t(at)] < 0) // inside a character: its leading edge
            --at;
        carets[i] = double(std::max(0, edges[std::size_t(at)])) / PANGO_SCALE;
    }
    return carets;
}

std::size_t TextLine::stringIndexForPosition(double x) const
{
    if (!state_)
        return range_.location;
    PangoLayoutLine* line = state_->lineAt(lineIndex_);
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
    state_->drawLine(cr, lineIndex_, origin);
}

} // namespace platform
